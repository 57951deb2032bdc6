#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// Runs one input through the ini reader and the progress loader and checks
// what they promise for any bytes: what is read is written back and read
// again unchanged, numbers set read back exactly, and the loaded progress is
// a record of 0 or more with entries only from 1 to it. `dir` is an empty
// folder for the progress files. Returns what broke, empty when all held.
std::string checkInput(const uint8_t* data, size_t size, const std::string& dir);

}  // namespace fuzzcheck

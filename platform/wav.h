#pragma once
#include <cstdint>
#include <string>

namespace plat {

// What a WAV file's header tells, read without decoding the samples.
struct WavInfo {
  uint32_t byteRate = 0;
  uint32_t dataBytes = 0;
  double seconds() const { return byteRate ? static_cast<double>(dataBytes) / byteRate : 0; }
};

// Reads the RIFF structure of a WAV file: the format and data chunks must be
// there, and the data must be in the file whole. On failure returns false and
// sets error to a sentence naming the file.
bool readWavInfo(const std::string& path, WavInfo* info, std::string* error);

}  // namespace plat

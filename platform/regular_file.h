#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// What a file of this mode (st_mode) is, in words: "a folder", "a pipe
// (FIFO)", "a device", "a symbolic link", ...
std::string kindOfFile(unsigned mode);

// Opens a file of the asset folder for reading. Only a regular file is
// taken: the file is opened without blocking (a pipe or a device in its
// place would hang an ordinary open) and checked before anything is read.
// The descriptor, ready for blocking reads, or -1 with `why` saying what
// stands there instead ("no such file", "a folder, not a file", ...);
// `missing` tells a name that leads to nothing from every other failure.
// `bytes`, when given, gets the file's size.
int openRegularFile(const std::string& path, std::string* why, bool* missing = nullptr,
                    uint64_t* bytes = nullptr);

// Reads exactly `size` bytes at offset `at`; false on an error or when the
// file ends before.
bool readAt(int fd, uint64_t at, void* out, size_t size);

// Reads a whole regular file of at most `limit` bytes. On failure `why`
// says what is wrong (not naming the file).
bool readRegularFile(const std::string& path, uint64_t limit, std::string* text, std::string* why);

}  // namespace plat

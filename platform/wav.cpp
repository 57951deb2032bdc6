/*
 * Walks a WAV file's chunks from offset 12, reading the 8-byte chunk headers and the first 16
 * format bytes, never the samples. Chunks other than format and data are stepped over, and the
 * first data chunk ends the walk, so nothing after it is checked.
 */
#include "platform/wav.h"

#include "platform/files.h"
#include "platform/regular_file.h"

namespace plat {

namespace {
uint32_t littleEndian32(const unsigned char* b) {
  // The top byte is widened first: as a promoted int, 128 or more shifted by 24 would not fit.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

bool readWavInfo(const std::string& path, WavInfo* info, std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = "cannot load " + path + ": " + why;
    return false;
  };
  std::string why;
  uint64_t fileSize = 0;
  const int fd = openRegularFile(path, &why, nullptr, &fileSize);
  if (fd < 0) return fail(why);
  const Fd closer(fd);
  unsigned char head[12];
  if (!readAt(fd, 0, head, sizeof head) || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
    return fail("not a WAV file");
  *info = WavInfo{};
  bool haveFormat = false;
  unsigned char chunk[8];
  for (uint64_t at = 12; readAt(fd, at, chunk, sizeof chunk);) {
    const std::string id(reinterpret_cast<char*>(chunk), 4);
    const uint32_t size = littleEndian32(chunk + 4);
    const uint64_t start = at + 8;
    // Summed in 64 bits, so a size near 4 GiB cannot wrap round and pass.
    if (start + size > fileSize) {
      return fail("cut short: its " + id + " chunk holds " + std::to_string(size) +
                  " bytes, the file ends after " + std::to_string(fileSize - start));
    }
    if (id == "fmt ") {
      unsigned char f[16];
      if (size < 16 || !readAt(fd, start, f, sizeof f)) return fail("malformed format chunk");
      info->byteRate = littleEndian32(f + 8);
      const int channels = f[2] | (f[3] << 8);
      if (channels == 0 || info->byteRate == 0) return fail("malformed format chunk");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("data before the format chunk");
      info->dataBytes = size;
      return true;
    }
    // Chunks start at even offsets, so an odd size has a pad byte: 5 bytes from 20 put the next
    // header at 26.
    at = start + size + (size & 1);
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace plat

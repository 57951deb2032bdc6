/*
 * Works out what is needed for a WAV file's playing time without decoding it: the byte rate from
 * the format chunk and the byte count from the data chunk's header. The walk goes from chunk to
 * chunk by their stated sizes, passes over kinds it does not need and stops at the first data
 * chunk.
 */
#include "platform/wav.h"

#include <fstream>

namespace plat {

namespace {
// Little-endian; the top byte is made unsigned before the shift, since 128 or more shifted by 24
// does not fit a 32-bit int.
bool readU32(std::istream& in, uint32_t* v) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}
}  // namespace

bool readWavInfo(const std::string& path, WavInfo* info, std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = "cannot load " + path + ": " + why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("no such file");
  in.seekg(0, std::ios::end);
  const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  char tag[4];
  uint32_t size = 0;
  if (!in.read(tag, 4) || std::string(tag, 4) != "RIFF" || !readU32(in, &size) ||
      !in.read(tag, 4) || std::string(tag, 4) != "WAVE")
    return fail("not a WAV file");
  *info = WavInfo{};
  bool haveFormat = false;
  while (in.read(tag, 4) && readU32(in, &size)) {
    const std::string id(tag, 4);
    const uint64_t start = static_cast<uint64_t>(in.tellg());
    // Summed in 64 bits, so a size near 4 GiB cannot wrap round and pass.
    if (start + size > fileSize) {
      return fail("cut short: its " + id + " chunk holds " + std::to_string(size) +
                  " bytes, the file ends after " + std::to_string(fileSize - start));
    }
    if (id == "fmt ") {
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return fail("malformed format chunk");
      info->byteRate = f[8] | (f[9] << 8) | (f[10] << 16) | (static_cast<uint32_t>(f[11]) << 24);
      const int channels = f[2] | (f[3] << 8);
      if (channels == 0 || info->byteRate == 0) return fail("malformed format chunk");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("data before the format chunk");
      info->dataBytes = size;
      return true;
    }
    // Chunks are padded to an even length: 5 bytes starting at 20 put the next header at 26.
    in.seekg(static_cast<std::streamoff>(start + size + (size & 1)));
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace plat

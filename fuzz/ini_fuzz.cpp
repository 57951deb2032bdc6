// libFuzzer entry for the ini reader and the progress loader. Any input
// that ever failed goes into fuzz/seeds/, which unit_tests replays.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz/ini_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/ini-fuzz-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    static std::string made = d;
    std::atexit([] {
      for (const char* name : {"/savegame.sav", "/scores.ini"}) ::unlink((made + name).c_str());
      ::rmdir(made.c_str());
    });
    return made;
  }();
  const std::string broke = fuzzcheck::checkInput(data, size, dir);
  if (!broke.empty()) {
    std::fprintf(stderr, "ini_fuzz: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}

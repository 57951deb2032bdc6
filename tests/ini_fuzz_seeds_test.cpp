// Every seed of the ini fuzzer, and every input that ever made it fail,
// replayed through the same checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/ini_check.h"
#include "tests/support.h"

TEST(IniFuzzSeeds, EverySeedPassesTheFuzzChecks) {
  const std::filesystem::path seeds = std::filesystem::path(GAME_SOURCE_DIR) / "fuzz" / "seeds";
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(seeds)) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing_support::TempDir dir;
    EXPECT_EQ(fuzzcheck::checkInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dir.path()), "")
        << e.path().filename();
    ++count;
  }
  EXPECT_GT(count, 0) << "no seeds in " << seeds;
}

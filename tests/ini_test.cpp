#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ini.h"
#include "tests/support.h"

using plat::IniFile;
using testing_support::TempDir;

TEST(IniFileTest, MissingEmptyOrGarbageFilesReadEveryKeyAsItsDefault) {
  TempDir dir;
  dir.write("empty.ini", "");
  dir.write("garbage.ini", std::string("\x01\x02\x00zzz[[[\n==\nlevel\n", 20));
  dir.write("words.ini", "[0]\nlevel=many\nscore=12abc\n");
  for (const char* name : {"missing.ini", "empty.ini", "garbage.ini", "words.ini"}) {
    IniFile f(dir.file(name));
    EXPECT_EQ(f.readReal("0", "level", 7), 7) << name;
    EXPECT_EQ(f.readReal("0", "score", -1), -1) << name;
    EXPECT_EQ(f.readReal("Level", "1", 0), 0) << name;
  }
  EXPECT_TRUE(IniFile(dir.file("garbage.ini")).unreadable());
  EXPECT_FALSE(IniFile(dir.file("empty.ini")).unreadable());
  EXPECT_FALSE(IniFile(dir.file("missing.ini")).unreadable());
}

TEST(IniFileTest, WritesBackEveryNumberExactlyAndKeepsWhatItDoesNotKnow) {
  TempDir dir;
  dir.write("save.ini", "; kept comment\n[other]\nname=hello\n[0]\nlevel=3\n");
  {
    IniFile f(dir.file("save.ini"));
    EXPECT_EQ(f.readReal("0", "level", 0), 3);
    f.writeReal("0", "level", 4);
    f.writeReal("Level", "4", 123456789012.0);
    f.writeReal("Level", "5", 0.1);
    ASSERT_TRUE(f.close());
  }
  IniFile g(dir.file("save.ini"));
  EXPECT_EQ(g.readReal("0", "level", 0), 4);
  EXPECT_EQ(g.readReal("Level", "4", 0), 123456789012.0);
  EXPECT_EQ(g.readReal("Level", "5", 0), 0.1);
  const std::string text = dir.read("save.ini");
  EXPECT_NE(text.find("name=hello"), std::string::npos);
  EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  EXPECT_FALSE(std::filesystem::exists(dir.file("save.ini.tmp")));
}

TEST(IniFileTest, ClosingWithoutAChangeWritesNothing) {
  TempDir dir;
  IniFile f(dir.file("none.ini"));
  EXPECT_EQ(f.readReal("0", "level", 0), 0);
  f.writeReal("0", "x", 1);
  f.writeReal("0", "x", 1);
  IniFile same(dir.file("none.ini"));
  EXPECT_TRUE(same.close());
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(std::filesystem::exists(dir.file("none.ini")));
}

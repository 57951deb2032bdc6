// The ini store: how it reads numbers, what it keeps, which names it
// refuses, how it tells a damaged file, and how it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ini.h"
#include "tests/support.h"

using plat::IniStore;
using plat::IniText;
using plat::Number;
using testing_support::iniBody;
using testing_support::TempDir;
using namespace std::string_literals;

namespace {


TEST(IniNumber, OneReadingOfEveryValueText) {
  struct Case {
    const char* text;
    Number::Kind kind;
    int64_t value;
  };
  const Case cases[] = {
      {"0", Number::kWhole, 0},
      {"12340", Number::kWhole, 12340},
      {"-7", Number::kWhole, -7},
      {"+5", Number::kWhole, 5},
      {"007", Number::kWhole, 7},
      {"2.0", Number::kWhole, 2},
      {"9223372036854775807", Number::kWhole, INT64_MAX},
      {"-9223372036854775808", Number::kWhole, INT64_MIN},
      {"2.5", Number::kFraction, 2},
      {"0.5", Number::kFraction, 0},
      {"-0.5", Number::kFraction, -1},
      {"-2.5", Number::kFraction, -3},
      {"9223372036854775807.9", Number::kFraction, INT64_MAX},
      {"-9223372036854775807.5", Number::kFraction, INT64_MIN},
      {"9223372036854775808", Number::kNone, 0},
      {"-9223372036854775809", Number::kNone, 0},
      {"-9223372036854775808.5", Number::kNone, 0},
      {"99999999999999999999999", Number::kNone, 0},
      {"", Number::kNone, 0},
      {"-", Number::kNone, 0},
      {"many", Number::kNone, 0},
      {"12abc", Number::kNone, 0},
      {" 12", Number::kNone, 0},
      {"1e3", Number::kNone, 0},
      {"1.2.3", Number::kNone, 0},
      {"5.", Number::kNone, 0},
      {".5", Number::kNone, 0},
      {"0x10", Number::kNone, 0},
      {"\"5\"", Number::kNone, 0},
  };
  for (const Case& c : cases) {
    const Number n = plat::readNumber(c.text);
    EXPECT_EQ(n.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
  }
}

TEST(IniStoreTest, WholeNumbersRoundTripThroughAFileAsPlainDecimal) {
  TempDir dir;
  const int64_t values[] = {0, 1, -1, 12340, 2000000000, 9007199254740993, INT64_MAX, INT64_MIN};
  {
    IniStore f(dir.file("n.ini"));
    for (int64_t v : values) ASSERT_TRUE(f.setNumber("n", std::to_string(v), v));
    ASSERT_TRUE(f.commit());
  }
  IniStore g(dir.file("n.ini"));
  EXPECT_EQ(g.state(), IniStore::State::kSound);
  for (int64_t v : values) {
    const Number n = g.number("n", std::to_string(v));
    EXPECT_EQ(n.kind, Number::kWhole) << v;
    EXPECT_EQ(n.value, v);
  }
  for (const auto& e : g.entries()) EXPECT_EQ(e.value, e.key);  // "12340", never "12340.000000"
}

TEST(IniStoreTest, KeepsEveryOtherLineAsItWasAndAddsKeysAtTheEndOfTheirSection) {
  TempDir dir;
  dir.write("save.ini",
            "; made by hand\n"
            "\n"
            "[other]\n"
            "  name =  hello world  \r\n"
            "# a note\n"
            "[0]\n"
            "level=3\n"
            "\n"
            "; scores below\n"
            "[Level]\n"
            "1 = 500\n"
            "[other]\n"
            "late=1\n");
  {
    IniStore f(dir.file("save.ini"));
    EXPECT_EQ(f.state(), IniStore::State::kSound);
    EXPECT_EQ(f.number("other", "name").kind, Number::kNone);
    EXPECT_EQ(*IniText::parse(dir.read("save.ini")).value("other", "name"), "hello world");
    ASSERT_TRUE(f.setNumber("0", "level", 4));
    ASSERT_TRUE(f.setNumber("0", "extra", 9));
    ASSERT_TRUE(f.setNumber("Level", "4", 800));
    ASSERT_TRUE(f.setNumber("other", "count", 2));  // the first [other] block
    ASSERT_TRUE(f.setNumber("new", "k", -1));
    ASSERT_TRUE(f.commit());
  }
  const std::string text = dir.read("save.ini");
  EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  EXPECT_EQ(iniBody(text),
            "; made by hand\n"
            "\n"
            "[other]\n"
            "  name =  hello world  \r\n"
            "count=2\n"
            "# a note\n"
            "[0]\n"
            "level=4\n"
            "extra=9\n"
            "\n"
            "; scores below\n"
            "[Level]\n"
            "1 = 500\n"
            "4=800\n"
            "[other]\n"
            "late=1\n"
            "[new]\n"
            "k=-1\n");
  EXPECT_EQ(IniStore(dir.file("save.ini")).state(), IniStore::State::kSound);
}

TEST(IniStoreTest, NamesThatWouldNotReadBackAreRefused) {
  TempDir dir;
  IniStore f(dir.file("names.ini"));
  const char* bad[] = {"",    "a\nb", "a\rb", "a\0b", "[x",  "x]",   "a=b", " a",
                       "a ",  ";a",   "#a",   "\x01", "\xEF\xBB\xBF" "a", "a\xEF\xBB\xBF" "b",
                       "\xff"};
  for (const char* name : bad) {
    const std::string n = std::strcmp(name, "a\0b") ? name : std::string("a\0b", 3);
    EXPECT_FALSE(f.setNumber(n, "k", 1)) << n;
    EXPECT_FALSE(f.setNumber("s", n, 1)) << n;
  }
  EXPECT_FALSE(f.dirty());
  for (const char* name : {"Level", "81", "a b", "a;b", "\xC3\xA9t\xC3\xA9"}) EXPECT_TRUE(f.setNumber(name, name, 1));
  ASSERT_TRUE(f.commit());
  IniStore g(dir.file("names.ini"));
  for (const char* name : {"Level", "81", "a b", "a;b", "\xC3\xA9t\xC3\xA9"}) EXPECT_EQ(g.number(name, name).value, 1);
}

TEST(IniTextTest, TellsAWholeTextFromADamagedOneAndReadsAsFarAsItIsSound) {
  IniText written;
  written.setNumber("0", "level", 3);
  written.setNumber("Level", "1", 123456);
  const std::string whole = written.serialize();
  const std::string header = whole.substr(0, whole.find('\n') + 1);
  const std::string check = whole.substr(whole.rfind('\n', whole.size() - 2) + 1);
  struct Case {
    const char* name;
    std::string text;
    bool damaged;
    const char* level;  // the value read for 0/level, or nullptr
    const char* one;    // the value read for Level/1, or nullptr
  };
  const Case cases[] = {
      {"as written", whole, false, "3", "123456"},
      {"by hand, no check lines", "[0]\nlevel=3\n[Level]\n1=123456\n", false, "3", "123456"},
      {"by hand with CRLF", "[0]\r\nlevel=3\r\n", false, "3", nullptr},
      {"empty", "", true, nullptr, nullptr},
      {"byte-order mark", "\xEF\xBB\xBF[0]\nlevel=3\n", true, "3", nullptr},
      {"last line cut", "[0]\nlevel=3\n[Level]\n1=12", true, "3", nullptr},
      {"NUL in a line", "[0]\nlevel=3\n[Level]\n1=12\0\n"s, true, "3", nullptr},
      {"not ini text", "[0]\nlevel=3\ngarbage\n[Level]\n1=1\n", true, "3", nullptr},
      {"section without its bracket", "[0\nlevel=3\n", true, nullptr, nullptr},
      {"not UTF-8", "[0]\nlevel=3\n[Level]\n1=\xff\n", true, "3", nullptr},
      {"header without check line", header + "[0]\nlevel=3\n", true, "3", nullptr},
      {"check line of another text", "[0]\nlevel=4\n[Level]\n1=123456\n" + check, true, "4", "123456"},
      {"header, no check line, comment last", header + "[0]\nlevel=3\n; note\n", true, "3", nullptr},
  };
  for (const Case& c : cases) {
    const IniText t = IniText::parse(c.text);
    EXPECT_EQ(t.damaged(), c.damaged) << c.name;
    EXPECT_EQ(t.value("0", "level").value_or("-"), c.level ? c.level : "-") << c.name;
    EXPECT_EQ(t.value("Level", "1").value_or("-"), c.one ? c.one : "-") << c.name;
  }
}

TEST(IniTextTest, AFileWrittenByAnEarlierBuildStillChecksToTheByte) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/fuzz/seeds/written.ini", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(bytes.find("\n; check 136 450f3f85\n"), std::string::npos);
  const IniText t = IniText::parse(bytes);
  EXPECT_FALSE(t.damaged());
  EXPECT_EQ(t.serialize(), bytes);
}

TEST(IniStoreTest, OnlyRegularFilesUpToTheLimitAreReadAndOnlyRegularFilesReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("target.ini"), dir.file("link.ini"));
  dir.write("target.ini", "[0]\nlevel=5\n");
  for (const char* name : {"fifo.ini", "link.ini"}) {
    IniStore f(dir.file(name));  // a FIFO would block a plain open
    EXPECT_EQ(f.state(), IniStore::State::kNotAFile) << name;
    EXPECT_FALSE(f.has("0", "level"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.setNumber("0", "level", 1));
    EXPECT_FALSE(f.commit()) << name;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(name), std::string::npos);
  }
  EXPECT_EQ(std::filesystem::status(dir.file("fifo.ini")).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ini")));
  EXPECT_EQ(dir.read("target.ini"), "[0]\nlevel=5\n");

  std::string big = "[0]\nlevel=5\n";
  big.resize(IniStore::kReadLimit + 1, '\n');
  dir.write("big.ini", big);
  EXPECT_EQ(IniStore(dir.file("big.ini")).state(), IniStore::State::kUnreadable);
  big.resize(IniStore::kReadLimit);
  dir.write("big.ini", big);
  const IniStore limit(dir.file("big.ini"));
  EXPECT_EQ(limit.state(), IniStore::State::kSound);
  EXPECT_EQ(limit.number("0", "level").value, 5);
}

TEST(IniStoreTest, AWriteKeepsTheOldPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("p.ini", "[0]\nlevel=1\n");
  ASSERT_EQ(::chmod(dir.file("p.ini").c_str(), 0640), 0);
  {
    IniStore f(dir.file("p.ini"));
    ASSERT_TRUE(f.setNumber("0", "level", 2));
    EXPECT_TRUE(f.commit());
    EXPECT_TRUE(f.commit()) << "nothing left to write";
  }
  struct stat st;
  ASSERT_EQ(::stat(dir.file("p.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  const std::filesystem::directory_iterator files(dir.path());
  EXPECT_EQ(std::distance(begin(files), end(files)), 1);
}

TEST(IniStoreTest, ADamagedFileIsKeptAsideUnderANameOfItsOwnBeforeItIsReplaced) {
  TempDir dir;
  const std::string first = "[0]\nlevel=7\n[Level]\n1=12";  // cut short
  const std::string second = "[0]\nlevel=8\0"s;
  dir.write("s.sav.bad", "an earlier one");
  for (const std::string& old : {first, second}) {
    dir.write("s.sav", old);
    IniStore f(dir.file("s.sav"));
    EXPECT_TRUE(f.damaged());
    ASSERT_TRUE(f.setNumber("0", "level", 9));
    ASSERT_TRUE(f.commit());
    ASSERT_TRUE(f.setNumber("0", "level", 10));
    ASSERT_TRUE(f.commit());  // its own file now: nothing more kept aside
  }
  EXPECT_EQ(dir.read("s.sav.bad"), "an earlier one");
  EXPECT_EQ(dir.read("s.sav.bad2"), first);
  EXPECT_EQ(dir.read("s.sav.bad3"), second);
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.sav.bad4")));
  EXPECT_EQ(IniStore(dir.file("s.sav")).number("0", "level").value, 10);

  // A sound file is replaced without a copy, unless asked for one.
  TempDir clean;
  clean.write("s.sav", "[0]\nlevel=1\n");
  for (bool aside : {false, true}) {
    IniStore f(clean.file("s.sav"));
    if (aside) f.keepAside();
    ASSERT_TRUE(f.setNumber("0", "level", aside ? 3 : 2));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(std::filesystem::exists(clean.file("s.sav.bad")), aside);
  }
  EXPECT_EQ(IniStore(clean.file("s.sav.bad")).number("0", "level").value, 2);
}

TEST(IniStoreTest, AFailedWriteLeavesTheOldFileSaysSoOnceAndNeverLogsAValue) {
  TempDir dir;
  dir.write("f.ini", "[0]\nlevel=1\n");
  testing::internal::CaptureStderr();
  {
    plat::setIniIoHook([](const char* call) { return std::strcmp(call, "write") ? 0 : ENOSPC; });
    IniStore f(dir.file("f.ini"));
    ASSERT_TRUE(f.setNumber("0", "level", 987654321));
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.commit());
    EXPECT_TRUE(f.dirty());
    plat::setIniIoHook(nullptr);
  }  // still dirty: reported, but only once for this file
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(dir.file("f.ini")), std::string::npos) << log;
  EXPECT_EQ(log.find("987654321"), std::string::npos) << log;
  EXPECT_EQ(dir.read("f.ini"), "[0]\nlevel=1\n");

  // A folder that is gone.
  TempDir gone;
  IniStore f(gone.file("sub/f.ini"));
  ASSERT_TRUE(f.setNumber("0", "level", 2));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.commit());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("sub/f.ini"), std::string::npos);
  EXPECT_TRUE(f.setNumber("0", "level", 2));
  std::filesystem::create_directory(gone.file("sub"));
  EXPECT_TRUE(f.commit());
}

TEST(IniStoreTest, ChangesNeverCommittedAreReportedWhenTheStoreGoes) {
  TempDir dir;
  testing::internal::CaptureStderr();
  { IniStore(dir.file("u.ini")).setNumber("0", "level", 424242); }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(dir.file("u.ini")), std::string::npos);
  EXPECT_NE(log.find("never written"), std::string::npos);
  EXPECT_EQ(log.find("424242"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("u.ini")));
}

}  // namespace

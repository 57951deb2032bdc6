// The ini store: how it reads numbers, what it keeps, which names it
// refuses, how it tells a damaged file, and how it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

TEST(IniTextTest, ReadsATextByHandAsItStandsAndOneOfOursAsFarAsItIsSound) {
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
      {"by hand", "[0]\nlevel=3\n[Level]\n1=123456\n", false, "3", "123456"},
      {"by hand with CRLF", "[0]\r\nlevel=3\r\n[Level]\r\n1=12\r\n", false, "3", "12"},
      {"by hand, the last line without its end", "[0]\nlevel=3\n[Level]\n1=12", false, "3", "12"},
      {"the same with CRLF", "[0]\r\nlevel=3\r\n[Level]\r\n1=12\r", false, "3", "12"},
      {"by hand, a line that is not ini text", "[0]\nlevel=3\nhello\n[Level]\n1=1\n", true, "3", "1"},
      {"by hand, a comment in Latin-1", "; caf\xe9\n[0]\nlevel=3\n[Level]\n1=1\n", true, "3", "1"},
      {"by hand, a key in Latin-1 skipped", "[0]\nlevel=3\nn\xe9=1\n[Level]\n1=1\n", true, "3", "1"},
      {"by hand, a NUL in a line", "[0]\nlevel=3\n[Level]\n1=12\0\n2=1\n"s, true, "3", nullptr},
      {"by hand, a value not UTF-8", "[0]\nlevel=3\n[Level]\n1=\xff\n", true, "3", nullptr},
      {"by hand, a section header without its bracket: its keys skipped",
       "[0\nlevel=3\n[Level]\n1=5\n", true, nullptr, "5"},
      {"by hand, line ends of a Mac", "[0]\rlevel=3\r", true, nullptr, nullptr},
      {"empty", "", true, nullptr, nullptr},
      {"byte-order mark", "\xEF\xBB\xBF[0]\nlevel=3\n", true, "3", nullptr},
      {"ours, cut inside the header", header.substr(0, 20), true, nullptr, nullptr},
      {"ours, cut inside a line", whole.substr(0, whole.find("123456") + 3), true, "3", nullptr},
      {"ours, cut inside the check line", whole.substr(0, whole.size() - 3), true, "3", "123456"},
      {"ours, the last line end cut", whole.substr(0, whole.size() - 1), true, "3", "123456"},
      {"ours, a NUL in a line", header + "[0]\nlevel=3\n[Level]\n1=12\0\n"s + check, true, "3", nullptr},
      {"ours, a line that is not ini text", header + "[0]\nlevel=3\nhello\n[Level]\n1=1\n" + check, true, "3",
       nullptr},
      {"ours, not UTF-8", header + "[0]\nlevel=3\n[Level]\n1=\xff\n" + check, true, "3", nullptr},
      {"header without check line", header + "[0]\nlevel=3\n", true, "3", nullptr},
      {"check line of another text", "[0]\nlevel=4\n[Level]\n1=123456\n" + check, true, "4", "123456"},
      {"header, no check line, comment last", header + "[0]\nlevel=3\n; note\n", true, "3", nullptr},
  };
  for (const Case& c : cases) {
    const IniText t = IniText::parse(c.text);
    EXPECT_EQ(t.damaged(), c.damaged) << c.name;
    EXPECT_EQ(t.value("0", "level").value_or("-"), c.level ? c.level : "-") << c.name;
    EXPECT_EQ(t.value("Level", "1").value_or("-"), c.one ? c.one : "-") << c.name;
    // What was read is written back whole and reads the same again.
    const IniText back = IniText::parse(t.serialize());
    EXPECT_FALSE(back.damaged()) << c.name;
    EXPECT_EQ(back.entries(), t.entries()) << c.name;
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
  IniStore f(dir.file("fifo.ini"));  // a FIFO would block a plain open
  EXPECT_EQ(f.state(), IniStore::State::kNotAFile);
  ASSERT_TRUE(f.setNumber("0", "level", 1));
  EXPECT_FALSE(f.commit());
  EXPECT_EQ(std::filesystem::status(dir.file("fifo.ini")).type(), std::filesystem::file_type::fifo);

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

// The player's own links in folders only the player can write are followed:
// the file they lead to is read and replaced, and the link stays. Every
// other link is neither read nor replaced, and says why.
TEST(IniStoreTest, ALinkOfThePlayersOwnIsFollowedAndNoOtherIs) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;  // makes home/s.sav and what it leads to
    bool followed;
    const char* why;  // on standard error when not followed
  };
  const auto link = [](const TempDir& d, const char* from, const std::string& to) {
    fs::create_symlink(to, d.file(from));
  };
  const auto target = [](const TempDir& d, const char* name) { d.write(name, "[0]\nlevel=5\n"); };
  const Case cases[] = {
      {"to a file in another folder",
       [&](const TempDir& d) { target(d, "sync/t.ini"); link(d, "home/s.sav", d.file("sync/t.ini")); }, true, ""},
      {"relative, through a second link",
       [&](const TempDir& d) {
         target(d, "sync/t.ini");
         link(d, "sync/mid", "t.ini");
         link(d, "home/s.sav", "../sync/mid");
       },
       true, ""},
      {"in a folder its group can write",
       [&](const TempDir& d) {
         target(d, "sync/t.ini");
         link(d, "home/s.sav", d.file("sync/t.ini"));
         fs::permissions(d.file("home"), fs::perms::group_write, fs::perm_options::add);
       },
       false, "a link in a folder that others can write"},
      {"on the way through a folder anyone can write",
       [&](const TempDir& d) {
         target(d, "sync/t.ini");
         link(d, "sync/mid", "t.ini");
         fs::permissions(d.file("sync"), fs::perms::all | fs::perms::sticky_bit);
         link(d, "home/s.sav", d.file("sync/mid"));
       },
       false, "a link in a folder that others can write"},
      {"dangling", [&](const TempDir& d) { link(d, "home/s.sav", d.file("sync/gone.ini")); }, false,
       "a link that leads to no file"},
      {"a loop",
       [&](const TempDir& d) {
         link(d, "home/s.sav", "s2");
         link(d, "home/s2", "s.sav");
       },
       false, "a loop of links"},
      {"to a FIFO",
       [&](const TempDir& d) {
         ASSERT_EQ(::mkfifo(d.file("sync/fifo").c_str(), 0600), 0);
         link(d, "home/s.sav", d.file("sync/fifo"));
       },
       false, "a link to something that is not a regular file"},
      {"to a folder", [&](const TempDir& d) { link(d, "home/s.sav", d.file("sync")); }, false,
       "a link to something that is not a regular file"},
      {"of another user's (only root can make one)",
       [&](const TempDir& d) {
         target(d, "sync/t.ini");
         link(d, "home/s.sav", d.file("sync/t.ini"));
         if (::geteuid() == 0) {
           ASSERT_EQ(::lchown(d.file("home/s.sav").c_str(), 65534, 65534), 0);
         }
       },
       ::geteuid() != 0, "a link that another user owns"},
  };
  for (const Case& c : cases) {
    TempDir d;
    fs::create_directory(d.file("home"));
    fs::create_directory(d.file("sync"));
    c.make(d);
    const std::string path = d.file("home/s.sav");
    const std::string linkText = fs::read_symlink(path).string();
    const std::string t = d.read("sync/t.ini");
    testing::internal::CaptureStderr();
    {
      IniStore f(path);
      EXPECT_EQ(f.state(), c.followed ? IniStore::State::kSound : IniStore::State::kNotAFile) << c.name;
      EXPECT_EQ(f.number("0", "level").value, c.followed ? 5 : 0) << c.name;
      ASSERT_TRUE(f.setNumber("0", "level", 6));
      EXPECT_EQ(f.commit(), c.followed) << c.name;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_symlink(path)) << c.name;
    EXPECT_EQ(fs::read_symlink(path).string(), linkText) << c.name;
    if (c.followed) {
      EXPECT_EQ(log, "") << c.name;
      EXPECT_EQ(iniBody(d.read("sync/t.ini")), "[0]\nlevel=6\n") << c.name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.file("sync/t.ini")))) << c.name;
      EXPECT_EQ(IniStore(path).number("0", "level").value, 6) << c.name;
    } else {
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": " << log;
      EXPECT_NE(log.find(path + ": " + c.why), std::string::npos) << c.name << ": " << log;
      EXPECT_EQ(d.read("sync/t.ini"), t) << c.name;
      EXPECT_FALSE(fs::exists(fs::symlink_status(d.file("sync/gone.ini")))) << c.name;
    }
    // Nothing else was made on either side of the link.
    for (const char* folder : {"home", "sync"})
      for (const auto& e : fs::directory_iterator(d.file(folder)))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << c.name << ": " << e.path();
    fs::permissions(d.file("sync"), fs::perms::owner_all);  // so that it can be removed
  }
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
  IniText ours;
  ours.setNumber("0", "level", 7);
  const std::string first = ours.serialize().substr(0, 30);  // cut short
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

TEST(IniStoreTest, AFileKeptAsideAlreadyIsNotKeptAsideAgain) {
  TempDir dir;
  const std::string damaged = "[0]\nlevel=8\n\x01\n";
  dir.write("s.sav.bad", "an earlier one");
  for (int round = 0; round < 3; ++round) {
    dir.write("s.sav", damaged);  // the same bytes each time, as after a save killed before its rename
    IniStore f(dir.file("s.sav"));
    ASSERT_TRUE(f.damaged());
    ASSERT_TRUE(f.setNumber("0", "level", 9 + round));
    ASSERT_TRUE(f.commit());
  }
  EXPECT_EQ(dir.read("s.sav.bad"), "an earlier one");
  EXPECT_EQ(dir.read("s.sav.bad2"), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.sav.bad3")));
}

TEST(IniStoreTest, WhereHardLinksAreRefusedTheFileIsKeptAsideAsACopy) {
  for (const int err : {EPERM, EXDEV, ENOTSUP, EOPNOTSUPP, EMLINK}) {
    TempDir dir;
    const std::string damaged = "[0]\nlevel=8\n\x01\n";
    dir.write("s.sav", damaged);
    ASSERT_EQ(::chmod(dir.file("s.sav").c_str(), 0640), 0);
    std::vector<std::string> calls;
    plat::setIniIoHook([&](const char* call) {
      calls.push_back(call);
      return std::strcmp(call, "link") ? 0 : err;
    });
    {
      IniStore f(dir.file("s.sav"));
      ASSERT_TRUE(f.setNumber("0", "level", 9));
      EXPECT_TRUE(f.commit()) << err;
    }
    plat::setIniIoHook(nullptr);
    EXPECT_EQ(dir.read("s.sav.bad"), damaged) << err;
    struct stat bad, now;
    ASSERT_EQ(::stat(dir.file("s.sav.bad").c_str(), &bad), 0);
    ASSERT_EQ(::stat(dir.file("s.sav").c_str(), &now), 0);
    EXPECT_NE(bad.st_ino, now.st_ino);
    EXPECT_EQ(bad.st_mode & 0777, 0640u);
    EXPECT_EQ(IniStore(dir.file("s.sav")).number("0", "level").value, 9);
    // Made whole and synced under a temporary name, then named, then the
    // folder synced.
    const auto copySync = std::find(calls.begin(), calls.end(), "copy fsync");
    ASSERT_LT(copySync + 2, calls.end());
    EXPECT_EQ(*(copySync + 1), "copy rename");
    EXPECT_EQ(*(copySync + 2), "fsync folder");
  }
}

TEST(IniStoreTest, AnUpdateRemovesTheTemporaryFilesThatKilledSavesLeft) {
  TempDir dir;
  dir.write("s.sav", "[0]\nlevel=1\n");
  const char* stale[] = {"s.sav.tmp123-0", "s.sav.tmp9-17"};
  const char* kept[] = {"s.sav.tmp", "s.sav.tmpx-1", "s.sav.tmp1-", "other.sav.tmp1-2", "s.sav.bad"};
  for (const char* n : stale) dir.write(n, "half");
  for (const char* n : kept) dir.write(n, "other");
  {
    IniStore f(dir.file("s.sav"));  // a plain read takes no lock: another save may be under way
    ASSERT_TRUE(f.setNumber("0", "level", 2));
    ASSERT_TRUE(f.commit());
  }
  for (const char* n : stale) EXPECT_TRUE(std::filesystem::exists(dir.file(n))) << n;
  {
    IniStore f(dir.file("s.sav"), IniStore::Mode::kUpdate);
    ASSERT_TRUE(f.setNumber("0", "level", 3));
    ASSERT_TRUE(f.commit());
  }
  for (const char* n : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
  for (const char* n : kept) EXPECT_EQ(dir.read(n), "other") << n;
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
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("sub/f.ini"), std::string::npos) << said;
  EXPECT_NE(said.find("no file was made"), std::string::npos) << said;
  EXPECT_EQ(said.find("old file"), std::string::npos) << said;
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

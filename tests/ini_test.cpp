// The ini store: how it reads numbers, what it keeps, which names it
// refuses, how it tells a damaged file, and how it writes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

using plat::IniFile;
using plat::IniUpdate;
using plat::IniText;
using plat::Number;
using testing_support::iniBody;
using testing_support::TempDir;
using namespace std::string_literals;

namespace {

constexpr std::chrono::milliseconds kNoWait{0};

// The kind and the value are checked together for each text. A fraction is rounded down, not
// towards zero: "-0.5" gives -1 and "-2.5" gives -3. The range is judged after that step, so
// "-9223372036854775807.5" still fits as INT64_MIN, while "-9223372036854775808.5" would land one
// below it and is no number.
TEST(IniNumber, OneReadingOfEveryValueText) {
  struct Case {
    const char* text;
    Number::Kind kind;
    // For kFraction this is the floor of the text, and for kNone it is 0, so the value alone
    // cannot tell "many" from "0"; the kind must be read too.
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
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. A store that went
  // through a double would give back 9007199254740992.
  const int64_t values[] = {0, 1, -1, 12340, 2000000000, 9007199254740993, INT64_MAX, INT64_MIN};
  {
    // The inner block ends the update before the same path is opened again for reading.
    IniUpdate f(dir.file("n.ini"), kNoWait);
    for (int64_t v : values) ASSERT_TRUE(f.setNumber("n", std::to_string(v), v));
    ASSERT_TRUE(f.commit());
  }
  IniFile g(dir.file("n.ini"));
  EXPECT_EQ(g.state(), IniFile::State::kSound);
  for (int64_t v : values) {
    const Number n = g.number("n", std::to_string(v));
    EXPECT_EQ(n.kind, Number::kWhole) << v;
    EXPECT_EQ(n.value, v);
  }
  // Each key was made with std::to_string from its own value, so key and value text must be equal
  // character for character.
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
    IniUpdate f(dir.file("save.ini"), kNoWait);
    EXPECT_EQ(f.state(), IniFile::State::kSound);
    // The text is there but is not a number, so the numeric read gives kNone; the next line reads
    // the same key as text, without the spaces and the carriage return around it.
    EXPECT_EQ(f.number("other", "name").kind, Number::kNone);
    EXPECT_EQ(*IniText::parse(dir.read("save.ini")).value("other", "name"), "hello world");
    ASSERT_TRUE(f.setNumber("0", "level", 4));
    ASSERT_TRUE(f.setNumber("0", "extra", 9));
    ASSERT_TRUE(f.setNumber("Level", "4", 800));
    // Two blocks are named [other]. The new key goes into the first, right after its last key line
    // and before the comment "# a note", not into the block with "late".
    ASSERT_TRUE(f.setNumber("other", "count", 2));  // the first [other] block
    ASSERT_TRUE(f.setNumber("new", "k", -1));
    ASSERT_TRUE(f.commit());
  }
  const std::string text = dir.read("save.ini");
  // rfind with position 0 can match only at the start of the text, so a result of 0 would mean
  // that the file begins with the mark.
  EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  // Changed and new keys are written as plain "key=value". "extra" follows "level" directly, ahead
  // of the blank line and the comment that lead to [Level], and the unknown section [new] goes to
  // the end. The odd spacing and the single CRLF line come back unchanged.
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
  EXPECT_EQ(IniFile(dir.file("save.ini")).state(), IniFile::State::kSound);
}

TEST(IniStoreTest, NamesThatWouldNotReadBackAreRefused) {
  TempDir dir;
  IniUpdate f(dir.file("names.ini"), kNoWait);
  // The literals with a byte-order mark are split in two because a hex escape takes every hex
  // digit after it: "\xBFa" would be read as one escape that is too large.
  const char* bad[] = {"",    "a\nb", "a\rb", "a\0b", "[x",  "x]",   "a=b", " a",
                       "a ",  ";a",   "#a",   "\x01", "\xEF\xBB\xBF" "a", "a\xEF\xBB\xBF" "b",
                       "\xff"};
  for (const char* name : bad) {
    // strcmp stops at the NUL, so it sees "a\0b" as "a", which no other entry equals. That one
    // name is rebuilt with its length of 3; made from the plain pointer it would be just "a", a
    // good name.
    const std::string n = std::strcmp(name, "a\0b") ? name : std::string("a\0b", 3);
    // Each name is tried in both places, as a section and as a key, with a good name in the other
    // place.
    EXPECT_FALSE(f.setNumber(n, "k", 1)) << n;
    EXPECT_FALSE(f.setNumber("s", n, 1)) << n;
  }
  // A refused call must leave nothing pending, or the commit below would write more than the good
  // names.
  EXPECT_FALSE(f.dirty());
  // A semicolon or a space is refused only at the edge of a name, as in ";a" and "a ", not inside
  // it; UTF-8 beyond ASCII is accepted.
  for (const char* name : {"Level", "81", "a b", "a;b", "\xC3\xA9t\xC3\xA9"}) EXPECT_TRUE(f.setNumber(name, name, 1));
  ASSERT_TRUE(f.commit());
  IniFile g(dir.file("names.ini"));
  for (const char* name : {"Level", "81", "a b", "a;b", "\xC3\xA9t\xC3\xA9"}) EXPECT_EQ(g.number(name, name).value, 1);
}

// Two rules for a bad line are told apart here. In a text without our header the line is skipped
// and reading goes on, so "hello" costs nothing but itself. In a text with the header, reading
// stops there, so Level/1 after "hello" is not found.
TEST(IniTextTest, ReadsATextByHandAsItStandsAndOneOfOursAsFarAsItIsSound) {
  IniText written;
  written.setNumber("0", "level", 3);
  written.setNumber("Level", "1", 123456);
  const std::string whole = written.serialize();
  // The first line with its line end, put in front of hand-made bodies below to make them count as
  // written by the store.
  const std::string header = whole.substr(0, whole.find('\n') + 1);
  // The last line. The search starts at size - 2 to step over the final line end, and so finds the
  // one that closes the line before.
  const std::string check = whole.substr(whole.rfind('\n', whole.size() - 2) + 1);
  struct Case {
    const char* name;
    std::string text;
    bool damaged;
    const char* level;  // the value read for 0/level, or nullptr
    const char* one;    // the value read for Level/1, or nullptr
  };
  // Literals with a NUL carry the s suffix, since a plain pointer would end there. "Cut inside a
  // line" leaves "1=123", which looks like a good number but is a piece of 123456, so it must not
  // be read; a last line without its end is accepted only in a text by hand. A check line that
  // does not match marks the text as damaged but keeps its values.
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
    // "-" stands for a missing value on both sides; no case holds it as a real one.
    EXPECT_EQ(t.value("0", "level").value_or("-"), c.level ? c.level : "-") << c.name;
    EXPECT_EQ(t.value("Level", "1").value_or("-"), c.one ? c.one : "-") << c.name;
    // What was read is written back whole and reads the same again.
    const IniText back = IniText::parse(t.serialize());
    // Damage belongs to the text that was read, not to the entries taken from it: even the empty
    // text and the cut ones serialize to a sound text with the same entries.
    EXPECT_FALSE(back.damaged()) << c.name;
    EXPECT_EQ(back.entries(), t.entries()) << c.name;
  }
}

// Pins the written format. A change to the layout or to how the check is computed would make files
// that players already have read as damaged, and the round-trip tests would not notice, since they
// write and read with the same code.
TEST(IniTextTest, AFileWrittenByAnEarlierBuildStillChecksToTheByte) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/fuzz/seeds/written.ini", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes sure the seed still holds its known check line, so that writing the seed anew in another
  // format cannot make this test pass.
  ASSERT_NE(bytes.find("\n; check 136 450f3f85\n"), std::string::npos);
  const IniText t = IniText::parse(bytes);
  EXPECT_FALSE(t.damaged());
  EXPECT_EQ(t.serialize(), bytes);
}

TEST(IniStoreTest, OnlyRegularFilesUpToTheLimitAreReadAndOnlyRegularFilesReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
  {
    IniUpdate f(dir.file("fifo.ini"), kNoWait);  // a FIFO would block a plain open
    EXPECT_EQ(f.state(), IniFile::State::kNotAFile);
    // The change is accepted in memory whatever stands at the path; the refusal comes at the
    // commit.
    ASSERT_TRUE(f.setNumber("0", "level", 1));
    EXPECT_FALSE(f.commit());
  }
  EXPECT_EQ(std::filesystem::status(dir.file("fifo.ini")).type(), std::filesystem::file_type::fifo);

  // One limit for reading and writing: a file at it is read; one a byte
  // over it is left alone, and so is a write that would pass it.
  std::string big = "[0]\nlevel=5\n";
  // Padding with line ends adds only blank lines, so the text stays good ini and its size alone
  // decides.
  big.resize(plat::kFileLimit + 1, '\n');
  dir.write("big.ini", big);
  EXPECT_EQ(IniFile(dir.file("big.ini")).state(), IniFile::State::kUnreadable);
  big.resize(plat::kFileLimit);
  dir.write("big.ini", big);
  IniUpdate limit(dir.file("big.ini"), kNoWait);
  EXPECT_EQ(limit.state(), IniFile::State::kSound);
  EXPECT_EQ(limit.number("0", "level").value, 5);
  // Turning 5 into 6 does not change the length of the body, but a saved file also carries a
  // header line and a check line, and these take a file already at the limit past it.
  ASSERT_TRUE(limit.setNumber("0", "level", 6));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(limit.commit());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("size limit"), std::string::npos) << log;
  // The refused write must leave the file as it was, byte for byte.
  EXPECT_EQ(dir.read("big.ini"), big);
}

TEST(IniStoreTest, AWriteKeepsTheOldPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("p.ini", "[0]\nlevel=1\n");
  ASSERT_EQ(::chmod(dir.file("p.ini").c_str(), 0640), 0);
  {
    IniUpdate f(dir.file("p.ini"), kNoWait);
    ASSERT_TRUE(f.setNumber("0", "level", 2));
    EXPECT_TRUE(f.commit());
    // A commit with nothing pending counts as a success, so callers need not ask dirty() first.
    EXPECT_TRUE(f.commit()) << "nothing left to write";
  }
  struct stat st;
  ASSERT_EQ(::stat(dir.file("p.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  const std::filesystem::directory_iterator files(dir.path());
  // Counts every entry in the folder, so anything left beside p.ini would make it 2.
  EXPECT_EQ(std::distance(begin(files), end(files)), 1);
}

TEST(IniStoreTest, ADamagedFileIsKeptAsideUnderANameOfItsOwnBeforeItIsReplaced) {
  TempDir dir;
  IniText ours;
  ours.setNumber("0", "level", 7);
  // 30 bytes are less than the whole text, so the check line at its end is lost and the file reads
  // as damaged.
  const std::string first = ours.serialize().substr(0, 30);  // cut short
  // With the s suffix the trailing NUL is part of the string; it is what makes this text by hand a
  // damaged one.
  const std::string second = "[0]\nlevel=8\0"s;
  // This name is taken from the start, so the two damaged files must go to .bad2 and .bad3, and
  // the earlier copy must survive.
  dir.write("s.sav.bad", "an earlier one");
  for (const std::string& old : {first, second}) {
    dir.write("s.sav", old);
    ASSERT_EQ(::chmod(dir.file("s.sav").c_str(), 0640), 0);
    IniUpdate f(dir.file("s.sav"), kNoWait);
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
  EXPECT_EQ(IniFile(dir.file("s.sav")).number("0", "level").value, 10);
  // A copy, with the old file's permissions.
  struct stat bad, now;
  ASSERT_EQ(::stat(dir.file("s.sav.bad3").c_str(), &bad), 0);
  ASSERT_EQ(::stat(dir.file("s.sav").c_str(), &now), 0);
  EXPECT_NE(bad.st_ino, now.st_ino);
  EXPECT_EQ(bad.st_mode & 0777, 0640u);

  // A sound file is replaced without a copy, unless asked for one.
  TempDir clean;
  clean.write("s.sav", "[0]\nlevel=1\n");
  // The first round turns 1 into 2 and makes no copy. The second asks for one and writes 3, so the
  // copy holds the 2 that stood there before the commit.
  for (bool aside : {false, true}) {
    IniUpdate f(clean.file("s.sav"), kNoWait);
    if (aside) f.keepAside();
    ASSERT_TRUE(f.setNumber("0", "level", aside ? 3 : 2));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(std::filesystem::exists(clean.file("s.sav.bad")), aside);
  }
  EXPECT_EQ(IniFile(clean.file("s.sav.bad")).number("0", "level").value, 2);
}

TEST(IniStoreTest, AFileKeptAsideAlreadyIsNotKeptAsideAgain) {
  TempDir dir;
  const std::string damaged = "[0]\nlevel=8\n\x01\n";
  dir.write("s.sav.bad", "an earlier one");
  // Round 0 makes .bad2. Rounds 1 and 2 find the same bytes there and add no copy, so repeated
  // failures do not use up the names.
  for (int round = 0; round < 3; ++round) {
    dir.write("s.sav", damaged);  // the same bytes each time, as after a save killed before its rename
    IniUpdate f(dir.file("s.sav"), kNoWait);
    ASSERT_TRUE(f.damaged());
    ASSERT_TRUE(f.setNumber("0", "level", 9 + round));
    ASSERT_TRUE(f.commit());
  }
  EXPECT_EQ(dir.read("s.sav.bad"), "an earlier one");
  EXPECT_EQ(dir.read("s.sav.bad2"), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.sav.bad3")));
}

// Ten copies at most: the eleventh replaces the one kept longest ago, and no
// save ever fails for want of a name.
TEST(IniStoreTest, AtMostTenCopiesAreKeptAsideTheOldestReplacedFirst) {
  TempDir dir;
  // The number makes the bytes differ in each round; equal bytes would count as kept already and
  // replace nothing.
  const auto damaged = [](int n) { return "[0]\nlevel=" + std::to_string(n) + "\n\x01\n"; };
  // The first copy has no number: n = 1 gives "s.sav.bad", n = 2 gives "s.sav.bad2".
  const auto keptAt = [&](int n) { return dir.file("s.sav.bad" + (n > 1 ? std::to_string(n) : std::string())); };
  const auto nameOf = [](const std::string& path) { return plat::nameOf(path); };
  // Ten copies there already, .bad4 the oldest, then .bad9, then .bad10.
  for (int n = 1; n <= 10; ++n) {
    dir.write(nameOf(keptAt(n)), "kept " + std::to_string(n));
    // A larger age is an earlier time. After 9000 for .bad4 and 8000 for .bad9, the other copies
    // get 100 * n, so .bad10 comes next with 1000, before .bad8 with 800. The order by age thus
    // differs from the order by name.
    const int age = n == 4 ? 9000 : n == 9 ? 8000 : 100 * n;
    // UTIME_OMIT leaves the access time alone, so only the modification time sets the order.
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, keptAt(n).c_str(), times, 0), 0);
  }
  // Each round replaces one copy, which then has a fresh time and must not be chosen again in the
  // next round.
  for (int round = 0; round < 3; ++round) {
    dir.write("s.sav", damaged(round));
    IniUpdate f(dir.file("s.sav"), kNoWait);
    ASSERT_TRUE(f.setNumber("0", "level", 100 + round));
    EXPECT_TRUE(f.commit()) << round;
  }
  EXPECT_EQ(dir.read("s.sav.bad4"), damaged(0));
  EXPECT_EQ(dir.read("s.sav.bad9"), damaged(1));
  EXPECT_EQ(dir.read("s.sav.bad10"), damaged(2));  // the oldest of what was left
  for (int n : {1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(dir.read(nameOf(keptAt(n))), "kept " + std::to_string(n)) << n;
  EXPECT_FALSE(std::filesystem::exists(dir.file("s.sav.bad11")));
  EXPECT_EQ(IniFile(dir.file("s.sav")).number("0", "level").value, 102);
}

// Temporary files that a killed writer left are removed by the next write of
// the same name, the store's and the screen picture's alike; those of a
// copy of the game that is still running stay.
TEST(IniStoreTest, AWriteRemovesTheTemporaryFilesThatKilledWritersLeft) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  // Collecting the child matters: until then it stays as a zombie and its pid still names a
  // process.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // The pipe keeps the second child alive for the whole test. The child blocks in read until the
  // parent closes the write end after the loop. It must close its own copy of that end first, or
  // its read would not return.
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t running = ::fork();
  if (running == 0) {
    char c;
    ::close(hold[1]);
    (void)!::read(hold[0], &c, 1);
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  ::close(hold[0]);
  // The name of a temporary file: the target's name, ".tmp", the writer's pid, a dash and a
  // number.
  const auto temp = [](const char* name, pid_t pid, int n) {
    return std::string(name) + ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
  };
  for (const char* name : {"s.sav", "pause.png"}) {
    TempDir dir;
    dir.write(name, "[0]\nlevel=1\n");
    // The second name bears this test's own pid. That process is running, yet the file is not one
    // it is writing, so it must go as well.
    const std::string stale[] = {temp(name, gone, 0), temp(name, ::getpid(), 12345)};
    // Only the first of these has the full form, and its writer is alive. The others lack a part,
    // have a letter for the pid, or belong to another target, so the cleanup must leave them.
    const std::string kept[] = {temp(name, running, 3), std::string(name) + ".tmp", std::string(name) + ".tmpx-1",
                                std::string(name) + ".tmp1-", "other.tmp1-2", std::string(name) + ".bad"};
    for (const std::string& n : stale) dir.write(n, "half");
    for (const std::string& n : kept) dir.write(n, "other");
    if (std::string(name) == "s.sav") {
      IniUpdate f(dir.file(name), kNoWait);
      ASSERT_TRUE(f.setNumber("0", "level", 3));
      ASSERT_TRUE(f.commit());
    } else {
      // writeReplacing returns a Failure that tests true when something went wrong, so false is
      // success here.
      ASSERT_FALSE(plat::writeReplacing(dir.file(name), "picture"));
    }
    for (const std::string& n : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
    for (const std::string& n : kept) EXPECT_EQ(dir.read(n), "other") << n;
  }
  ::close(hold[1]);
  ::waitpid(running, nullptr, 0);
}

// The writer replaces a regular file or a link in its place, and never a
// folder, a FIFO or a device.
TEST(IniStoreTest, TheWriterReplacesOnlyARegularFileOrALink) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  dir.write("target", "theirs");
  std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
  dir.write("file", "old");
  for (const char* name : {"folder", "fifo"}) {
    const plat::Failure f = plat::writeReplacing(dir.file(name), "new");
    EXPECT_TRUE(f) << name;
    EXPECT_STREQ(f.step, "not a regular file") << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
  EXPECT_EQ(std::filesystem::status(dir.file("fifo")).type(), std::filesystem::file_type::fifo);
  // "new" does not exist yet, so a missing target is accepted as well.
  for (const char* name : {"link", "file", "new"}) EXPECT_FALSE(plat::writeReplacing(dir.file(name), "new")) << name;
  // The link itself was replaced, not followed: the file it pointed to keeps its bytes.
  EXPECT_EQ(dir.read("target"), "theirs");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link")));
  for (const char* name : {"link", "file", "new"}) EXPECT_EQ(dir.read(name), "new") << name;
}

TEST(IniStoreTest, EveryFailedWriteSaysSoAndNeverLogsAValue) {
  TempDir dir;
  dir.write("f.ini", "[0]\nlevel=1\n");
  testing::internal::CaptureStderr();
  {
    // The hook gets the name of a call and returns 0 to let it run or an errno to make it fail.
    // strcmp is 0 only for "write", so that call alone fails, as on a full disk.
    plat::setIoHook([](const char* call) { return std::strcmp(call, "write") ? 0 : ENOSPC; });
    IniUpdate f(dir.file("f.ini"), kNoWait);
    ASSERT_TRUE(f.setNumber("0", "level", 987654321));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(f.commit());
    // A failed commit keeps the change pending, so a later commit can try again.
    EXPECT_TRUE(f.dirty());
    // The hook is set outside the store, so it must be taken off here or the writes further down
    // would fail too.
    plat::setIoHook(nullptr);
  }
  const std::string log = testing::internal::GetCapturedStderr();
  // One line for each failed commit and no fourth: f is destroyed with its change still pending
  // while stderr is captured, but that change has been reported already.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_NE(log.find(dir.file("f.ini") + ": not saved: cannot write the new file (write: " + std::strerror(ENOSPC) +
                     "); the old file is left as it was\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("987654321"), std::string::npos) << log;
  EXPECT_EQ(dir.read("f.ini"), "[0]\nlevel=1\n");

  // A folder that is gone: no file was there, and none is made.
  TempDir gone;
  IniUpdate f(gone.file("sub/f.ini"), kNoWait);
  ASSERT_TRUE(f.setNumber("0", "level", 2));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.commit());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("sub/f.ini"), std::string::npos) << said;
  EXPECT_NE(said.find("no file was made"), std::string::npos) << said;
  EXPECT_EQ(said.find("old file"), std::string::npos) << said;
  // The commit that failed does not end the store's use. Once the folder exists, the same object
  // writes the file.
  EXPECT_TRUE(f.setNumber("0", "level", 2));
  std::filesystem::create_directory(gone.file("sub"));
  EXPECT_TRUE(f.commit());
}

TEST(IniStoreTest, ChangesNeverCommittedAreReportedWhenTheStoreGoes) {
  TempDir dir;
  // The update below is a temporary, destroyed at the end of its statement, so the report must
  // come from its destructor and the capture has to start before it. The report names the file but
  // not the value.
  testing::internal::CaptureStderr();
  { IniUpdate(dir.file("u.ini"), kNoWait).setNumber("0", "level", 424242); }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(dir.file("u.ini")), std::string::npos);
  EXPECT_NE(log.find("never written"), std::string::npos);
  EXPECT_EQ(log.find("424242"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("u.ini")));
}

}  // namespace

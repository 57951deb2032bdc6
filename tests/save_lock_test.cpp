// Two running copies of the game on one data folder, one of them frozen in
// the middle of its save while it holds the folder's lock: the other copy's
// frames never wait for it, its win waits over the frames that follow or
// until the game ends, and both wins reach the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/files.h"
#include "screens/progress.h"
#include "tests/boards.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

// Another copy of the game that wins `level` and freezes inside its save,
// just before its rename, with the folder's lock held.
class FrozenCopy {
 public:
  FrozenCopy(const std::string& dir, int64_t level, int64_t score) {
    pid_ = ::fork();
    if (pid_ == 0) {
      Globals g;
      loadprogress(g, dir);
      plat::setIoHook([](const char* call) {
        if (std::strcmp(call, "rename") == 0) ::raise(SIGSTOP);
        return 0;
      });
      g.levelp = level;
      g.score = score;
      ::_exit(saveprogress(g, dir) == Saved::kDone ? 0 : 1);
    }
    int status = 0;
    stopped_ = pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  ~FrozenCopy() { finish(); }
  bool stopped() const { return stopped_; }
  // Lets it go on; true when its save then succeeded.
  bool finish() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGCONT);
    int status = 0;
    const bool ok = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return ok;
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
};

// Level 1 played to its last frame before the end, the score at the target.
struct AboutToWin {
  PlayFixture f{1, quietBoard()};
  AboutToWin() {
    f.runTo(59);
    f.g().score = 1800;
    f.g().time = 0;  // the level ends, won, in the next frame
  }
  PendingSave& pending() { return f.world->session.screens->pendingSave; }
  Globals onDisk() {
    Globals g;
    loadprogress(g, f.dir.path());
    return g;
  }
};

TEST(SaveLock, NoFrameWaitsForACopyThatHoldsTheLockAndBothWinsAreKept) {
  AboutToWin w;
  FrozenCopy other(w.f.dir.path(), 5, 5000);
  ASSERT_TRUE(other.stopped());
  Clock::duration longest{};
  for (int frame = 0; frame < 120; ++frame) {
    const auto start = Clock::now();
    w.f.step();
    longest = std::max(longest, Clock::now() - start);
  }
  EXPECT_LT(longest, std::chrono::milliseconds(100));
  EXPECT_EQ(w.f.g().level, 1) << "the win counts in memory at once";
  EXPECT_TRUE(w.pending().pending());

  ASSERT_TRUE(other.finish());
  EXPECT_TRUE(w.f.runUntil([&] { return !w.pending().pending(); }, 5));
  const Globals disk = w.onDisk();
  EXPECT_EQ(disk.level, 5);
  EXPECT_EQ(disk.keepscore[1], 1800);
  EXPECT_EQ(disk.keepscore[5], 5000);
  EXPECT_EQ(w.f.g().level, 5) << "memory takes the other copy's record";
}

TEST(SaveLock, AWinStillWaitingIsSavedWhenTheGameEnds) {
  AboutToWin w;
  FrozenCopy other(w.f.dir.path(), 5, 5000);
  ASSERT_TRUE(other.stopped());
  w.f.step();
  ASSERT_TRUE(w.pending().pending());
  // The other copy goes on a moment after this one is closed.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.finish();
  });
  const std::string dir = w.f.dir.path();
  testing::internal::CaptureStderr();
  w.f.world.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  later.join();
  Globals disk;
  loadprogress(disk, dir);
  EXPECT_EQ(disk.level, 5);
  EXPECT_EQ(disk.keepscore[1], 1800);
  EXPECT_EQ(disk.keepscore[5], 5000);
}

TEST(SaveLock, AWinThatNeverGetsTheLockIsSaidToBeLost) {
  testing_support::TempDir dir;
  FrozenCopy other(dir.path(), 5, 5000);
  ASSERT_TRUE(other.stopped());
  Globals g;
  g.levelp = 1;
  g.score = 1800;
  ASSERT_EQ(saveprogress(g, dir.path()), Saved::kBusy);
  PendingSave pending;
  pending.hold(dir.path());
  pending.retry(g);
  EXPECT_TRUE(pending.pending());
  testing::internal::CaptureStderr();
  const auto start = Clock::now();
  pending.finish(g, std::chrono::milliseconds(200));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(dir.file("savegame.sav") + ": a win could not be saved: another copy of the game held"),
            std::string::npos)
      << said;
  EXPECT_FALSE(pending.pending());
  ASSERT_TRUE(other.finish());
}

}  // namespace

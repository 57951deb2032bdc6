// The whole loop of the game in its real window, driven by pointer events
// through the window's own event queue: start screen, level-select screen,
// level 1 won and saved, the next level lost and restarted, back to the
// level choice, then a new run reading the same progress; the pause
// overlay's exit ending the game's loop; and a window out of sight running
// no frames. Runs under a virtual display.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "game/session.h"
#include "platform/sdl_backend.h"
#include "screens/levelselect.h"
#include "screens/overlay.h"
#include "tests/support.h"

namespace {

using testing_support::TempDir;

void pushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// The game in a window of the room's size, so window points are room points.
struct Window {
  plat::SdlPlatform sdl;
  Session game;
  bool ok = false;
  std::string error;

  explicit Window(const std::string& dataDir) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    plat::SdlOptions o;
    o.assetDir = testing_support::assetDir();
    o.dataDir = dataDir;
    o.softwareRenderer = true;
    o.windowHeight = 1280;
    SessionOptions so;
    so.entropy = false;
    so.seed = 3;
    const plat::OpenBackend open = sdl.opener(o);
    ok = game.open(o.assetDir, open, so, &error);
    if (ok) game.begin();
  }
  Globals& g() { return game.g(); }
  plat::Runtime& rt() { return game.rt(); }
  // One frame with the window's pending events.
  void frame() {
    ASSERT_TRUE(sdl.pumpEvents(rt()));
    rt().runFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A press and release at a room point, a frame apart.
  void tap(int x, int y) {
    pushButton(SDL_MOUSEBUTTONDOWN, x, y);
    frame();
    pushButton(SDL_MOUSEBUTTONUP, x, y);
    frame();
  }
  bool until(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) frame();
    return done();
  }
  bool inRoom(plat::RoomId r) { return rt().room() == r; }
  // Ends the level being played with this score once its board has filled.
  void endLevelWith(int64_t score) {
    ASSERT_TRUE(until([&] { return g().gamestart == 1 && g().target > 0; }));
    frames(10);
    g().score = score;
    g().time = 0;
    ASSERT_TRUE(until([&] { return rt().exists<Stop>(); }));
  }
};

TEST(RealWindow, WholeLoopFromTheStartScreenAndANewRunReadsTheProgress) {
  TempDir data;
  int64_t won = 0;
  {
    Window w(data.path());
    ASSERT_TRUE(w.ok) << w.error;
    Screens& s = *w.game.screens;
    EXPECT_TRUE(w.inRoom(s.rm_start));
    w.tap(500, 300);  // anywhere on the start screen
    ASSERT_TRUE(w.until([&] { return w.inRoom(s.rm_level); }));
    w.frames(3);
    pushButton(SDL_MOUSEBUTTONDOWN, 145, 265);  // hold level 1's button
    ASSERT_TRUE(w.until([&] { return w.inRoom(s.rm_play); }));
    pushButton(SDL_MOUSEBUTTONUP, 145, 265);
    EXPECT_EQ(w.g().levelp, 1);

    w.endLevelWith(targetScore(1) + 10);  // a win: saved at once, levelp raised
    won = w.g().score;  // the final score, cascades included
    EXPECT_GE(won, targetScore(1) + 10);
    EXPECT_EQ(w.g().keepscore[1], won);
    EXPECT_EQ(w.g().levelp, 2);
    EXPECT_EQ(w.g().level, 1);
    EXPECT_TRUE(w.rt().fileExists("savegame.sav"));
    w.tap(360, 610);  // the win overlay's play button: the next level
    ASSERT_TRUE(w.until([&] { return !w.rt().exists<Stop>() && w.g().gamestart == 0; }));
    EXPECT_EQ(w.g().levelp, 2);
    EXPECT_EQ(w.g().time, 99);

    w.endLevelWith(0);  // a loss
    EXPECT_EQ(w.rt().count<Restart>(), 1);
    w.tap(360, 610);
    ASSERT_TRUE(w.until([&] { return !w.rt().exists<Stop>(); }));
    EXPECT_EQ(w.g().levelp, 2);

    w.endLevelWith(0);
    w.tap(616, 180);  // Exit1: back to the level choice after its feedback
    ASSERT_TRUE(w.until([&] { return w.inRoom(s.rm_level); }, 30));
    w.frames(3);
    int shown = 0, hidden = 0;
    w.rt().forEach<Chooselevel>([&](Chooselevel& b) {
      if (b.i == 2) {
        EXPECT_TRUE(b.visible);
      }
      if (b.i == 1) {
        EXPECT_FALSE(b.visible);
      }
      (b.visible ? shown : hidden) += 1;
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(starMark(1, w.g().keepscore[1]), 0);  // level 1's mark: one star
  }
  Window again(data.path());
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.g().level, 1);
  EXPECT_EQ(again.g().keepscore[1], won);
}

TEST(RealWindow, PauseOverlaysExitEndsTheGamesLoop) {
  TempDir data;
  Window w(data.path());
  ASSERT_TRUE(w.ok) << w.error;
  w.tap(360, 900);
  ASSERT_TRUE(w.until([&] { return w.inRoom(w.game.screens->rm_level); }));
  w.frames(3);
  w.tap(145, 265);
  ASSERT_TRUE(w.until([&] { return w.g().gamestart == 1; }));
  // The game's own paced loop runs while the player pauses and quits.
  std::atomic<bool> done{false};
  std::thread player([&] {
    const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    wait(300);
    pushButton(SDL_MOUSEBUTTONDOWN, 650, 1070);
    wait(100);
    pushButton(SDL_MOUSEBUTTONUP, 650, 1070);
    wait(300);
    pushButton(SDL_MOUSEBUTTONDOWN, 360, 640);
    for (int i = 0; i < 100 && !done; ++i) wait(50);
  });
  w.sdl.run(w.rt(), 60 * 30);  // would run 30 s unless the game ends
  done = true;
  player.join();
  EXPECT_TRUE(w.rt().ended());
  EXPECT_TRUE(w.rt().fileExists("pause.png"));
}

// A window the player cannot see runs no frame (the level's clock stands)
// and holds its sound, waiting without spinning a core; shown again, all
// goes on. A virtual display has no window manager to minimize a window:
// the event it would send stands in for it.
TEST(RealWindow, AWindowOutOfSightRunsNoFramesAndHoldsItsSound) {
  TempDir data;
  Window w(data.path());
  ASSERT_TRUE(w.ok) << w.error;
  ASSERT_TRUE(w.sdl.audio().available());
  SDL_Window* window = w.sdl.window();
  const auto windowEvent = [window](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  struct Case {
    const char* what;
    std::function<void()> hide, show;
  };
  const Case cases[] = {
      {"hidden", [&] { SDL_HideWindow(window); }, [&] { SDL_ShowWindow(window); }},
      {"minimized",
       [&] {
         SDL_MinimizeWindow(window);
         windowEvent(SDL_WINDOWEVENT_MINIMIZED);
       },
       [&] {
         SDL_RestoreWindow(window);
         windowEvent(SDL_WINDOWEVENT_RESTORED);
       }},
  };
  w.sdl.run(w.rt(), 10);  // the start screen, its music playing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(Mix_Playing(-1), 0);
    ASSERT_EQ(Mix_Paused(-1), 0);
    c.hide();
    const int64_t before = w.rt().frame();
    // The loop gets no frame to run: it ends when the window is closed.
    std::thread closer([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto wall0 = std::chrono::steady_clock::now();
    w.sdl.run(w.rt(), 60);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    closer.join();
    const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) +
                       static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
    EXPECT_EQ(w.rt().frame(), before);
    EXPECT_GE(wall, 0.3);
    EXPECT_LT(cpu, wall / 2) << "the wait kept a core busy";
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
    c.show();
    w.sdl.run(w.rt(), 5);
    EXPECT_EQ(w.rt().frame(), before + 5);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_GT(Mix_Playing(-1), 0);
  }
}

}  // namespace

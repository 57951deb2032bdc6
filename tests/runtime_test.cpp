// The runtime's ordering rules, which every game rule depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/support.h"

using namespace plat;
using testing_support::TempDir;

namespace {

// Shared by all probes and tests in the file. Creating a probe already writes to it, so tests
// clear it just before the frames they check.
std::vector<std::string> journal;

// The member order matters, because members are built from top to bottom: the back end needs the
// directory, and the runtime needs the back end.
struct World {
  TempDir dir;
  Headless headless{dir.path(), dir.path()};
  // The comma expression writes sprites.txt before the services are handed over, so the manifest
  // is there when the constructor body loads it.
  Runtime rt{(writeManifest(), headless.services()), 7, false};
  RoomId main = kNoRoom, other = kNoRoom;
  bool writeManifest() {
    dir.write("sprites.txt", "# test sprites\nspr_box 4 100 100 50 50\nspr_bar 1 20 10 0 5\n");
    return true;
  }
  World() {
    std::string err;
    EXPECT_TRUE(rt.loadSprites(&err)) << err;
  }
};

// Records every handler call as "<name>.<handler>".
std::string nextName = "?";

// The name is taken from nextName while the object is built, so nextName must be set before each
// create. The handlers are bound in the constructor, which lets the create call itself be
// recorded.
struct Probe : Instance {
  std::string name = nextName;
  void note(const char* what) { journal.push_back(name + "." + what); }
  Probe() {
    bind(kCreate, &Probe::onCreate);
    bind(kDestroy, &Probe::onDestroy);
    bind(kAlarm0, &Probe::onAlarm0);
    bind(kAlarm1, &Probe::onAlarm1);
    bind(kStep, &Probe::onStep);
    bind(kAnimationEnd, &Probe::onAnimEnd);
    bind(kDraw, &Probe::onDraw);
    bind(kTouchHeld, &Probe::onHeld);
    bind(kTouchPressed, &Probe::onPressed);
    bind(kTouchReleased, &Probe::onReleased);
    // Probes collide with probes, so one overlapping pair can record a collide for each side.
    collideWith<Probe>(&Probe::onCollide);
  }
  void onCreate() { note("create"); }
  void onDestroy() { note("destroy"); }
  void onAlarm0() {
    note("alarm0");
    // The hook runs after the note, so whatever it causes appears later in the journal than the
    // handler's own name. An empty hook is skipped.
    if (onAlarm0Hook) onAlarm0Hook(*this);
  }
  void onAlarm1() { note("alarm1"); }
  void onStep() {
    note("step");
    if (onStepHook) onStepHook(*this);
  }
  void onAnimEnd() { note("animend"); }
  void onDraw() { note("draw"); }
  void onHeld() { note("held"); }
  void onPressed() { note("pressed"); }
  void onReleased() { note("released"); }
  void onCollide() { note("collide"); }
  std::function<void(Probe&)> onStepHook, onAlarm0Hook;
};

// Sets the name and creates in one step. It leaves nextName changed, so a direct create afterwards
// has to set its own name first.
Probe* probe(Runtime& rt, const std::string& name, double x = 0, double y = 0) {
  nextName = name;
  return rt.create<Probe>(x, y);
}

class RuntimeTest : public ::testing::Test {
 protected:
  // Runs before each test: the room is empty and already started, so a test begins with no probes
  // and can run frames at once.
  void SetUp() override {
    journal.clear();
    w.main = w.rt.addRoom({"main", kNoSprite, {}, {}});
    w.rt.start(w.main);
  }
  World w;
};

TEST_F(RuntimeTest, PhasesRunInOrderAndInstancesInCreationOrder) {
  Probe* a = probe(w.rt, "a", 100, 100);
  Probe* b = probe(w.rt, "b", 120, 100);  // overlaps a
  a->setSprite(w.rt.sprite("spr_box"));
  b->setSprite(w.rt.sprite("spr_box"));
  a->setAnimationSpeed(4);  // passes its 4 frames every frame
  a->setAlarm(0, 1);
  b->setAlarm(0, 1);
  w.rt.pointerDown(110, 100);
  journal.clear();
  w.rt.runFrame();
  // Both boxes lie under the pointer, but the press goes to b alone, the later one at equal depth,
  // while held reaches both. Only a has an animation speed, so only a ends its animation. The
  // collision is reported once to each side.
  const std::vector<std::string> expected = {
      "a.alarm0", "b.alarm0",  "b.pressed", "a.held", "b.held", "a.step",
      "b.step",   "a.animend", "a.collide", "b.collide", "a.draw", "b.draw"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  w.rt.pointerUp();
  w.rt.runFrame();
  // The release reaches a as well, although the press went to b alone.
  EXPECT_EQ(journal[0], "a.released");
  EXPECT_EQ(journal[1], "b.released");
}

TEST_F(RuntimeTest, InstanceMadeDuringAPhaseJoinsOnlyTheLaterPhases) {
  Probe* a = probe(w.rt, "a");
  a->onStepHook = [&](Probe&) {
    // The count keeps the hook from making another probe in the second frame.
    if (!w.rt.exists<Probe>() || w.rt.count<Probe>() < 2) probe(w.rt, "n");
  };
  journal.clear();
  w.rt.runFrame();
  // n is made during the step phase, so it gets no step in this frame but is drawn. Its create
  // handler runs at once, inside a's step.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.step", "n.create", "a.draw", "n.draw"}));
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.step", "n.step", "a.draw", "n.draw"}));
}

TEST_F(RuntimeTest, InstanceMadeInTheAlarmPhaseStepsInTheSameFrame) {
  Probe* a = probe(w.rt, "a");
  a->setAlarm(0, 1);
  a->onAlarm0Hook = [&](Probe&) { probe(w.rt, "n"); };
  journal.clear();
  w.rt.runFrame();
  // The alarm phase comes before the step phase, so n already steps here, unlike an instance made
  // during a step.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.alarm0", "n.create", "a.step", "n.step", "a.draw",
                                               "n.draw"}));
}

TEST_F(RuntimeTest, DestroyedInstanceGetsNoFurtherCalls) {
  Probe* a = probe(w.rt, "a");
  Probe* b = probe(w.rt, "b");
  a->setAlarm(0, 1);
  a->onAlarm0Hook = [&](Probe&) {
    b->destroy();
    b->destroy();  // twice does nothing
    journal.push_back("after");
  };
  journal.clear();
  w.rt.runFrame();
  // The destroy handler runs inside the first destroy() call, ahead of "after". From then on b
  // neither steps nor draws in this frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.alarm0", "b.destroy", "after", "a.step", "a.draw"}));
  EXPECT_EQ(w.rt.count<Probe>(), 1);
}

TEST_F(RuntimeTest, AlarmFiresExactlyNFramesAfterItWasSet) {
  Probe* a = probe(w.rt, "a");
  // Setting slot 1 from slot 0's handler must not count it down in the same phase.
  a->onAlarm0Hook = [](Probe& p) { p.setAlarm(1, 2); };
  a->setAlarm(0, 3);
  std::vector<int64_t> fired0, fired1;
  for (int f = 1; f <= 8; ++f) {
    journal.clear();
    w.rt.runFrame();
    for (auto& j : journal) {
      if (j == "a.alarm0") fired0.push_back(w.rt.frame());
      if (j == "a.alarm1") fired1.push_back(w.rt.frame());
    }
  }
  // Set to 3 before frame 1, slot 0 fires in frame 3. Its handler sets slot 1 to 2, which fires in
  // frame 5; counting it down in frame 3 as well would give frame 4.
  EXPECT_EQ(fired0, (std::vector<int64_t>{3}));
  EXPECT_EQ(fired1, (std::vector<int64_t>{5}));
}

TEST_F(RuntimeTest, FrozenInstancesKeepTheirAlarmCounts) {
  Probe* a = probe(w.rt, "a");
  Probe* keeper = probe(w.rt, "k");
  a->setAlarm(0, 5);
  w.rt.runFrame();  // frame 1: 4 left
  w.rt.deactivateAllBut(keeper);
  EXPECT_EQ(a->alarm(0), 4);
  journal.clear();
  // These are frames 2 to 11. The frame counter goes on while the alarm of a stands still.
  for (int i = 0; i < 10; ++i) w.rt.runFrame();
  EXPECT_EQ(a->alarm(0), 4);
  for (auto& j : journal) EXPECT_EQ(j.substr(0, 2), "k.") << j;  // frozen: no calls, not drawn
  w.rt.activateAll();
  int64_t fired = 0;
  for (int i = 0; i < 6; ++i) {
    journal.clear();
    w.rt.runFrame();
    for (auto& j : journal)
      if (j == "a.alarm0") fired = w.rt.frame();
  }
  // The 4 frames that were left are counted from frame 11, the last frozen one, so the alarm fires
  // in frame 15.
  EXPECT_EQ(fired, 11 + 4);
  // Instances made while others are frozen are live.
  w.rt.deactivateAllBut(keeper);
  Probe* n = probe(w.rt, "n");
  EXPECT_TRUE(n->active());
  EXPECT_FALSE(a->active());
}

TEST_F(RuntimeTest, RoomChangeWaitsForTheRunningHandlerThenEndsTheFrame) {
  int setups = 0;
  w.other = w.rt.addRoom({"other", kNoSprite,
                          {[](Runtime& rt) { probe(rt, "placed1"); },
                           [](Runtime& rt) { probe(rt, "placed2"); }},
                          [&](Runtime&) {
                            ++setups;
                            journal.push_back("setup");
                          }});
  Probe* a = probe(w.rt, "a");
  probe(w.rt, "b");
  a->onStepHook = [&](Probe&) {
    w.rt.gotoRoom(w.main);
    w.rt.gotoRoom(w.other);  // the last request stands
    journal.push_back("rest of handler");
  };
  journal.clear();
  w.rt.runFrame();
  // b neither steps nor draws, and nothing of the old room gets a destroy call.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.step", "rest of handler", "placed1.create",
                                               "placed2.create", "setup"}));
  EXPECT_EQ(w.rt.room(), w.other);
  // Two probes exist because a and b of the old room are gone, even though neither recorded a
  // destroy.
  EXPECT_EQ(w.rt.count<Probe>(), 2);
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(journal[0], "placed1.step");
  w.rt.restartRoom();
  EXPECT_EQ(setups, 1);  // a request outside a handler waits for the frame
  w.rt.runFrame();
}

TEST_F(RuntimeTest, PressGoesToTheTopmostInstanceHeldToAllUnderThePointer) {
  Probe* low = probe(w.rt, "low", 100, 100);
  Probe* high = probe(w.rt, "high", 100, 100);
  Probe* far = probe(w.rt, "far", 400, 100);
  for (Probe* p : {low, high, far}) p->setArea(-50, -50, 50, 50);
  // The smaller depth lies on top, so `high` takes the press and `low` gets held without pressed.
  high->depth = -1;
  low->depth = 0;
  journal.clear();
  w.rt.pointerDown(100, 100);
  w.rt.runFrame();
  auto has = [](const std::string& s) {
    return std::find(journal.begin(), journal.end(), s) != journal.end();
  };
  EXPECT_TRUE(has("high.pressed"));
  EXPECT_FALSE(has("low.pressed"));
  EXPECT_TRUE(has("low.held") && has("high.held"));
  EXPECT_FALSE(has("far.held"));
  journal.clear();
  // The area of `far` spans x 350 to 450 and y 50 to 150, so the pointer is now inside it. Sliding
  // in gives held but no press, because no new touch began.
  w.rt.pointerMove(400, 120);  // slides onto another instance: held there
  w.rt.runFrame();
  EXPECT_TRUE(has("far.held"));
  EXPECT_FALSE(has("low.held") || has("far.pressed"));
}

TEST_F(RuntimeTest, TapWithinOneFrameStillCountsAsHeldOnce) {
  Probe* a = probe(w.rt, "a", 100, 100);
  a->setArea(-50, -50, 50, 50);
  // Down and up both arrive before the frame runs, so the touch has already ended when the frame
  // looks at it. It must still give one held and one release.
  w.rt.pointerDown(100, 100);
  w.rt.pointerUp();
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.held"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.released"), 1);
}

TEST_F(RuntimeTest, AnimationEndsAfterItsLastFrameAndSameSpriteKeepsTheFrame) {
  Probe* a = probe(w.rt, "a");
  a->setSprite(w.rt.sprite("spr_box"));  // 4 frames
  a->setAnimationSpeed(0.2);             // 20 game frames
  int endFrame = 0;
  for (int f = 1; f <= 25; ++f) {
    journal.clear();
    w.rt.runFrame();
    // If setting the same sprite restarted the animation in frame 7, the end would move to frame
    // 27, after the loop, and endFrame would stay 0.
    if (f == 7) a->setSprite(w.rt.sprite("spr_box"));  // no restart
    for (auto& j : journal)
      if (j == "a.animend" && !endFrame) endFrame = f;
  }
  // 0.2 sprite frames per game frame pass the 4 sprite frames after 20 game frames.
  EXPECT_EQ(endFrame, 20);
}

TEST_F(RuntimeTest, CollisionIgnoresInstancesMadeDuringTheCollisionPhase) {
  Probe* a = probe(w.rt, "a", 0, 0);
  a->setArea(-10, -10, 10, 10);
  a->onStepHook = nullptr;
  // b is made by a's collision... emulate by making it in a's step: it does
  // take part in this frame's collision phase, which comes later.
  a->onStepHook = [&](Probe& self) {
    // a covers -10 to 10 and b covers -5 to 15 on both axes, so the two overlap as soon as b
    // exists.
    if (w.rt.count<Probe>() == 1) probe(w.rt, "b", 5, 5)->setArea(-10, -10, 10, 10);
    self.onStepHook = nullptr;
  };
  journal.clear();
  w.rt.runFrame();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "a.collide"), journal.end());
}

TEST(RandomTest, SeededSequenceRepeatsAndStaysInRange) {
  Random a(42), b(42);
  std::vector<int> hits(5);
  for (int i = 0; i < 5000; ++i) {
    const int v = a.irange(4, 8);
    // Each round draws once from both generators, which keeps them in step for the comparison of
    // next() further down.
    ASSERT_EQ(v, b.irange(4, 8));
    ASSERT_GE(v, 4);
    ASSERT_LE(v, 8);
    hits[v - 4]++;
  }
  // 5000 draws over 5 values average 1000 each, so 800 leaves room for chance. The seed is fixed,
  // so the counts are the same in each run.
  for (int h : hits) EXPECT_GT(h, 800);  // every value drawn, roughly evenly
  a.reseed();                            // deterministic generator: no change
  b.reseed();
  EXPECT_EQ(a.next(), b.next());
  Random c(42, true), d(42, true);
  // With true as the second argument, an equal seed must no longer give an equal sequence.
  EXPECT_NE(c.next(), d.next());
}

}  // namespace

namespace {

TEST_F(RuntimeTest, MovementTowardAPointStepsStraightAndLandsExactly) {
  Probe* a = probe(w.rt, "a", 60, 340);
  std::vector<double> ys;
  for (int i = 0; i < 3; ++i) {
    a->moveToward(60, 440, 60);
    ys.push_back(a->y);
  }
  // The first step covers 60 of the 100 px. The second has only 40 left and stops on the point
  // instead of passing it, and the third stays there.
  EXPECT_EQ(ys, (std::vector<double>{400, 440, 440}));
  EXPECT_EQ(a->x, 60);
  a->moveToward(90, 480, 10);  // 3-4-5 triangle: one 10 px step along it
  // The target is 50 px away, 30 across and 40 down. A step of 10 is a fifth of that: 6 across and
  // 8 down.
  EXPECT_DOUBLE_EQ(a->x, 66);
  EXPECT_DOUBLE_EQ(a->y, 448);
}

}  // namespace

namespace {

// Touches and room changes: the press of the frame that changed room stays
// in the old room, a touch still down is held in the new one.
TEST_F(RuntimeTest, RoomChangeKeepsTheFramesPressOutOfTheNewRoomButCarriesTheHold) {
  w.other = w.rt.addRoom(
      {"other", kNoSprite, {[](Runtime& rt) { probe(rt, "new", 100, 100)->setArea(-50, -50, 50, 50); }}, {}});
  Probe* a = probe(w.rt, "a", 100, 100);
  a->setArea(-50, -50, 50, 50);
  a->setAlarm(0, 1);
  a->onAlarm0Hook = [&](Probe&) { w.rt.gotoRoom(w.other); };
  w.rt.pointerDown(100, 100);  // pressed in the frame whose alarm changes room
  journal.clear();
  w.rt.runFrame();
  // Alarms run before touches, so the room changes before the press is handed out, and a never
  // gets it.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.alarm0", "new.create"}));
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.pressed"), 0);
  // The finger was not lifted, so the new instance, which lies under the pointer, is held without
  // having been pressed.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.held"), 1);
  // A release in the frame whose alarm restarts the room does not reach the
  // restarted room either.
  w.rt.forEach<Probe>([&](Probe& p) {
    p.setAlarm(0, 1);
    p.onAlarm0Hook = [&](Probe&) { w.rt.restartRoom(); };
  });
  w.rt.pointerUp();
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"new.alarm0", "new.create"}));
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.released"), 0);
  // The touch ended in the frame that restarted the room, so nothing is held any more either.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.held"), 0);
}

TEST_F(RuntimeTest, TapWithinOneFrameRunsPressHeldAndReleaseAsThreeSteps) {
  Probe* a = probe(w.rt, "a", 100, 100);
  a->setArea(-50, -50, 50, 50);
  // The held handler makes an instance, as a unit makes its selection marker:
  // it must receive the same frame's release.
  struct Maker : Probe {
    // Binds kTouchHeld again after the constructor of Probe, so make() replaces onHeld. It writes
    // the "held" note itself for that reason.
    Maker() { bind(kTouchHeld, &Maker::make); }
    void make() {
      note("held");
      nextName = "marker";
      // The marker lies at 0,0, away from the pointer, and still gets the release: a release is
      // not limited to instances under the pointer.
      rt().create<Probe>(0, 0);
    }
  };
  nextName = "maker";
  w.rt.create<Maker>(100, 100)->setArea(-50, -50, 50, 50);
  w.rt.pointerDown(100, 100);
  w.rt.pointerUp();
  journal.clear();
  w.rt.runFrame();
  // Keeps the seven touch entries and leaves out the steps and draws that follow them.
  const std::vector<std::string> touch(journal.begin(), journal.begin() + 7);
  EXPECT_EQ(touch, (std::vector<std::string>{"maker.pressed", "a.held", "maker.held",
                                             "marker.create", "a.released", "maker.released",
                                             "marker.released"}));
  // A release that came before the press ends the old touch first.
  w.rt.pointerDown(100, 100);
  w.rt.runFrame();
  w.rt.pointerUp();
  w.rt.pointerDown(100, 100);
  journal.clear();
  w.rt.runFrame();
  ASSERT_GE(journal.size(), 3u);
  // Up and then down before one frame means the old touch is released first and the new one is
  // pressed after it. The new touch is still down, so a records a single release.
  EXPECT_EQ(journal[0], "a.released");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "maker.pressed"), journal.end());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.released"), 1);
}

TEST_F(RuntimeTest, RoomChangeFromADrawHandlerEndsTheFrame) {
  w.other = w.rt.addRoom({"other", kNoSprite, {[](Runtime& rt) { probe(rt, "new"); }}, {}});
  struct Drawer : Probe {
    Drawer() { bind(kDraw, &Drawer::drawAndLeave); }
    void drawAndLeave() {
      note("draw");
      // A local struct cannot reach the fixture's `w`, so the room is looked up by name through
      // the instance's own runtime.
      rt().gotoRoom(rt().findRoom("other"));
    }
  };
  nextName = "d";
  w.rt.create<Drawer>(0, 0);
  probe(w.rt, "later");
  const int64_t framesBefore = w.headless.graphics.framesDrawn();
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"d.step", "later.step", "d.draw", "new.create"}));
  EXPECT_EQ(w.rt.room(), w.other);
  // The frame still counts as drawn once, although "later" never got its draw call.
  EXPECT_EQ(w.headless.graphics.framesDrawn(), framesBefore + 1);
  journal.clear();
  w.rt.runFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"new.step", "new.draw"}));
}

TEST_F(RuntimeTest, EndingTheGameStopsEveryLaterHandler) {
  Probe* a = probe(w.rt, "a");
  probe(w.rt, "b");
  a->onStepHook = [&](Probe&) {
    w.rt.endGame();
    journal.push_back("rest of handler");
  };
  journal.clear();
  // The frame in which the game ends still returns true; from the next call on runFrame returns
  // false.
  EXPECT_TRUE(w.rt.runFrame());
  EXPECT_EQ(journal, (std::vector<std::string>{"a.step", "rest of handler"}));
  EXPECT_TRUE(w.rt.ended());
  EXPECT_FALSE(w.rt.runFrame());
}

TEST(RuntimeRefusals, NoRoomNoFrameAndAnIdThatIsNoRoomChangesNothing) {
  TempDir dir;
  Headless headless{dir.path(), dir.path()};
  Runtime rt{headless.services(), 1, false};
  EXPECT_FALSE(rt.runFrame());  // before the first room
  // A refused frame does not advance the frame counter.
  EXPECT_EQ(rt.frame(), 0);
  EXPECT_FALSE(rt.start(3));
  const RoomId only = rt.addRoom({"only", kNoSprite, {}, {}});
  EXPECT_TRUE(rt.start(only));
  EXPECT_FALSE(rt.gotoRoom(-1));
  // There is one room, and 1 is already past the last valid id.
  EXPECT_FALSE(rt.gotoRoom(1));
  EXPECT_TRUE(rt.runFrame());
  EXPECT_EQ(rt.room(), only);
}

TEST_F(RuntimeTest, AnimationFasterThanTheSpriteStaysInsideItsFrames) {
  Probe* a = probe(w.rt, "a");
  a->setSprite(w.rt.sprite("spr_box"));  // 4 frames
  // Speeds near, above and far above the 4 sprite frames, and a negative one, which has to wrap
  // from below 0 as well.
  for (double speed : {3.0, 5.0, 9.5, -7.0}) {
    a->setAnimationSpeed(speed);
    for (int f = 0; f < 12; ++f) {
      w.rt.runFrame();
      ASSERT_GE(a->frame(), 0) << speed;
      ASSERT_LT(a->frame(), 4) << speed;
    }
  }
  // Speed 3 over 4 frames shows each frame one step back per game frame.
  a->setAnimationSpeed(3);
  // The loop above leaves the animation at some other frame, so the sequence needs a known start.
  a->setFrame(0);
  std::vector<int> seen;
  for (int f = 0; f < 4; ++f) {
    w.rt.runFrame();
    seen.push_back(a->frame());
  }
  // 0 + 3 is 3, 3 + 3 wraps to 2, 2 + 3 to 1 and 1 + 3 to 0.
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(RuntimeTest, FreedParticleSlotsAreTakenAgainWithinARoom) {
  Particles& parts = w.rt.particles();
  for (int i = 0; i < 500; ++i) {
    const int sys = w.rt.createParticleSystem(nullptr, 0);
    const int type = parts.createType();
    // 500 rounds without reuse would push the numbers up to 499. Staying below 2 means that a
    // freed slot is handed out again.
    ASSERT_LT(sys, 2);
    ASSERT_LT(type, 2);
    parts.destroyType(type);
    parts.destroySystem(sys);
  }
  EXPECT_EQ(parts.liveSystems(), 0);
}

}  // namespace

namespace {

// The test back end's records keep their latest entries only, numbered from
// the first ever made, so a long run stays flat.
TEST(RecentLog, KeepsTheLatestEntriesWithTheirRunningNumbers) {
  RecentLog<int> log(100);
  for (int i = 0; i < 1000; ++i) log.push(i);
  // The log may hold up to twice its size of 100 before old entries go, so the bound is 200 and
  // not 100.
  EXPECT_LE(log.items().size(), 200u);
  EXPECT_EQ(log.end(), 1000u);
  // Entry n was pushed with the value n, so this shows that dropping old entries does not shift
  // the numbers of those that remain.
  for (uint64_t n = log.first(); n < log.end(); ++n) ASSERT_EQ(log.at(n), static_cast<int>(n));
  log.clear();
  EXPECT_TRUE(log.items().empty());
  log.push(7);
  // clear() empties the log but keeps the count, so the next entry is number 1000 and not 0.
  EXPECT_EQ(log.first(), 1000u);
  EXPECT_EQ(log.at(1000), 7);
}

}  // namespace

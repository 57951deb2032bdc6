// The game's sounds: present, loadable, played by their rules, and a game
// that goes on silently without an audio device.
#include <gtest/gtest.h>

#include <string>

#include "board/effects.h"
#include "board/unit.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"
#include "tests/sdl_play.h"

using testing_support::Board;
using testing_support::quietBoard;
using testing_support::PlayFixture;
using Event = plat::HeadlessAudio::Event;

namespace {

int playsIn(PlayFixture& f, const std::string& name, int64_t frame) {
  int n = 0;
  for (const Event& e : f.headless->audio.events())
    n += e.name == name && e.kind == Event::kPlay && e.frame == frame;
  return n;
}

}  // namespace

TEST(Sounds, EverySoundOfTheGameIsThereWithALength) {
  PlayFixture f;
  const Sounds& sd = f.game->sd;
  for (plat::SoundId id :
       {sd.des, sd.thunderhit, sd.click, f.rt->sound("sd_bombbonus"), sd.musicplay}) {
    EXPECT_TRUE(f.headless->audio.loaded(id)) << id;
    EXPECT_GT(f.headless->audio.lengthFrames(id), 0) << id;
  }
  // The screens around the play screen use these by name.
  for (const char* name : {"sd_musicstart", "sd_musiclevel", "sd_menustage", "sd_levelcomplete",
                           "sd_play", "sd_restart", "sd_exit", "sd_pause", "sd_buttomplay"}) {
    const plat::SoundId id = f.rt->sound(name);
    EXPECT_TRUE(f.headless->audio.loaded(id)) << name;
    EXPECT_GT(f.headless->audio.lengthFrames(id), 0) << name;
  }
  // The music loops; the effects are short.
  EXPECT_EQ(f.headless->audio.count("sd_musicplay", Event::kPlay), 1);
  EXPECT_TRUE(f.headless->audio.events().front().loop);
  EXPECT_LT(f.headless->audio.lengthFrames(sd.des), 60);
}

TEST(Sounds, DestructionSoundStartsOnceAndNotAgainWhileItPlays) {
  Board b = quietBoard();
  b[3][1] = b[3][2] = b[3][3] = 6;
  PlayFixture f(1, b);
  ASSERT_TRUE(f.runUntil([&] { return f.g().unitcre == 3; }, 200));
  const int64_t boom = f.rt->frame();
  // Three units went in this frame: one playback.
  EXPECT_EQ(playsIn(f, "sd_des", boom), 1);
  EXPECT_EQ(f.headless->audio.count("sd_des", Event::kPlay), 1);
  // A destruction while it still sounds starts nothing ...
  f.step();
  f.blast(6, 6);
  EXPECT_EQ(f.headless->audio.count("sd_des", Event::kPlay), 1);
  // ... one after it has ended starts it anew.
  const int64_t length = f.headless->audio.lengthFrames(f.game->sd.des);
  f.runTo(f.frame() + length);
  f.blast(6, 0);
  EXPECT_EQ(f.headless->audio.count("sd_des", Event::kPlay), 2);
}

TEST(Sounds, EachLightningPlaysItsThunderEvenInOneFrame) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  f.rt->create<Effectvline>(360, 290);
  f.rt->create<Effecthline>(10, 640);
  EXPECT_EQ(f.headless->audio.count("sd_thunderhit", Event::kPlay), 2);
  for (const Event& e : f.headless->audio.events()) {
    if (e.name == "sd_thunderhit") {
      EXPECT_FALSE(e.loop);
    }
  }
}

TEST(SdlSound, DummyDeviceLoadsTheSoundsAndPlays) {
  testing_support::SdlPlay p(1, quietBoard());
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_TRUE(p.sdl.audio().available());
  p.runTo(2);
  // The play room's set-up started the music.
  EXPECT_TRUE(p.sdl.audio().isPlaying(p.game->sd.musicplay));
  // Every sound of the play screen decodes and sounds.
  const Sounds& sd = p.game->sd;
  for (plat::SoundId id : {sd.des, sd.thunderhit, sd.click, p.rt->sound("sd_bombbonus"),
                           p.rt->sound("sd_pause"),
                           p.rt->sound("sd_buttomplay")}) {
    p.sdl.audio().play(id, false, 0);
    EXPECT_TRUE(p.sdl.audio().isPlaying(id)) << id;
  }
  p.runTo(60);
  EXPECT_EQ(p.g().gamestart, 1);
  EXPECT_EQ(p.rt->count<Unit>(), 49);
}

TEST(SdlSound, WithoutAnAudioDeviceTheGameRunsSilently) {
  testing_support::SdlPlay p(1, quietBoard(), {}, 1, "no-such-audio-driver");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.sdl.audio().available());
  p.runTo(60);
  EXPECT_EQ(p.g().gamestart, 1);
  EXPECT_EQ(p.rt->count<Unit>(), 49);
  EXPECT_FALSE(p.sdl.audio().isPlaying(p.game->sd.musicplay));
  p.sdl.audio().play(p.game->sd.des, false, 0);
  p.sdl.audio().pause(p.game->sd.des);
  EXPECT_FALSE(p.sdl.audio().isPlaying(p.game->sd.des));
}

#pragma once
#include <string>
#include <vector>

#include "platform/adlog.h"
#include "platform/backend.h"
#include "platform/open.h"
#include "platform/recent.h"
#include "platform/runtime.h"

namespace plat {

// Drawing that records the calls of the last drawn frame.
class HeadlessGraphics : public Graphics {
 public:
  struct Call {
    bool part = false;
    SpriteId sprite = kNoSprite;
    int frame = 0;
    double x = 0, y = 0, xscale = 1, yscale = 1, rotation = 0;
    uint32_t tint = 0xFFFFFF;
    double alpha = 1;
    double left = 0, top = 0, width = 0, height = 0;  // part drawings only
  };
  void beginFrame() override;
  void drawSprite(SpriteId s, int frame, double x, double y, double xscale, double yscale,
                  double rotation, uint32_t tint, double alpha) override;
  void drawSpritePart(SpriteId s, int frame, double left, double top, double width, double height,
                      double x, double y, double xscale, double yscale, double rotation,
                      uint32_t tint, double alpha) override;
  void endFrame() override {}
  // Writes a one-pixel PNG: there is no screen to save.
  bool saveScreen(const std::string& path) override;

  const std::vector<Call>& calls() const { return calls_; }
  int64_t framesDrawn() const { return frames_; }

 private:
  std::vector<Call> calls_;
  int64_t frames_ = 0;
};

// Sound that keeps a log and knows, from the WAV headers, how long each
// playback lasts, so "is it playing" can be answered frame by frame.
class HeadlessAudio : public Audio {
 public:
  struct Event {
    int64_t frame;
    std::string name;
    enum Kind { kPlay, kPause } kind;
    bool loop;
  };
  explicit HeadlessAudio(std::string soundDir) : soundDir_(std::move(soundDir)) {}
  SoundId load(const std::string& name) override;
  std::string loadError(SoundId s) const override;
  void play(SoundId s, bool loop, int priority) override;
  void pause(SoundId s) override;
  bool isPlaying(SoundId s) override;
  void frameStarted(int64_t frame) override { frame_ = frame; }

  // The latest sound operations (see RecentLog).
  const std::vector<Event>& events() const { return events_.items(); }
  const RecentLog<Event>& eventLog() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Frames a single playback of the sound lasts (0 when its file is missing).
  int64_t lengthFrames(SoundId s) const { return sounds_[s].frames; }
  bool loaded(SoundId s) const { return sounds_[s].error.empty(); }
  int count(const std::string& name, Event::Kind kind) const;

 private:
  struct Sound {
    std::string name;
    int64_t frames = 0;
    std::string error;
  };
  struct Playback {
    SoundId sound;
    int64_t start;
    bool loop;
    bool paused;
  };
  std::string soundDir_;
  std::vector<Sound> sounds_;
  std::vector<Playback> playing_;
  RecentLog<Event> events_;
  int64_t frame_ = 0;
};

// Everything a headless runtime needs, with files in the given folder.
struct Headless {
  Headless(std::string assetDir, std::string dataDir);
  Services services();
  // Opens as a back end for a game session.
  OpenBackend opener();
  HeadlessGraphics graphics;
  HeadlessAudio audio;
  AdLog ads{true};
  std::string assetDir, dataDir;
  int osType = kOsDesktop;
};

}  // namespace plat

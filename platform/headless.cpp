/*
 * Stands in for a screen and a sound device: drawing calls are recorded, and sound is followed by
 * frame counts instead of being heard. A frame's calls stay readable until the next beginFrame().
 * The audio side takes its time from frameStarted(), so whether a sound plays depends on the frame
 * number last given, not on a clock. Headless owns both and hands them out through services() or
 * opener().
 */
#include "platform/headless.h"

#include "platform/files.h"
#include "platform/wav.h"

#include <cmath>
#include <cstdint>

namespace plat {

void HeadlessGraphics::beginFrame() {
  calls_.clear();
  ++frames_;
}

void HeadlessGraphics::drawSprite(SpriteId s, int frame, double x, double y, double xscale,
                                  double yscale, double rotation, uint32_t tint, double alpha) {
  Call c;
  c.sprite = s;
  c.frame = frame;
  c.x = x;
  c.y = y;
  c.xscale = xscale;
  c.yscale = yscale;
  c.rotation = rotation;
  c.tint = tint;
  c.alpha = alpha;
  calls_.push_back(c);
}

void HeadlessGraphics::drawSpritePart(SpriteId s, int frame, double left, double top, double width,
                                      double height, double x, double y, double xscale,
                                      double yscale, double rotation, uint32_t tint,
                                      double alpha) {
  // The whole-sprite call pushes a record with the shared fields; the part's own are then set on
  // it in place.
  drawSprite(s, frame, x, y, xscale, yscale, rotation, tint, alpha);
  Call& c = calls_.back();
  c.part = true;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
}

bool HeadlessGraphics::saveScreen(const std::string& path) {
  // A valid 1 x 1 opaque black PNG.
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90,
      0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0x60,
      0x60, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x27, 0x34, 0x27, 0x0A, 0x00, 0x00, 0x00,
      0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return !writeReplacing(path, std::string_view(reinterpret_cast<const char*>(kPng), sizeof kPng));
}

SoundId HeadlessAudio::load(const std::string& name) {
  Sound s;
  s.name = name;
  WavInfo info;
  // The length is rounded up to whole frames at 60 a second: 0.51 s is 30.6 frames, so 31. A file
  // that fails to read keeps 0 frames but still gets an id, under which loadError() looks up the
  // reason.
  if (readWavInfo(soundDir_ + "/" + name + ".wav", &info, &s.error))
    s.frames = static_cast<int64_t>(std::ceil(info.seconds() * 60.0));
  sounds_.push_back(s);
  return static_cast<SoundId>(sounds_.size()) - 1;
}

std::string HeadlessAudio::loadError(SoundId s) const {
  if (s < 0 || s >= static_cast<SoundId>(sounds_.size())) return "no such sound";
  return sounds_[s].error;
}

void HeadlessAudio::play(SoundId s, bool loop, int) {
  if (s < 0 || s >= static_cast<SoundId>(sounds_.size())) return;
  events_.push({frame_, sounds_[s].name, Event::kPlay, loop});
  isPlaying(s);  // drops the playbacks that ended, so the list stays short
  playing_.push_back({s, frame_, loop, false});
}

void HeadlessAudio::pause(SoundId s) {
  if (s < 0 || s >= static_cast<SoundId>(sounds_.size())) return;
  events_.push({frame_, sounds_[s].name, Event::kPause, false});
  for (auto& p : playing_)
    if (p.sound == s) p.paused = true;
}

bool HeadlessAudio::isPlaying(SoundId s) {
  // Drop finished and paused playbacks as we go; nothing resumes them.
  bool playing = false;
  size_t out = 0;
  for (auto& p : playing_) {
    // Started at frame 10 with 31 frames, a playback is live through frame 40 and dropped at 41; a
    // loop ends only by pause().
    const bool live = !p.paused && (p.loop || frame_ < p.start + sounds_[p.sound].frames);
    if (!live) continue;
    if (p.sound == s) playing = true;
    // Survivors of every sound, not just s, move down in the same vector; out never passes the
    // element being read.
    playing_[out++] = p;
  }
  playing_.resize(out);
  return playing;
}

int HeadlessAudio::count(const std::string& name, Event::Kind kind) const {
  int n = 0;
  for (const auto& e : events_.items()) n += e.name == name && e.kind == kind;
  return n;
}

// audio is declared before assetDir, so it is built from assets before that string is moved away.
Headless::Headless(std::string assets, std::string data)
    : audio(assets + "/sounds"), assetDir(std::move(assets)), dataDir(std::move(data)) {}

Services Headless::services() {
  return servicesWith(graphics, audio, ads, osType, assetDir, dataDir);
}

OpenBackend Headless::opener() {
  // The lambda holds this, so the Headless must outlive it. services() runs at the call, so an
  // osType set before then counts.
  return [this](const SpriteTable&, Services* out, std::string*) {
    *out = services();
    return true;
  };
}

}  // namespace plat

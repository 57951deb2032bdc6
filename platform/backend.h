#pragma once
#include <cstdint>
#include <string>

#include "platform/assets.h"

namespace plat {

// Drawing. Positions are room pixels (720 x 1280, y downward); rotation in
// degrees counter-clockwise; tint as 0xBBGGRR.
class Graphics {
 public:
  virtual ~Graphics() = default;
  virtual void beginFrame() = 0;
  // A whole frame of a sprite, placed, scaled and turned about its origin.
  // A negative scale mirrors.
  virtual void drawSprite(SpriteId s, int frame, double x, double y, double xscale, double yscale,
                          double rotation, uint32_t tint, double alpha) = 0;
  // A rectangle cut from a frame, placed and turned about its own top-left
  // corner (the sprite's origin plays no part).
  virtual void drawSpritePart(SpriteId s, int frame, double left, double top, double width,
                              double height, double x, double y, double xscale, double yscale,
                              double rotation, uint32_t tint, double alpha) = 0;
  virtual void endFrame() = 0;
  // Saves the last drawn frame as a PNG file. A back end may take the picture
  // at once and finish the file later; finishSaving() waits for every file
  // begun and tells whether all of them were written.
  virtual bool saveScreen(const std::string& path) = 0;
  virtual bool finishSaving() { return true; }
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual SoundId load(const std::string& name) = 0;
  // Why the sound could not be loaded (naming the file and the decoder's
  // message); empty when it loaded.
  virtual std::string loadError(SoundId s) const = 0;
  // Starts a new playback from the beginning.
  virtual void play(SoundId s, bool loop, int priority) = 0;
  // Pauses every playback of the sound.
  virtual void pause(SoundId s) = 0;
  virtual bool isPlaying(SoundId s) = 0;
  // Called by the runtime at the start of every frame.
  virtual void frameStarted(int64_t frame) { (void)frame; }
};

// The first ad network's client: a banner and interstitials, named by
// ad-unit identifiers.
class FirstAdNetwork {
 public:
  virtual ~FirstAdNetwork() = default;
  virtual void start(const std::string& adUnitId) = 0;
  virtual void addBanner(const std::string& adUnitId, int sizeCode) = 0;
  virtual void moveBanner(double x, double y) = 0;
  virtual void loadInterstitial() = 0;
  virtual void showInterstitial() = 0;
};

// The second ad network's client: interstitials for an application
// identifier and signature.
class SecondAdNetwork {
 public:
  virtual ~SecondAdNetwork() = default;
  virtual void start(const std::string& appId, const std::string& appSignature) = 0;
  virtual void cacheInterstitial() = 0;
  virtual void showInterstitial() = 0;
};

// The runtime's own ad display.
class AdDisplay {
 public:
  virtual ~AdDisplay() = default;
  virtual void enable(double x, double y, int mode) = 0;
};

// The operating-system type the game is told; a desktop is "other".
enum OsType : int { kOsOther = 0, kOsDesktop = kOsOther, kOsIos = 3, kOsAndroid = 4 };

}  // namespace plat

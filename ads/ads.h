#pragma once
#include <string>

#include "board/game.h"

// The six advertising identifiers. Their values are settings of the build
// (empty unless given when the game is configured) and are never logged.
struct AdSettings {
  std::string bannerId;             // first network, banner ad unit
  std::string interstitialId;       // first network, interstitial ad unit
  std::string androidAppId, androidAppSignature;  // second network on Android
  std::string iosAppId, iosAppSignature;          // second network on iOS
  // The values this build was configured with.
  static AdSettings fromBuild();
};

// Sets up the first ad network: both ad units, the banner at its place and
// the first interstitial.
class Bannerads : public GameObject {
 public:
  Bannerads();
  int ads_x = 0, ads_y = 0;
  void setupads();
};

// Sets up the second ad network on Android and iOS, and caches its first
// interstitial on every system.
class Interstitialads : public GameObject {
 public:
  Interstitialads();
  void setupads();
};

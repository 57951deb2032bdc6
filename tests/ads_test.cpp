// The set-up ad calls of the start screen, per operating system, and the
// build's advertising settings reaching the clients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/headless_game.h"
#include "tests/support.h"

namespace {

std::vector<std::string> startCalls(int os, const AdSettings& ads) {
  testing_support::TempDir dir;
  SessionOptions o;
  o.entropy = false;
  o.ads = ads;
  HeadlessGame world(testing_support::assetDir(), dir.path(), o, os);
  EXPECT_TRUE(world.ok()) << world.error();
  world.begin();
  return world.backend.ads.calls();
}

TEST(AdSetup, CallsAndTheirOrderPerOperatingSystem) {
  const AdSettings named{"BANNER_ID",  "BANNER_ID2",        "ANDROID_APP_ID", "ANDROID_APP_SIGNATURE",
                         "IOS_APP_ID", "IOS_APP_SIGNATURE"};
  const std::vector<std::string> first = {
      "first.start(BANNER_ID)",   "first.addBanner(BANNER_ID,1)", "first.start(BANNER_ID2)",
      "first.loadInterstitial()", "first.moveBanner(36,1170)"};
  struct Case {
    int os;
    const char* secondStart;  // nullptr: the second network is not started
  };
  const Case cases[] = {
      {plat::kOsAndroid, "second.start(ANDROID_APP_ID,ANDROID_APP_SIGNATURE)"},
      {plat::kOsIos, "second.start(IOS_APP_ID,IOS_APP_SIGNATURE)"},
      {plat::kOsOther, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    std::vector<std::string> want = first;
    if (c.secondStart) want.push_back(c.secondStart);
    want.push_back("second.cacheInterstitial()");
    want.push_back("display.enable(100,1200,0)");  // the start screen's set-up, after both
    EXPECT_EQ(startCalls(c.os, named), want);
  }
}

// Whatever the build was configured with reaches the clients unchanged; CI
// runs this in a build given six made-up values.
TEST(AdSetup, TheBuildsSettingsReachTheClients) {
  const AdSettings built = AdSettings::fromBuild();
  const auto android = startCalls(plat::kOsAndroid, built);
  const auto ios = startCalls(plat::kOsIos, built);
  ASSERT_GE(android.size(), 6u);
  ASSERT_GE(ios.size(), 6u);
  EXPECT_EQ(android[0], "first.start(" + built.bannerId + ")");
  EXPECT_EQ(android[1], "first.addBanner(" + built.bannerId + ",1)");
  EXPECT_EQ(android[2], "first.start(" + built.interstitialId + ")");
  EXPECT_EQ(android[5],
            "second.start(" + built.androidAppId + "," + built.androidAppSignature + ")");
  EXPECT_EQ(ios[5], "second.start(" + built.iosAppId + "," + built.iosAppSignature + ")");
}

}  // namespace

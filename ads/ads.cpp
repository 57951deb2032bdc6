/*
 * Copies the build's ad identifiers into a settings object and starts two ad networks with them.
 * Each of the two game objects binds its setup to the create event and does nothing before it.
 * Both read the settings through the runtime's context, so an AdSettings must be in place there
 * when that event runs.
 */
#include "ads/ads.h"

#include "ads/ad_settings.h"  // generated from the build's settings

AdSettings AdSettings::fromBuild() {
  AdSettings s;
  s.bannerId = MATCH3_BANNER_ID;
  s.interstitialId = MATCH3_BANNER_ID2;
  s.androidAppId = MATCH3_ANDROID_APP_ID;
  s.androidAppSignature = MATCH3_ANDROID_APP_SIGNATURE;
  s.iosAppId = MATCH3_IOS_APP_ID;
  s.iosAppSignature = MATCH3_IOS_APP_SIGNATURE;
  return s;
}

Bannerads::Bannerads() { bind(plat::kCreate, &Bannerads::setupads); }

void Bannerads::setupads() {
  Globals& G = g();
  const AdSettings& ids = rt().context<AdSettings>();
  G.BANNER_ID = ids.bannerId;
  G.BANNER_ID2 = ids.interstitialId;
  plat::FirstAdNetwork& first = rt().firstNetwork();
  first.start(G.BANNER_ID);
  first.addBanner(G.BANNER_ID, 1);
  first.start(G.BANNER_ID2);
  first.loadInterstitial();
  // The banner stands 5 % of the screen's width from the left and 110 px
  // above its bottom, whatever the device's display.
  ads_x = 720;
  ads_y = 1280;
  // Integer arithmetic gives 720 * 5 / 100 = 36 and 1280 - 110 = 1170. The multiplication has to
  // come first, as 5 / 100 alone is 0.
  first.moveBanner(ads_x * 5 / 100, ads_y - 110);
}

Interstitialads::Interstitialads() { bind(plat::kCreate, &Interstitialads::setupads); }

void Interstitialads::setupads() {
  const AdSettings& ids = rt().context<AdSettings>();
  plat::SecondAdNetwork& second = rt().secondNetwork();
  if (rt().osType() == plat::kOsAndroid)
    second.start(ids.androidAppId, ids.androidAppSignature);
  else if (rt().osType() == plat::kOsIos)
    second.start(ids.iosAppId, ids.iosAppSignature);
  second.cacheInterstitial();
}

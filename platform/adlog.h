/*
 * Stands in for both ad networks and the ad display by turning each call into a line of text. The
 * three clients share one log: each holds a pointer back to its AdLog and writes through note(),
 * which drops the text when keeping is off. servicesWith() then hands these clients to a runtime
 * together with a back end's graphics and audio.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/recent.h"
#include "platform/runtime.h"

namespace plat {

// Ad clients for machines without an ad network: every call is taken and
// answered with nothing, and remembered (when asked) so tests can read them,
// written as "first.start(ID)", "second.cacheInterstitial()" and so on.
class AdLog {
 public:
  explicit AdLog(bool keep) : keep_(keep) {}
  // A copy's clients would still point at the original and write into its log, so copying is ruled
  // out.
  AdLog(const AdLog&) = delete;
  AdLog& operator=(const AdLog&) = delete;

  FirstAdNetwork& first() { return first_; }
  SecondAdNetwork& second() { return second_; }
  AdDisplay& display() { return display_; }
  // The latest calls (see RecentLog).
  const std::vector<std::string>& calls() const { return calls_.items(); }
  const RecentLog<std::string>& callLog() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  void note(std::string s) {
    if (keep_) calls_.push(std::move(s));
  }
  // The cast cuts toward zero, so 12.9 is logged as "12" and -0.5 as "0"; tests must expect whole
  // coordinates.
  static std::string num(double v) { return std::to_string(static_cast<long long>(v)); }

  struct First : FirstAdNetwork {
    AdLog* log;
    explicit First(AdLog* l) : log(l) {}
    void start(const std::string& id) override { log->note("first.start(" + id + ")"); }
    void addBanner(const std::string& id, int size) override {
      log->note("first.addBanner(" + id + "," + std::to_string(size) + ")");
    }
    void moveBanner(double x, double y) override {
      log->note("first.moveBanner(" + num(x) + "," + num(y) + ")");
    }
    void loadInterstitial() override { log->note("first.loadInterstitial()"); }
    void showInterstitial() override { log->note("first.showInterstitial()"); }
  };
  struct Second : SecondAdNetwork {
    AdLog* log;
    explicit Second(AdLog* l) : log(l) {}
    void start(const std::string& app, const std::string& sig) override {
      log->note("second.start(" + app + "," + sig + ")");
    }
    void cacheInterstitial() override { log->note("second.cacheInterstitial()"); }
    void showInterstitial() override { log->note("second.showInterstitial()"); }
  };
  struct Display : AdDisplay {
    AdLog* log;
    explicit Display(AdLog* l) : log(l) {}
    void enable(double x, double y, int mode) override {
      log->note("display.enable(" + num(x) + "," + num(y) + "," + std::to_string(mode) + ")");
    }
  };

  bool keep_;
  RecentLog<std::string> calls_;
  // The clients receive this while the AdLog is still being constructed, which works because they
  // just store the pointer. keep_ and calls_ are declared earlier and so already exist.
  First first_{this};
  Second second_{this};
  Display display_{this};
};

// The services of a back end whose ads go to an AdLog.
inline Services servicesWith(Graphics& graphics, Audio& audio, AdLog& ads, int osType,
                             std::string assetDir, std::string dataDir) {
  // Services gets plain pointers here and owns none of these objects, so graphics, audio and ads
  // must outlive whatever uses the result.
  Services s;
  s.graphics = &graphics;
  s.audio = &audio;
  s.firstNetwork = &ads.first();
  s.secondNetwork = &ads.second();
  s.adDisplay = &ads.display();
  s.osType = osType;
  s.assetDir = std::move(assetDir);
  s.dataDir = std::move(dataDir);
  return s;
}

}  // namespace plat

// AdsController: keeps one rewarded advert loaded, shows it on request and passes its reports on.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/services/ads.h"

namespace qm {

// How a screen's controller takes the two reports. The controller is found by its class name when
// a report arrives, so a screen that has gone since the advert started is never called.
struct AdReportTarget {
  std::function<void(Component&)> earned;
  std::function<void(Component&)> closed;
  // Whether the screen counts as open; by default, its element is active.
  std::function<bool(Component&)> isOpen;
};

class AdsController : public Component {
 public:
  static constexpr const char* kCrossWindow = "CrossWindowHandler";
  static constexpr const char* kResultsWindow = "HardcoreLevelCompleted";

  const char* className() const override { return "AdsController"; }
  Json inspect() const override;
  void awake() override;
  void update() override;
  void onDestroy() override;

  static AdsController* find(const Engine& engine);

  // True only while an advert is really on the screen; otherwise a new advert is requested.
  bool ShowRewarded(bool isUnlockHardcore);
  // The same, and the two reports also go to the asking screen (a live controller of that class).
  bool ShowRewarded(bool isUnlockHardcore, const std::string& askerClass);

  void RequestRewarded();
  void RewardedCallback();

  // Screens register how they take reports, once per class name (again replaces).
  void registerReportTarget(const std::string& className, AdReportTarget target);

  AdService* service() const { return service_.get(); }

  std::shared_ptr<RewardedAd> rewarded;
  bool isUnlockHardcore = false;
  bool callbackCalled = false;

 private:
  void earnedHandler();
  void passOn(bool earned);
  void deliverTo(const std::string& className, bool earned);

  std::unique_ptr<AdService> service_;
  std::string askerClass_;
  std::map<std::string, AdReportTarget> targets_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A screen's controller takes the two reports in two of its own member functions; nothing happens
// where no advert controller lives.
template <class Screen>
void takeAdvertReports(const Engine& engine, const std::string& className, void (Screen::*earned)(),
                       void (Screen::*closed)()) {
  AdsController* ads = AdsController::find(engine);
  if (!ads) return;
  AdReportTarget target;
  target.earned = [earned](Component& c) { (static_cast<Screen&>(c).*earned)(); };
  target.closed = [closed](Component& c) { (static_cast<Screen&>(c).*closed)(); };
  ads->registerReportTarget(className, std::move(target));
}

}  // namespace qm

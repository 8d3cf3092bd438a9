// AdsController: the rewarded advert cycle and where its reports go.
#include "services/ads_controller.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

AdsController* AdsController::find(const Engine& engine) { return engine.findComponent<AdsController>(); }

void AdsController::awake() {
  if (!engine().keepSingleInstance(*this)) return;
  service_ = makeAdService(engine());
  if (!service_->available()) return;
  service_->initialize();
  RequestRewarded();
}

void AdsController::onDestroy() {
  alive_.reset();
  rewarded.reset();
}

void AdsController::RequestRewarded() {
  if (!service_ || !service_->available()) return;
  rewarded = service_->createRewarded(engine().settings().rewardedAdUnitId);
  if (!rewarded) return;
  std::weak_ptr<bool> alive = alive_;
  // Closed only raises the flag: the handling and the next request run in this controller's frame.
  rewarded->onClosed = [this, alive] {
    if (alive.lock()) callbackCalled = true;
  };
  rewarded->onEarned = [this, alive] {
    if (alive.lock()) earnedHandler();
  };
  rewarded->load();
}

void AdsController::earnedHandler() { passOn(true); }

void AdsController::update() {
  if (!callbackCalled) return;
  callbackCalled = false;
  RewardedCallback();
}

void AdsController::RewardedCallback() {
  passOn(false);
  RequestRewarded();
}

bool AdsController::ShowRewarded(bool unlockHardcore) { return ShowRewarded(unlockHardcore, std::string()); }

bool AdsController::ShowRewarded(bool unlockHardcore, const std::string& askerClass) {
  isUnlockHardcore = unlockHardcore;
  askerClass_ = askerClass;
  if (service_ && service_->available()) {
    if (rewarded && rewarded->isLoaded() && rewarded->show()) return true;
    RequestRewarded();
    return false;
  }
  // Without an advertising service the reward is given as if the advert had been watched to the
  // end; nothing was shown, so the answer is false for every caller.
  passOn(true);
  passOn(false);
  return false;
}

void AdsController::registerReportTarget(const std::string& className, AdReportTarget target) {
  targets_[className] = std::move(target);
}

void AdsController::passOn(bool earned) {
  std::string deliveredTo;
  if (isUnlockHardcore) {
    // The cross window when it is open, otherwise the results window.
    for (const char* window : {kCrossWindow, kResultsWindow}) {
      Component* c = engine().findComponentByClass(window);
      auto t = targets_.find(window);
      if (!c || t == targets_.end()) continue;
      bool open = t->second.isOpen ? t->second.isOpen(*c) : c->element().activeInHierarchy();
      if (!open) continue;
      deliverTo(window, earned);
      deliveredTo = window;
      break;
    }
  }
  if (!askerClass_.empty() && askerClass_ != deliveredTo) deliverTo(askerClass_, earned);
}

void AdsController::deliverTo(const std::string& className, bool earned) {
  Component* c = engine().findComponentByClass(className);
  auto t = targets_.find(className);
  if (!c || t == targets_.end()) return;
  auto& fn = earned ? t->second.earned : t->second.closed;
  if (fn) fn(*c);
}

Json AdsController::inspect() const {
  return Json{{"provider", service_ ? service_->providerName() : "none"},
              {"isUnlockHardcore", isUnlockHardcore},
              {"callbackCalled", callbackCalled},
              {"loaded", rewarded && rewarded->isLoaded()},
              {"showing", rewarded && rewarded->isShowing()},
              {"advertsCreated", service_ ? service_->advertsCreated() : 0}};
}

}  // namespace qm

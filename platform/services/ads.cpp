// The advert providers: none, and the local rewarded advert with its full-screen countdown card.
#include "platform/services/ads.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/service_ui.h"

namespace qm {
namespace {

class NoAdService final : public AdService {
 public:
  bool available() const override { return false; }
  const char* providerName() const override { return "none"; }
  void initialize() override {}
  // There is no advert to hand out, so callers must cope with null.
  std::shared_ptr<RewardedAd> createRewarded(const std::string&) override { return nullptr; }
  int advertsCreated() const override { return 0; }
};

class LocalRewardedAd;

// Counts down on unscaled time, so a paused game (time scale 0) still runs its advert.
class RewardedAdCard final : public Component {
 public:
  // The card shares ownership of its advert, so the advert outlives a caller that drops it while
  // the card is up.
  RewardedAdCard(std::shared_ptr<LocalRewardedAd> ad, double shownAt) : ad_(std::move(ad)), shownAt_(shownAt) {}
  const char* className() const override { return "RewardedAdCard"; }
  Json inspect() const override { return Json{{"remainingSec", remaining()}}; }
  void update() override;
  void close(bool watched);
  // Worked out from the clock at each call instead of being counted down: shown at 10.0, it gives
  // 2.5 at 12.5 and stays at 0 from 15.0 on.
  double remaining() const { return std::max(0.0, kLocalAdCountdownSec - (engine().unscaledTime() - shownAt_)); }

 private:
  std::shared_ptr<LocalRewardedAd> ad_;
  double shownAt_;
  // Set by the first close, so a tap on the button and the end of the countdown cannot both
  // report.
  bool finished_ = false;
};

// Goes from loading to loaded by the clock alone, then to used once shown. It must be held by a
// shared_ptr, since show() and finished() call shared_from_this().
class LocalRewardedAd final : public RewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
 public:
  LocalRewardedAd(Engine& engine, std::string unitId) : engine_(engine), unitId_(std::move(unitId)) {}
  void load() override {
    // Calling this again restarts the load time, but does not make a used advert showable again.
    loading_ = true;
    loadStartedAt_ = engine_.unscaledTime();
  }
  bool isLoaded() const override {
    // Loading started at 20.0 is complete from 21.0 on; the small tolerance absorbs rounding in
    // the subtraction.
    return loading_ && !used_ && engine_.unscaledTime() - loadStartedAt_ >= kLocalAdLoadSec - 1e-9;
  }
  bool show() override;
  bool isShowing() const override { return showing_; }
  // The card closed: the reports go out at the start of the next frame, as an SDK's callbacks would.
  void finished(bool watched) {
    showing_ = false;
    auto self = shared_from_this();
    // The lambda holds the advert alive until the reports are out. The handlers are looked up when
    // it runs, so one replaced before then is the one called, and the reward is reported ahead of
    // the closing.
    PlatformServices::of(engine_).runNextFrame([self, watched] {
      if (watched && self->onEarned) self->onEarned();
      if (self->onClosed) self->onClosed();
    });
  }

 private:
  Engine& engine_;
  std::string unitId_;
  bool loading_ = false, used_ = false, showing_ = false;
  double loadStartedAt_ = 0;
};

bool anyCardShowing(Engine& engine) { return engine.findComponent<RewardedAdCard>() != nullptr; }

bool LocalRewardedAd::show() {
  // A refusal leaves the advert unused, so show() can be tried again once it has loaded or the
  // other card has gone.
  if (!isLoaded() || anyCardShowing(engine_)) return false;
  used_ = true;
  showing_ = true;
  Element& layer = addFullScreenLayer(engine_, "RewardedAdCard", look::kInk);
  auto& card = layer.addComponent<RewardedAdCard>(shared_from_this(), engine_.unscaledTime());
  Element& box = addContentBox(layer);
  const float w = kContentWidth, h = kContentHeight;
  addLabel(box, "AdTitle", "Rewarded advert", {0, 0.3f * h, 0}, {w * 0.9f, 140}, 96, Color{1, 1, 1, 1});
  Element& art = addPanel(box, "AdArt", {0, 0.06f * h, 0}, {w * 0.9f, 0.3f * h}, look::kAccent, 48);
  addLabel(art, "AdArtText", "Quillmoor", {0, 60, 0}, {w * 0.8f, 160}, 96, Color{1, 1, 1, 1});
  addLabel(art, "AdUnit", unitId_, {0, -120, 0}, {w * 0.8f, 80}, 32, Color{1, 1, 1, 0.8f}, false);
  addLabel(box, "Countdown", "5", {0, -0.2f * h, 0}, {400, 260}, 200, look::kGold);
  addLabel(box, "AdHint", "Watch to the end to earn your reward", {0, -0.3f * h, 0}, {w * 0.9f, 80}, 40,
           Color{1, 1, 1, 1}, false);
  // Closing by hand reports no reward, however little time was left.
  Element& closeButton = addButton(box, "CloseButton", "\u2715", {w / 2 - 48 - 60, h / 2 - 48 - 60, 0}, {120, 120},
                                   look::kLocked, Color{1, 1, 1, 1}, [&card] { card.close(false); });
  // Half the button's 120 side, which makes it round.
  closeButton.cornerRadius = 60;
  return true;
}

void RewardedAdCard::update() {
  if (finished_) return;
  if (Element* label = element().findInChildren("Countdown"))
    label->setText(std::to_string(static_cast<int>(std::ceil(remaining() - 1e-9))));
  if (remaining() <= 1e-9) close(true);
}

void RewardedAdCard::close(bool watched) {
  if (finished_) return;
  finished_ = true;
  element().destroy();
  ad_->finished(watched);
}

class LocalAdService final : public AdService {
 public:
  explicit LocalAdService(Engine& engine) : engine_(engine) {}
  bool available() const override { return true; }
  const char* providerName() const override { return "local"; }
  void initialize() override { logLine("Adverts: local rewarded-advert provider"); }
  std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) override {
    // Counts the adverts handed out, whether or not they are later loaded or shown.
    ++created_;
    return std::make_shared<LocalRewardedAd>(engine_, unitId);
  }
  int advertsCreated() const override { return created_; }

 private:
  Engine& engine_;
  int created_ = 0;
};

}  // namespace

// The provider is picked once, here; an unknown name still yields a working service that offers no
// adverts, so the caller gets a non-null pointer.
std::unique_ptr<AdService> makeAdService(Engine& engine) {
  const std::string& provider = engine.settings().adProvider;
  if (provider == "local") return std::make_unique<LocalAdService>(engine);
  if (provider != "none") logLine("Adverts: unknown adProvider \"" + provider + "\"; adverts are off");
  return std::make_unique<NoAdService>();
}

}  // namespace qm

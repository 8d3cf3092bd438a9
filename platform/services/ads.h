// The advertising service: rewarded adverts, with two providers — none (a build without adverts)
// and a local provider that shows a countdown card, chosen by the settings' "adProvider".
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace qm {

class Engine;

// One rewarded advert: created for a unit id, loaded with an empty request, shown once.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  // True when the advert is now on the screen.
  virtual bool show() = 0;
  virtual bool isShowing() const = 0;

  // The two reports. They arrive from outside the frame loop, at the start of a frame.
  std::function<void()> onEarned;
  std::function<void()> onClosed;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // False for a build without an advertising service.
  virtual bool available() const = 0;
  virtual const char* providerName() const = 0;
  virtual void initialize() = 0;
  virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;
  // Adverts created so far (each request creates one).
  virtual int advertsCreated() const = 0;
};

// From the settings: "local" gives the local provider; "none" or anything else gives none (an
// unknown name with one log line).
std::unique_ptr<AdService> makeAdService(Engine& engine);

// The local provider's timings.
inline constexpr double kLocalAdLoadSec = 1.0;
inline constexpr double kLocalAdCountdownSec = 5.0;

}  // namespace qm

// Tells the player, once a run, that progress cannot be saved and why, and keeps retrying the save.
#pragma once
#include "platform/component.h"

namespace qm {

class Engine;

// Lives on the persistent root, so it watches the store on every screen. A failed save keeps its
// values pending in the store (nothing saved before is touched); this retries them every
// kRetryIntervalSec until a save succeeds, and shows its card for kShowSec the first time.
class SaveFailureNotice : public Component {
 public:
  static constexpr double kRetryIntervalSec = 5;
  static constexpr double kShowSec = 6;

  const char* className() const override { return "SaveFailureNotice"; }
  Json inspect() const override;
  void update() override;

  static void install(Engine& engine);
  // The player's words for a store failure text.
  static std::string reasonText(const std::string& failure);

 private:
  void show(const std::string& failure);
  bool shown_ = false;
  double nextRetryAt_ = 0;
  double hideAt_ = 0;
};

}  // namespace qm

// SeasonsScreenHandler: the seasons screen — the player's stars and coins, opening a playable season,
// and the way back to the menu.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class Element;

class SeasonsScreenHandler : public Component {
 public:
  const char* className() const override { return "SeasonsScreenHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void OnClickSeason(const std::string& seasonId);
  void ReturnToMainMenu();

  Element* starsText = nullptr;
  Element* coinsText = nullptr;
};

}  // namespace qm

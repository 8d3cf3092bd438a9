// A season's row in the random play settings window: how many of its pictures random play can draw,
// and its switch (tick, cross, or the lock while the season has nothing to offer).
#pragma once
#include <string>

#include "packs/random_row_switch.h"

namespace qm {

class Element;

class ZenRandomSeasonHandler : public RandomRowSwitch {
 public:
  const char* className() const override { return "ZenRandomSeasonHandler"; }
  Json inspect() const override;
  void onEnable() override { showRow(); }

  void OnPressSeason();

  std::string seasonId = "1";
  Element* lockIcon = nullptr;
  Element* seasonTitleText = nullptr;
  Element* unlockedLevelsText = nullptr;

 private:
  void showRow();
};

}  // namespace qm

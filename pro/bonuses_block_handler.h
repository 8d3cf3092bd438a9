// The stock of bonuses: three buttons with their stored counts; one stock bonus per opening of the
// level screen, and an empty stock refills to three when pressed.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class Element;

class BonusesBlockHandler : public Component {
 public:
  const char* className() const override { return "BonusesBlockHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void SetupButtons();
  // title: "compass", "resize" or "freeze"
  void UseBonus(const std::string& title);
  void OnPressEmptyBonus(const std::string& title);
  // Nothing calls it: one stock bonus per opening of the screen.
  void ResetBonusTaken() { bonusTaken = false; }

  Element* CompassLogo = nullptr;
  Element* ResizeLogo = nullptr;
  Element* FreezeLogo = nullptr;
  Element* CompassCount = nullptr;
  Element* ResizeCount = nullptr;
  Element* FreezeCount = nullptr;
  std::string FreezeSound = "DropPickSound", ExpandSound = "DropBoxSound", CompassSound = "ArcadeStarSound";
  Element* BonusFlashImage = nullptr;
  bool bonusTaken = false;

 private:
  Sequence flash();
};

}  // namespace qm

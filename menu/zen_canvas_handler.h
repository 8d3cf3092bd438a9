// The zen panel of the main menu: shows the current shape, opens its two information screens, and
// carries the fast-play switch of classic play.
#pragma once
#include "platform/component.h"
#include "platform/ui_kit_switch.h"

namespace qm {

class Element;

class ZenCanvasHandler : public Component {
 public:
  const char* className() const override { return "ZenCanvasHandler"; }
  Json inspect() const override;
  void onEnable() override;

  void OpenInfoScreen();
  void CloseInfoScreen();
  void OpenShapesInfoScreen();
  void CloseShapesInfoScreen();
  void OnFastPlayPress();

  Element* currentMask = nullptr;
  Element* InfoScreen = nullptr;
  Element* ShapesInfoScreen = nullptr;
  Element* ZenMaskSlider = nullptr;
  Element* ZenFactorText = nullptr;
  Element* FastPlaySwitch = nullptr;
  ui::SwitchLook switchLook;
};

}  // namespace qm

// The pro options panel: time and size toggles, of which one always stays on.
#pragma once
#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class HardcoreSettingsPanelHandler : public Component {
 public:
  const char* className() const override { return "HardcoreSettingsPanelHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void OnPressTime();
  void OnPressSize();

  Element* timeImage = nullptr;
  Element* sizeImage = nullptr;
  Element* plusImage = nullptr;
  SpritePtr activeTimeSprite, inactiveTimeSprite, activeSizeSprite, inactiveSizeSprite;

 private:
  void refresh();
  void toggle(bool& option, bool other);
};

}  // namespace qm

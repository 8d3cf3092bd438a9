// HardcoreSettingsPanelHandler: the options live in the global state for the run of the game.
#include "pro/hardcore_settings_panel_handler.h"

#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"

namespace qm {

namespace {
// Shows the pro time and size options as switches and changes them on a press. The values are the
// shared StaticFields flags, so the panel keeps no copy and refresh redraws from them on enabling
// and after each press. Both buttons go through toggle, which hands the pressed option and its
// partner to toggleOption and stores the answer unless it is refused. A picture that cannot be
// loaded gives a null sprite here, which refresh tolerates.
SpritePtr uiSprite(Engine& e, const char* name) {
  TexturePtr t = e.images().asset(std::string("UI/") + name);
  return t ? Sprite::whole(t, name) : nullptr;
}
}  // namespace

void HardcoreSettingsPanelHandler::awake() {
  Element& root = element();
  findElements({{&timeImage, "TimeImage"}, {&sizeImage, "SizeImage"}, {&plusImage, "PlusImage"}}, &root);
  Engine& e = engine();
  // Loaded only where no sprite is set yet, so one assigned before awake is kept.
  if (!activeTimeSprite) activeTimeSprite = uiSprite(e, "switch_on");
  if (!inactiveTimeSprite) inactiveTimeSprite = uiSprite(e, "switch_off");
  if (!activeSizeSprite) activeSizeSprite = uiSprite(e, "switch_on");
  if (!inactiveSizeSprite) inactiveSizeSprite = uiSprite(e, "switch_off");
  if (Element* b = root.findInChildren("TimeButton")) b->onClick = [this] { OnPressTime(); };
  if (Element* b = root.findInChildren("SizeButton")) b->onClick = [this] { OnPressSize(); };
}

void HardcoreSettingsPanelHandler::onEnable() { refresh(); }

Json HardcoreSettingsPanelHandler::inspect() const {
  return Json{{"hardcoreTimeEnabled", StaticFields::hardcoreTimeEnabled},
              {"hardcoreSizeEnabled", StaticFields::hardcoreSizeEnabled},
              {"plusImage", shown(plusImage)}};
}

void HardcoreSettingsPanelHandler::refresh() {
  auto look = [](Element* img, bool on, const SpritePtr& a, const SpritePtr& i) {
    // Without a sprite for the wanted state the image keeps the one it has.
    if (img && (on ? a : i)) img->setSprite(on ? a : i);
  };
  look(timeImage, StaticFields::hardcoreTimeEnabled, activeTimeSprite, inactiveTimeSprite);
  look(sizeImage, StaticFields::hardcoreSizeEnabled, activeSizeSprite, inactiveSizeSprite);
  show(plusImage, StaticFields::hardcoreTimeEnabled && StaticFields::hardcoreSizeEnabled);
}

void HardcoreSettingsPanelHandler::OnPressTime() {
  toggle(StaticFields::hardcoreTimeEnabled, StaticFields::hardcoreSizeEnabled);
}

void HardcoreSettingsPanelHandler::OnPressSize() {
  toggle(StaticFields::hardcoreSizeEnabled, StaticFields::hardcoreTimeEnabled);
}

// option is a reference to the global flag, so assigning it changes the setting itself; other is
// only read. A refusal leaves the flag alone and answers with its own vibration.
void HardcoreSettingsPanelHandler::toggle(bool& option, bool other) {
  OptionToggle t = toggleOption(option, other);
  if (t.refused) {
    vibrateRefusal(engine());
  } else {
    option = t.value;
    vibrateLight(engine());
  }
  refresh();
}

}  // namespace qm

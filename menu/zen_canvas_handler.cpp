// ZenCanvasHandler: the panel shows the live shape each time it opens.
#include "menu/zen_canvas_handler.h"

#include "classic/change_shape_window_handler.h"
#include "feedback/player_switches.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

void ZenCanvasHandler::onEnable() {
  if (StaticFields::CurrentMask) showShapePreview(currentMask, ZenMaskSlider, ZenFactorText, StaticFields::CurrentMask);
  if (FastPlaySwitch)
    FastPlaySwitch->setSprite(playerSwitchShownOn(engine().store(), PlayerSwitch::FastMode) ? activeSwitchSprite
                                                                                            : inactiveSwitchSprite);
}

void ZenCanvasHandler::toggle(Element* screen, bool on) {
  vibrateLight(engine());
  if (screen) screen->setActive(on);
}

void ZenCanvasHandler::OpenInfoScreen() { toggle(InfoScreen, true); }
void ZenCanvasHandler::CloseInfoScreen() { toggle(InfoScreen, false); }
void ZenCanvasHandler::OpenShapesInfoScreen() { toggle(ShapesInfoScreen, true); }
void ZenCanvasHandler::CloseShapesInfoScreen() { toggle(ShapesInfoScreen, false); }

void ZenCanvasHandler::OnFastPlayPress() {
  Engine& e = engine();
  vibrateLight(e);
  bool on = flipPlayerSwitch(e, PlayerSwitch::FastMode, {});
  if (FastPlaySwitch) FastPlaySwitch->setSprite(on ? activeSwitchSprite : inactiveSwitchSprite);
}

Json ZenCanvasHandler::inspect() const {
  return Json{{"currentMask", currentMask && currentMask->sprite() ? Json(currentMask->sprite()->name) : Json()},
              {"fastModeOn", StaticFields::fastModeOn},
              {"InfoScreen", InfoScreen && InfoScreen->activeSelf()},
              {"ShapesInfoScreen", ShapesInfoScreen && ShapesInfoScreen->activeSelf()}};
}

}  // namespace qm

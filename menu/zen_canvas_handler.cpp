// ZenCanvasHandler: the panel shows the live shape each time it opens.
#include "menu/zen_canvas_handler.h"

#include "classic/change_shape_window_handler.h"
#include "feedback/player_switches.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

// Fills in the zen panel and handles its presses. Each time the panel is enabled, the shape
// preview is redrawn if StaticFields holds a current mask, and the fast-play switch is drawn from
// the store. A press flips that stored switch, while the open and close handlers only vibrate and
// show or hide their screen.
void ZenCanvasHandler::onEnable() {
  if (StaticFields::CurrentMask) showShapePreview(currentMask, ZenMaskSlider, ZenFactorText, StaticFields::CurrentMask);
  switchLook.show(FastPlaySwitch, playerSwitchShownOn(engine().store(), PlayerSwitch::FastMode));
}

void ZenCanvasHandler::OpenInfoScreen() { vibrateAndShow(engine(), InfoScreen, true); }
void ZenCanvasHandler::CloseInfoScreen() { vibrateAndShow(engine(), InfoScreen, false); }
void ZenCanvasHandler::OpenShapesInfoScreen() { vibrateAndShow(engine(), ShapesInfoScreen, true); }
void ZenCanvasHandler::CloseShapesInfoScreen() { vibrateAndShow(engine(), ShapesInfoScreen, false); }

void ZenCanvasHandler::OnFastPlayPress() {
  Engine& e = engine();
  vibrateLight(e);
  // The look is drawn from what the flip returns, so the store is not read again here.
  switchLook.show(FastPlaySwitch, flipPlayerSwitch(e, PlayerSwitch::FastMode, {}));
}

Json ZenCanvasHandler::inspect() const {
  return Json{{"currentMask", currentMask && currentMask->sprite() ? Json(currentMask->sprite()->name) : Json()},
              {"fastModeOn", StaticFields::fastModeOn},
              {"InfoScreen", isShown(InfoScreen)},
              {"ShapesInfoScreen", isShown(ShapesInfoScreen)}};
}

}  // namespace qm

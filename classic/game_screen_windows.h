// The classic screen's windows and the controls that open them: pause with its switches, the shape
// window, the well-done panel, the bonus window, the daily window, the unlock windows, and the
// small score bar of fast play.
#pragma once
#include "platform/math.h"

namespace qm {

class Element;
struct ScreenBuilder;

void addGameScreenWindows(const ScreenBuilder& b, Element& canvas);
// The pause button and the favourite marks on the heads-up bar.
void addHudControls(const ScreenBuilder& b, Element& hud, float barY);

}  // namespace qm

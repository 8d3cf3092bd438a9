// The classic screen's windows and the controls that open them: pause with its switches, the shape
// window, the well-done panel, the bonus window, the daily window, the unlock windows, and the
// small score bar of fast play.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"

namespace qm {

class Element;
struct ScreenBuilder;

void addGameScreenWindows(const ScreenBuilder& b, Element& canvas);
// The pause button and the favourite marks on the heads-up bar.
void addHudControls(const ScreenBuilder& b, Element& hud, float barY);

// The new legendary picture window, as the classic screen and the classic menu both show it.
struct LegendaryWindow {
  Element* window = nullptr;
  Element* panel = nullptr;        // "newLegendaryPanel"
  Element* image = nullptr;        // "newLegendaryImage"
  Element* allUnlocked = nullptr;  // "AllUnlockedLabel"
};
LegendaryWindow buildLegendaryWindow(const ScreenBuilder& b, Element& parent, const std::string& name,
                                     const std::string& closeName, std::function<void()> onClose);

}  // namespace qm

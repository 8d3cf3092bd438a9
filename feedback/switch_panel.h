// The one switch panel of the pause windows: a row per switch, its name on the left and the toggle
// on the right, run by a PauseScreenHandler on the panel.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"

namespace qm {

class Element;
class PauseScreenHandler;
struct ScreenBuilder;

struct SwitchPanelOptions {
  bool arrowHint = true;  // the adventure arrow hint's row
  bool clock = false;     // the screen has a pro clock that sound pauses too
};

inline constexpr float kSwitchRowHeight = 112;
float switchPanelHeight(SwitchPanelOptions options);

// The panel "SwitchPanel" centred at `at` in `card`, `width` wide. The toggles are the elements
// "SoundButtonSwitch", "VibrateButtonSwitch", "ParallaxButtonSwitch" and "ArrowHintButtonSwitch".
// One row at height `y` of `parent`, `width` wide: the caption on the left, the toggle "NAME" on the
// right; the whole row takes the press. Returns the toggle.
Element& addSwitchRow(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& caption,
                      float width, float y, std::function<void()> onPress);

PauseScreenHandler& addSwitchPanel(const ScreenBuilder& b, Element& card, Vec3 at, float width,
                                   SwitchPanelOptions options = {});

}  // namespace qm

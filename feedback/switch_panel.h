// The one switch panel of the pause windows: a row per switch, its name on the left and the toggle
// on the right, run by a PauseScreenHandler on the panel.
#pragma once
#include <functional>
#include <span>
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

// A switch of a controller: its toggle's name, the caption, what a press calls and the field that
// keeps the toggle.
template <class Handler>
struct SwitchRowOf {
  const char* name;
  const char* caption;
  void (Handler::*press)();
  Element* Handler::*field;
};

// The rows top down from the centre height `y`, one under the other; each toggle goes to its field.
template <class Handler>
void addSwitchRows(const ScreenBuilder& b, Element& parent, Handler& handler, std::span<const SwitchRowOf<Handler>> rows,
                   float width, float y) {
  Handler* h = &handler;
  for (const SwitchRowOf<Handler>& row : rows) {
    auto press = row.press;
    handler.*(row.field) = &addSwitchRow(b, parent, row.name, row.caption, width, y, [h, press] { (h->*press)(); });
    y -= kSwitchRowHeight;
  }
}

PauseScreenHandler& addSwitchPanel(const ScreenBuilder& b, Element& card, Vec3 at, float width,
                                   SwitchPanelOptions options = {});

}  // namespace qm

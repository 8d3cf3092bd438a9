// The switch panel: rows laid out from the top; the handler is attached last so it finds its toggles.
#include "feedback/switch_panel.h"

#include "feedback/pause_screen_handler.h"
#include "feedback/screen_builder.h"
#include "feedback/spring_button.h"

namespace qm {

float switchPanelHeight(SwitchPanelOptions options) { return kSwitchRowHeight * (options.arrowHint ? 4 : 3); }

Element& addSwitchRow(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& caption,
                      float width, float y, std::function<void()> onPress) {
  const Vec2 toggle{168, 84};
  Element& line = b.node(parent, name + "Row", {width, kSwitchRowHeight}, {0, y, 0});
  b.leftLabel(line, name + "Caption", caption, look::kLabel, {width - toggle.x - 24, kSwitchRowHeight - 16},
              {-toggle.x / 2 - 12, 0, 0}, look::kInk, false);
  // The whole row takes the press, so the caption is a target as well as the toggle.
  line.raycastTarget = true;
  line.onClick = std::move(onPress);
  // A holder of its own, so the spring press shrinks the toggle and not the row.
  Element& holder = b.node(line, name + "Holder", toggle, {width / 2 - toggle.x / 2, 0, 0});
  Element& image = b.image(holder, name, "switch_off", toggle);
  image.raycastTarget = true;
  image.onClick = line.onClick;
  image.addComponent<SpringButton>();
  return image;
}

PauseScreenHandler& addSwitchPanel(const ScreenBuilder& b, Element& card, Vec3 at, float width,
                                   SwitchPanelOptions options) {
  const float height = switchPanelHeight(options);
  Element& panel = b.node(card, "SwitchPanel", {width, height}, at);
  auto& handler = panel.addComponent<PauseScreenHandler>();
  handler.hasClock = options.clock;
  handler.switchLook = b.switchLook();

  // The arrow hint's row is the last, so a panel without it shows the first three.
  const SwitchRowOf<PauseScreenHandler> rows[] = {
      {"SoundButtonSwitch", "Sound", &PauseScreenHandler::OnSoundPress, &PauseScreenHandler::SoundButtonSwitch},
      {"VibrateButtonSwitch", "Vibration", &PauseScreenHandler::OnVibratePress, &PauseScreenHandler::VibrateButtonSwitch},
      {"ParallaxButtonSwitch", "Background drift", &PauseScreenHandler::OnParallaxPress,
       &PauseScreenHandler::ParallaxButtonSwitch},
      {"ArrowHintButtonSwitch", "Arrow hint", &PauseScreenHandler::OnArrowHintPress,
       &PauseScreenHandler::ArrowHintButtonSwitch},
  };
  addSwitchRows<PauseScreenHandler>(b, panel, handler, std::span(rows).first(options.arrowHint ? 4 : 3), width,
                                    height / 2 - kSwitchRowHeight / 2);
  return handler;
}

}  // namespace qm

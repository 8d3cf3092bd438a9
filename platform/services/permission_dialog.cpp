// The notification permission dialog.
#include "platform/services/permission_dialog.h"

#include <memory>

#include "platform/engine.h"
#include "platform/services/service_ui.h"

namespace qm {

// Builds a dimmed full-screen layer with a card, two texts and two buttons, and returns the layer.
// Both buttons share one answer function, which closes the layer and then reports the choice.
Element& openPermissionDialog(Engine& engine, std::function<void(bool)> onAnswer) {
  Element& layer = addFullScreenLayer(engine, "PushPermissionDialog", Color{0, 0, 0, 0.5f});
  float width = kContentWidth * 0.9f;
  Element& card = addPanel(addContentBox(layer), "Card", {}, {width, 720}, look::kCard, 48);
  addLabel(card, "Title", "Allow notifications?", {0, 230, 0}, {width - 96, 120}, 56, look::kInk);
  addLabel(card, "Body", "Quillmoor would like to tell you when a daily gift is waiting.", {0, 80, 0},
           {width - 96, 160}, 40, look::kInk, false);
  // Shared so that whichever button is pressed first answers, and only once.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
  Element* self = &layer;
  auto choose = [answer, self](bool accepted) {
    if (!*answer) return;
    // The callback is moved to a local before destroy(), so it doesn't depend on the buttons'
    // closures, and a second press finds it empty.
    auto fn = std::exchange(*answer, nullptr);
    self->destroy();
    fn(accepted);
  };
  // On a card 900 wide each button is 378 wide and sits 213 off centre, leaving a gap of 48.
  Vec2 button{(width - 96 - 48) / 2, 144};
  addButton(card, "DenyButton", "Don't Allow", {-(button.x + 48) / 2, -200, 0}, button, look::kLocked,
            Color{1, 1, 1, 1}, [choose] { choose(false); });
  addButton(card, "AllowButton", "Allow", {(button.x + 48) / 2, -200, 0}, button, look::kAccent,
            Color{1, 1, 1, 1}, [choose] { choose(true); });
  return layer;
}

}  // namespace qm

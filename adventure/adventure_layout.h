// The adventure screens' builder: the game's screen builder with labels sized to their text.
#pragma once
#include "feedback/screen_builder.h"

namespace qm::adventure_ui {

using look::kAccent;
using look::kCard;
using look::kGold;
using look::kInk;
using look::kLocked;
using look::kSecondary;
using look::kWhite;
// The frontier level's tint on the level map.
inline const Color kFrontierTint = Color::rgb255(243, 190, 61, 255);

struct Layout : ScreenBuilder {
  explicit Layout(Engine& e) : ScreenBuilder(e, 14) {}

  // The head of a season screen over its dark backdrop: the back button at the left margin and the
  // title in the middle of the same row. Returns the row's y.
  float screenHead(Element& root, const std::string& prefix, const std::string& titleName, const std::string& title,
                   float titleWidth, std::function<void()> onBack) const {
    panel(root, prefix + "Backdrop", full(), {}, kInk, 0);
    const float topY = halfH - look::kTopMargin - 55;
    Element& back = button(root, prefix + "BackButton", "button_secondary", {110, 110},
                           {-halfW + look::kSideMargin + 55, topY, 0}, std::move(onBack));
    image(back, prefix + "BackIcon", "arrow", {60, 60}).setRotation(180);
    label(root, titleName, title, 96, {0, topY, 0}).setSize({titleWidth, 130});
    return topY;
  }
};

}  // namespace qm::adventure_ui

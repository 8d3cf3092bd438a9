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

  // The y of a season screen's head row.
  float headY() const { return halfH - look::kTopMargin - 55; }
  // The head of a season screen over its dark backdrop: the back button at the left margin and the
  // title in the middle of the same row. Returns the title.
  Element& screenHead(Element& root, const std::string& prefix, const std::string& titleName, const std::string& title,
                      float titleWidth, std::function<void()> onBack) const {
    panel(root, prefix + "Backdrop", full(), {}, kInk, 0);
    Element& back = button(root, prefix + "BackButton", "button_secondary", {110, 110},
                           {-halfW + look::kSideMargin + 55, headY(), 0}, std::move(onBack));
    image(back, prefix + "BackIcon", "arrow", {60, 60}).setRotation(180);
    Element& heading = label(root, titleName, title, 96, {0, headY(), 0});
    heading.setSize({titleWidth, 130});
    return heading;
  }
};

}  // namespace qm::adventure_ui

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
};

}  // namespace qm::adventure_ui

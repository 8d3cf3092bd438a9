// Element builders in the house style for the adventure screens: nodes, images, panels, labels, buttons, cards.
#pragma once
#include <functional>
#include <string>

#include "platform/element.h"

namespace qm {

class Engine;

namespace adventure_ui {

inline const Color kInk = Color::hex("#1E1B2E");
inline const Color kCard = Color::hex("#FFFDF7");
inline const Color kAccent = Color::hex("#FF7A3D");
inline const Color kSecondary = Color::hex("#4C6FFF");
inline const Color kLocked = Color::hex("#9A98A6");
inline const Color kGold = Color::hex("#F4D064");
inline const Color kWhite{1, 1, 1, 1};
// The frontier level's tint on the level map.
inline const Color kFrontierTint = Color::rgb255(243, 190, 61, 255);

struct Layout {
  Engine& engine;
  float halfW, halfH;  // the screen in canvas units

  explicit Layout(Engine& engine);
  Vec2 full() const { return {2 * halfW, 2 * halfH}; }

  SpritePtr ui(const std::string& name) const;
  Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at = {}) const;
  Element& image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at = {}) const;
  Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius) const;
  // White with a black outline on pictures; ink without one on cards.
  Element& label(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec3 at,
                 Color colour = kWhite, bool outlined = true, bool bold = true) const;
  // A button that springs while pressed; its label goes on top.
  Element& button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                  std::function<void()> onClick, const std::string& caption = {}) const;
  // A centred card window: a dim that takes the touches under it, a soft shadow and the card, inactive.
  // Returns the card; the window is its parent's parent.
  Element& cardWindow(Element& parent, const std::string& name, float cardHeight) const;
};

}  // namespace adventure_ui
}  // namespace qm

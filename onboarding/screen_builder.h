// Small helpers for building the menu's and the tutorial's elements in the house style.
#pragma once
#include <functional>
#include <string>

#include "platform/element.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Engine;

namespace look {
inline const Color kInk = Color::hex("#1E1B2E");
inline const Color kCard = Color::hex("#FFFDF7");
inline const Color kAccent = Color::hex("#FF7A3D");
inline const Color kSecondary = Color::hex("#4C6FFF");
inline const Color kLocked = Color::hex("#9A98A6");
inline const Color kGold = Color::hex("#F4D064");
inline const Color kGoldShade = Color::hex("#C99A1E");
inline const Color kBody = Color::hex("#4A4658");
inline const Color kWhite{1, 1, 1, 1};
inline constexpr float kTitle = 96, kLabel = 56, kBodySize = 40, kSmall = 32;
inline constexpr float kSideMargin = 48, kTopMargin = 96;
}  // namespace look

struct ScreenBuilder {
  Engine& engine;
  float halfW, halfH;  // the screen in canvas units

  explicit ScreenBuilder(Engine& e);
  Vec2 full() const { return {2 * halfW, 2 * halfH}; }

  SpritePtr ui(const std::string& name) const;
  Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at = {}) const;
  Element& image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at = {}) const;
  Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius) const;
  // White with an outline on pictures and dark fills; ink without one on cards.
  Element& label(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec3 at,
                 Color colour = look::kWhite, bool outlined = true, bool bold = true) const;
  // A pressable button with the spring press: the holder shrinks, and the label with it.
  Element& button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                  std::function<void()> onClick) const;
  // A mask shape with rounded corners for an element of this size, drawn at half its pixel size.
  SpritePtr roundedShape(Vec2 sizeCanvasUnits, float radiusCanvasUnits) const;
};

}  // namespace qm

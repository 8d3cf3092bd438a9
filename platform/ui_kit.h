// The one screen-building kit: the game's palette and the plain element shapes every screen is made of.
#pragma once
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
inline const Color kFreeze = Color::hex("#82D5F3");
inline const Color kSize = Color::hex("#6EE036");
inline const Color kCompass = Color::hex("#FF5050");
inline const Color kBody = Color::hex("#4A4658");
inline const Color kWhite{1, 1, 1, 1};
inline constexpr float kTitle = 96, kLabel = 56, kBodySize = 40, kSmall = 32;
inline constexpr float kSideMargin = 48, kTopMargin = 96;
}  // namespace look

// The visible screen in canvas units.
Vec2 screenCanvasSize(const Engine& engine);
// The same through any element; an element outside an engine gets the reference phone.
Vec2 screenCanvasSize(const Element& anyElement);

namespace ui {

// A whole package picture ("UI/button") as a sprite called `spriteName`, or null when the package lacks it.
SpritePtr packageSprite(Engine& engine, const std::string& path, const std::string& spriteName);
Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at = {});
Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius);
// Text in a box of `size`; an outline of 0 draws none.
Element& text(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 size, Vec3 at,
              Color colour, bool bold = true, float outline = 0);
// A particle effect, not yet playing.
Element& particles(Element& parent, const std::string& name, Vec2 size, ParticleStyle style, Color colour,
                   float durationSec, int count = 40, Vec3 at = {});
// A black dim of this opacity over `size`; it takes the touches so nothing underneath reacts.
Element& dim(Element& parent, const std::string& name, Vec2 size, float opacity = 0.5f);

}  // namespace ui
}  // namespace qm

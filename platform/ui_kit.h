// The one screen-building kit: the game's palette and the plain element shapes every screen is made of.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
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
// Windows: centred cards over a dim of the board; their height follows their content.
inline constexpr float kCardWidthShare = 0.9f, kCardRadius = 48, kCardPadding = 48;
inline constexpr float kDimOpacity = 0.5f, kShadowDrop = 14, kShadowSpread = 24;
inline const Color kShadow{0, 0, 0, 0.22f};
// Buttons: one primary action per card in the accent colour, the others in the secondary colour.
inline constexpr float kButtonHeight = 150, kButtonWidth = 560, kButtonGap = 32, kCloseSize = 110;
// What a caption shrinks to before it wraps, and the gap between stacked texts.
inline constexpr float kMinCaption = 32, kLineGap = 24;
}  // namespace look

enum class ButtonStyle { Accent, Secondary, Disabled, Icon };
// The fill a button of this style shows without a package picture; icons have none.
Color buttonColour(ButtonStyle style);
// The package picture ("UI/button") a button of this style wears; empty for icons.
const char* buttonSprite(ButtonStyle style);

// The visible screen in canvas units.
Vec2 screenCanvasSize(const Engine& engine);
// The same through any element; an element outside an engine gets the reference phone.
Vec2 screenCanvasSize(const Element& anyElement);

namespace ui {

// A whole package picture ("UI/button") as a sprite called `spriteName`, or null when the package lacks it;
// a button face keeps its ends unstretched at any size.
SpritePtr packageSprite(Engine& engine, const std::string& path, const std::string& spriteName);
Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at = {});
Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius);
// Text in a box of `size`; an outline of 0 draws none. Too long for its box, it shrinks down to the
// label size (or its own size when smaller), then wraps; `minFontSize` lowers that bound.
Element& text(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 size, Vec3 at,
              Color colour, bool bold = true, float outline = 0);
// A particle effect, not yet playing.
Element& particles(Element& parent, const std::string& name, Vec2 size, ParticleStyle style, Color colour,
                   float durationSec, int count = 40, Vec3 at = {});
// A black dim of this opacity over `size`; it takes the touches so nothing underneath reacts.
Element& dim(Element& parent, const std::string& name, Vec2 size, float opacity = look::kDimOpacity);

// The width of a window's card on this screen.
float cardWidth(const Element& anyElement);
// A window's card with its soft shadow behind it (a sibling named name + "Shadow", kept the card's
// size by fitCardHeight). Returns the card.
Element& card(Element& parent, const std::string& name, Vec2 size, Vec3 at = {});
// A title in a card: title size, shrinking to the label size, then two lines; the box holds two
// label lines, so it never grows past them.
Element& title(Element& parent, const std::string& name, const std::string& text, float width, Vec3 at,
               Color colour = look::kInk);
inline float titleHeight() { return 2 * look::kLabel * 1.2f; }
// A plain button face of the style's colour with its caption fitted inside (white, outlined).
Element& buttonFace(Element& parent, const std::string& name, const std::string& caption, Vec2 size, Vec3 at,
                    ButtonStyle style);

// Stacks a card's content from the top with the card padding between the card's edge and its
// first and last rows, then sizes the card (and its shadow) to hold exactly that:
//   ui::CardColumn col(card);
//   col.add(ui::title(card, "Title", "Well done", col.width(), {}), ui::titleHeight());
//   col.add(button, look::kButtonHeight);
//   col.finish();
class CardColumn {
 public:
  explicit CardColumn(Element& card, float gap = look::kLineGap);
  // Inner width: the card's less the padding on both sides.
  float width() const;
  // Places `e` as the next row, `height` tall (its own height when 0), centred across the card.
  Element& add(Element& e, float height = 0);
  void space(float height);
  // Sets the card's height and moves the rows so the column is centred in it; returns the height.
  float finish();

 private:
  Element& card_;
  float gap_;
  std::vector<std::pair<Element*, float>> rows_;  // element and the top of its row from the column top
  float used_ = 0;
};
// Moves every child of `parent` from `first` on into one node called `name` and, when the rows they
// make (from `top` down to `bottom`, in parent units) are taller than the space between the top and
// bottom margins of a screen `halfHeight` high, scales that node down, its top kept, to fit.
// Returns the node.
Element& fitColumn(Element& parent, size_t first, const std::string& name, float top, float bottom, float halfHeight);

// Keeps its element's active children side by side, `gap` apart, the group centred on the element:
// an icon beside a caption stays centred when the icon is hidden.
class CentredRow : public Component {
 public:
  explicit CentredRow(float gap = 16) : gap_(gap) {}
  const char* className() const override { return "CentredRow"; }
  void awake() override { layOut(); }
  void update() override { layOut(); }
  void layOut();

 private:
  float gap_;
};

}  // namespace ui
}  // namespace qm

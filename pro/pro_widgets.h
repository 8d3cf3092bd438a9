// Building blocks of the pro screens' layout: pictures, panels, labels, buttons, dims and cards in
// the game's look (canvas units, centre-relative positions).
#pragma once
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/element.h"
#include "platform/texture_fwd.h"
#include "platform/ui_kit.h"

namespace qm {

// A package sprite ("UI/star_active"); without it the element draws a plain rounded rectangle.
Element& addImage(Element& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& sprite = {},
                  Color tint = {1, 1, 1, 1});
Element& addPanel(Element& parent, const std::string& name, Vec2 size, Vec2 pos, Color colour, float radius = 0);
// Text on pictures and dims is white with a thin black outline; on cards it is ink.
Element& addLabel(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 size,
                  Vec2 pos, Color colour = {1, 1, 1, 1}, bool outline = true, bool bold = true);
// A button that springs while pressed: the holder carries the look and the action, its first child
// takes the touch.
Element& addButton(Element& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 pos,
                   ButtonStyle style, std::function<void()> onClick, const std::string& icon = {});
// A 50 % black dim over everything below; it takes the touches so nothing underneath reacts.
Element& addDim(Element& parent, const std::string& name);
// A centred card with corner radius 48 and a soft shadow.
Element& addCard(Element& parent, const std::string& name, Vec2 size, Vec2 pos = {0, 0});
// A full-screen window with the dim and a centred card ("<prefix>Dim", "<prefix>Card"); returns the card.
Element& addCardWindow(Element& parent, const std::string& windowName, const std::string& prefix, Vec2 cardSize);

// Lays the active children of a row out evenly side by side.
void layOutRow(Element& row, float spacing);

// Shows a holder's shape at a set ratio of its size. The holder keeps the size and shape the game
// gives it; drawing this at its own size instead of scaling the holder keeps it on the renderer's
// unscaled path.
class FollowHolder : public Component {
 public:
  const char* className() const override { return "FollowHolder"; }
  void update() override;
  float ratio = 1;
  bool copySprite = true;  // false: the element keeps a shape of its own
};

// The shape recoloured: drawing a pre-coloured picture is much cheaper than tinting one every frame.
// step > 1 keeps every step-th pixel, for soft shapes that gain nothing from full detail.
TexturePtr recoloured(const TexturePtr& shape, Color colour, const std::string& name, int step = 1);

}  // namespace qm

// Building blocks of the pro screens' layout.
#include "pro/pro_widgets.h"

#include <algorithm>

#include "feedback/spring_button.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

Element& addImage(Element& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& sprite, Color tint) {
  Element& e = ui::node(parent, name, size, {pos.x, pos.y, 0});
  e.setColor(tint);
  if (!sprite.empty() && parent.engine())
    if (SpritePtr s = ui::packageSprite(*parent.engine(), sprite, sprite)) e.setSprite(s);
  // Reached when no sprite was named, the parent has no engine or the package lacks the picture.
  // The tint set above then colours the box.
  if (!e.sprite()) {
    e.drawBackground = true;
    e.cornerRadius = std::min(size.x, size.y) * 0.12f;
  }
  return e;
}

Element& addPanel(Element& parent, const std::string& name, Vec2 size, Vec2 pos, Color colour, float radius) {
  return ui::panel(parent, name, size, {pos.x, pos.y, 0}, colour, radius);
}

Element& addLabel(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 size,
                  Vec2 pos, Color colour, bool outline, bool bold) {
  // The outline is 6 % of the font size but at least 2 units: size 50 gives 3, size 20 gives 2.
  return ui::text(parent, name, text, fontSize, size, {pos.x, pos.y, 0}, colour, bold,
                  outline ? std::max(2.f, fontSize * 0.06f) : 0);
}

Element& addButton(Element& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 pos,
                   ButtonStyle style, std::function<void()> onClick, const std::string& icon) {
  const char* sprite = buttonSprite(style);
  Color plain = buttonColour(style);
  Element& holder = parent.addChild(name);
  holder.setSize(size);
  holder.setLocalPosition({pos.x, pos.y, 0});
  // An Icon button gets no face of its own: its picture, added below, fills the shorter side. The
  // other styles fall back to a pill in the style's colour when the sprite is not found.
  if (style != ButtonStyle::Icon) {
    if (parent.engine())
      if (SpritePtr s = ui::packageSprite(*parent.engine(), sprite, sprite)) holder.setSprite(s);
    if (!holder.sprite()) {
      holder.drawBackground = true;
      holder.cornerRadius = size.y * 0.5f;
      holder.setColor(plain);
    }
  }
  holder.onClick = std::move(onClick);
  // Added ahead of the icon and the label, which keeps it the first child. The spring component
  // sits here while the action stays on the holder.
  Element& hit = holder.addChild(name + "Touch");
  hit.setSize(size);
  hit.raycastTarget = true;
  hit.addComponent<SpringButton>();
  float side = std::min(size.x, size.y) * (style == ButtonStyle::Icon ? 1.f : 0.6f);
  // A 400 × 100 button with icon and text: the text may span −170 to 170, the icon is 60 wide and
  // centred at −140, and the label then starts at −140 + 30 + 16 = −94. It is 264 wide and centred
  // at 38.
  float textLeft = -size.x / 2 + size.y * 0.3f, textRight = size.x / 2 - size.y * 0.3f;
  if (!icon.empty()) {
    float x = text.empty() ? 0 : -size.x / 2 + size.y * 0.3f + side / 2;
    addImage(holder, name + "Icon", {side, side}, {x, 0}, icon);
    if (!text.empty()) textLeft = x + side / 2 + 16;
  }
  if (!text.empty()) {
    float fs = std::min(look::kLabel, size.y * 0.36f);
    Element& label = addLabel(holder, name + "Label", text, fs, {textRight - textLeft, size.y},
                              {(textLeft + textRight) / 2, 0}, {1, 1, 1, 1}, true);
    // As every button face: a caption shrinks before it wraps.
    if (label.text) label.text->minFontSize = std::min(fs, look::kMinCaption);
  }
  return holder;
}

Element& addDim(Element& parent, const std::string& name) {
  Vec2 s = screenCanvasSize(parent);
  // A tenth larger than the canvas, so the dim reaches 5 % past each edge.
  return ui::dim(parent, name, {s.x * 1.1f, s.y * 1.1f});
}

Element& addCard(Element& parent, const std::string& name, Vec2 size, Vec2 pos) {
  return ui::card(parent, name, size, {pos.x, pos.y, 0});
}

Element& addCardWindow(Element& parent, const std::string& windowName, const std::string& prefix, Vec2 cardSize) {
  Element& w = parent.addChild(windowName);
  w.setSize(screenCanvasSize(parent));
  // The dim goes in before the card, making the card the later sibling. The caller gets the card,
  // so the window itself has to be reached by name or through the card's parent.
  addDim(w, prefix + "Dim");
  return addCard(w, prefix + "Card", cardSize);
}

// Works in two passes, since the starting point needs the total width first. Hidden children take
// no space and keep their old position, so the row must be laid out again after one is shown,
// hidden or resized.
void layOutRow(Element& row, float spacing) {
  float total = 0;
  int n = 0;
  for (auto& c : row.children())
    if (c->activeSelf()) {
      total += c->size().x;
      ++n;
    }
  if (n == 0) return;
  total += spacing * static_cast<float>(n - 1);
  // Widths 100 and 200 with spacing 20 make 320: x starts at −160 and the centres land at −110 and
  // 60.
  float x = -total / 2;
  for (auto& c : row.children())
    if (c->activeSelf()) {
      Vec3 p = c->localPosition();
      c->setLocalPosition({x + c->size().x / 2, p.y, p.z});
      x += c->size().x + spacing;
    }
}

void FollowHolder::update() {
  Element* holder = element().parent();
  if (!holder) return;
  Vec2 s = holder->size();
  element().setSize({s.x * ratio, s.y * ratio});
  // Compared first, so the sprite is set only when the holder's has changed.
  if (copySprite && holder->sprite() != element().sprite()) element().setSprite(holder->sprite());
}

TexturePtr recoloured(const TexturePtr& shape, Color colour, const std::string& name, int step) {
  if (!shape || shape->width <= 0 || shape->height <= 0) return nullptr;
  // Must come before the size test below, which reads the pixel buffer. That test returns null for
  // a buffer too short for the loop's reads.
  shape->needPixels();
  if (shape->rgba.size() < static_cast<size_t>(shape->width) * shape->height * 4) return nullptr;
  step = std::max(1, step);
  auto t = std::make_shared<Texture>();
  // Rounds down, so x * step stays inside the source: width 5 with step 2 gives two columns, read
  // from 0 and 2. A step beyond the width still gives one column.
  t->width = std::max(1, shape->width / step);
  t->height = std::max(1, shape->height / step);
  t->name = name;
  t->rgba.resize(static_cast<size_t>(t->width) * t->height * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
  const uint8_t r = byte(colour.r), g = byte(colour.g), b = byte(colour.b);
  for (int y = 0; y < t->height; ++y)
    for (int x = 0; x < t->width; ++x) {
      const uint8_t* src = &shape->rgba[(static_cast<size_t>(y * step) * shape->width + x * step) * 4];
      uint8_t* dst = &t->rgba[(static_cast<size_t>(y) * t->width + x) * 4];
      dst[0] = r;
      dst[1] = g;
      dst[2] = b;
      // Only the source's alpha survives, scaled by the colour's: 200 at 0.5 becomes 100. The
      // colour's alpha has to lie in 0 to 1, as it is not clamped here.
      dst[3] = static_cast<uint8_t>(src[3] * colour.a + 0.5f);
    }
  return t;
}

}  // namespace qm

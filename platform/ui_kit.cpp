// The one screen-building kit.
#include "platform/ui_kit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

// Divides pixels by the canvas scale, so 1440 pixels at a scale of 1.5 are 960 canvas units; the
// scale must not be zero.
Vec2 screenCanvasSize(const Engine& engine) {
  const float k = engine.canvasScale();
  return {engine.screenWidth() / k, engine.screenHeight() / k};
}

Vec2 screenCanvasSize(const Element& e) {
  const Engine* engine = e.engine();
  return engine ? screenCanvasSize(*engine) : Vec2{1080, 2340};
}

Color buttonColour(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Accent: return look::kAccent;
    case ButtonStyle::Secondary: return look::kSecondary;
    case ButtonStyle::Disabled: return look::kLocked;
    case ButtonStyle::Icon: break;
  }
  return {0, 0, 0, 0};
}

const char* buttonSprite(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Accent: return "UI/button";
    case ButtonStyle::Secondary: return "UI/button_secondary";
    case ButtonStyle::Disabled: return "UI/button_disabled";
    case ButtonStyle::Icon: break;
  }
  return "";
}

namespace ui {

// A missing picture gives null, which the caller must handle. For the three button faces the
// border is half the picture's shorter side, so a 300x100 face gets 50; other pictures keep the
// border Sprite::whole gave them.
SpritePtr packageSprite(Engine& engine, const std::string& path, const std::string& spriteName) {
  // The interface's pictures (about 3 MB decoded in all) are kept across screens: each screen's
  // build would otherwise decode its buttons and icons again inside a frame.
  TexturePtr t = engine.images().assetKept(path);
  if (!t) return nullptr;
  SpritePtr s = Sprite::whole(t, spriteName);
  // Button faces are drawn at every width: their rounded ends keep their shape.
  for (ButtonStyle style : {ButtonStyle::Accent, ButtonStyle::Secondary, ButtonStyle::Disabled})
    if (path == buttonSprite(style)) s->border = std::min(t->width, t->height) / 2.f;
  return s;
}

Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at) {
  Element& e = parent.addChild(name);
  e.setSize(size);
  e.setLocalPosition(at);
  return e;
}

Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius) {
  Element& e = node(parent, name, size, at);
  e.drawBackground = true;
  e.setColor(colour);
  e.cornerRadius = radius;
  return e;
}

Element& text(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 size, Vec3 at,
              Color colour, bool bold, float outline) {
  Element& e = node(parent, name, size, at);
  TextInfo info;
  info.text = text;
  info.fontSize = fontSize;
  // Text at or below the label size gets its own size as the floor: 40 stays 40, while 96 may
  // shrink to 56.
  info.minFontSize = std::min(fontSize, look::kLabel);
  info.color = colour;
  info.bold = bold;
  info.outline = outline;
  e.text = info;
  return e;
}

float cardWidth(const Element& any) { return screenCanvasSize(any).x * look::kCardWidthShare; }

Element& card(Element& parent, const std::string& name, Vec2 size, Vec3 at) {
  // The shadow is made before the card so that it lies behind it. Its size grows by 24, which is
  // 12 on each side, and its radius by the same 12 (48 to 60), so both outlines curve around the
  // same corner centres.
  panel(parent, name + "Shadow", {size.x + look::kShadowSpread, size.y + look::kShadowSpread},
        {at.x, at.y - look::kShadowDrop, at.z}, look::kShadow, look::kCardRadius + look::kShadowSpread / 2);
  return panel(parent, name, size, at, look::kCard, look::kCardRadius);
}

Element& title(Element& parent, const std::string& name, const std::string& t, float width, Vec3 at, Color colour) {
  Element& e = text(parent, name, t, look::kTitle, {width, titleHeight()}, at, colour);
  e.text->minFontSize = look::kLabel;
  return e;
}

Element& buttonFace(Element& parent, const std::string& name, const std::string& caption, Vec2 size, Vec3 at,
                    ButtonStyle style) {
  // A radius of half the height makes the ends full half circles.
  Element& face = panel(parent, name, size, at, buttonColour(style), size.y / 2);
  if (style == ButtonStyle::Icon) face.drawBackground = false;
  if (!caption.empty()) {
    // The caption takes 40% of the height up to the label size: a 110 high button gets 44, a 150
    // high one is capped at 56. The label box leaves out 0.6 of the height so the text stays off
    // the round ends: 560x150 leaves 470.
    const float fontSize = std::min(look::kLabel, size.y * 0.4f);
    Element& label = text(face, name + "Label", caption, fontSize, {size.x - size.y * 0.6f, size.y * 0.9f}, {},
                          look::kWhite, true, std::max(2.f, fontSize * 0.06f));
    // text() has set the floor to the caption's own size, since that is at most the label size.
    // Without this lower floor a long caption would wrap without shrinking first.
    label.text->minFontSize = std::min(fontSize, look::kMinCaption);
  }
  return face;
}

CardColumn::CardColumn(Element& card, float gap) : card_(card), gap_(gap) {}

float CardColumn::width() const { return card_.size().x - 2 * look::kCardPadding; }

// Stores the row's centre measured down from the column's top; nothing moves until finish(). With
// a gap of 24, rows of 100 and 150 get centres 50 and 199 and leave used_ at 274. The element is
// held by plain pointer, so it must live until finish() has run.
Element& CardColumn::add(Element& e, float height) {
  const float h = height > 0 ? height : e.size().y;
  if (!rows_.empty()) used_ += gap_;
  rows_.emplace_back(&e, used_ + h / 2);
  used_ += h;
  return e;
}

// Adds to the gap instead of replacing it: the next row still gets its usual gap, unless it is the
// first.
void CardColumn::space(float height) { used_ += height; }

// Turns distances from the top into positions around the card's centre, with y pointing up. For
// rows of 100 and 150 the height is 274 + 96 = 370 and the centres land at 87 and -62, leaving 48
// at both edges. All of it is computed afresh from rows_ and used_, so it can run again after more
// rows are added.
float CardColumn::finish() {
  const float h = used_ + 2 * look::kCardPadding;
  card_.setSize({card_.size().x, h});
  for (auto& [e, centreFromTop] : rows_) {
    Vec3 p = e->localPosition();
    e->setLocalPosition({p.x, h / 2 - look::kCardPadding - centreFromTop, p.z});
  }
  // The shadow is found by name alone, so the suffix, spread and drop used here must match those
  // in card().
  if (Element* parent = card_.parent())
    for (auto& sibling : parent->children())
      if (sibling->name() == card_.name() + "Shadow") {
        sibling->setSize({card_.size().x + look::kShadowSpread, h + look::kShadowSpread});
        Vec3 c = card_.localPosition();
        sibling->setLocalPosition({c.x, c.y - look::kShadowDrop, c.z});
      }
  return h;
}

Element& particles(Element& parent, const std::string& name, Vec2 size, ParticleStyle style, Color colour,
                   float durationSec, int count, Vec3 at) {
  Element& e = node(parent, name, size, at);
  ParticleInfo p;
  p.style = style;
  p.color = colour;
  p.durationSec = durationSec;
  p.count = count;
  e.particles = p;
  return e;
}

Element& dim(Element& parent, const std::string& name, Vec2 size, float opacity) {
  Element& e = panel(parent, name, size, {}, {0, 0, 0, opacity}, 0);
  e.raycastTarget = true;
  return e;
}

Element& fitColumn(Element& parent, size_t first, const std::string& name, float top, float bottom, float halfHeight) {
  // The children are listed before the column is made, so the column is not among them, and before
  // the first detach, which changes the list being walked.
  std::vector<Element*> moved;
  for (size_t i = first; i < parent.children().size(); ++i) moved.push_back(parent.children()[i].get());
  Element& column = node(parent, name, parent.size());
  for (Element* c : moved) column.adopt(parent.detach(c));
  // With halfHeight 1170 the room is 2 * (1170 - 96) = 2148. Rows from 1300 down to -1385 need
  // 2685, so the scale is 0.8 and the column moves to 1074 - 0.8 * 1300 = 34, which puts the top
  // row's edge exactly on the top margin.
  const float room = 2 * (halfHeight - look::kTopMargin), need = top - bottom;
  if (need > room && need > 0) {
    const float s = room / need;
    column.setLocalScale(s);
    column.setLocalPosition({0, (halfHeight - look::kTopMargin) - s * top, 0});
  }
  return column;
}

// Measures the active children first, then places them from left to right. Widths 40 and 100 with
// a gap of 16 span 156, so x starts at -78 and the centres land at -58 and 28. Only x is
// rewritten; y and z stay as the screen set them.
void CentredRow::layOut() {
  float total = 0;
  int shown = 0;
  for (auto& c : element().children())
    if (c->activeSelf()) {
      total += c->size().x;
      ++shown;
    }
  if (shown == 0) return;
  float x = -(total + gap_ * static_cast<float>(shown - 1)) / 2;
  for (auto& c : element().children())
    if (c->activeSelf()) {
      Vec3 p = c->localPosition();
      c->setLocalPosition({x + c->size().x / 2, p.y, p.z});
      x += c->size().x + gap_;
    }
}

}  // namespace ui
}  // namespace qm

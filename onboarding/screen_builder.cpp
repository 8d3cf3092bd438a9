// ScreenBuilder: the few element shapes every menu window is made of.
#include "onboarding/screen_builder.h"

#include "feedback/add_outline.h"
#include "feedback/spring_button.h"
#include "platform/engine.h"
#include "platform/texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qm {

ScreenBuilder::ScreenBuilder(Engine& e)
    : engine(e), halfW(e.referenceWidth() / 2), halfH(static_cast<float>(e.screenHeight()) / e.canvasScale() / 2) {}

SpritePtr ScreenBuilder::ui(const std::string& name) const {
  // A missing asset gives a null sprite, and image() still creates its element.
  TexturePtr t = engine.images().asset("UI/" + name);
  return t ? Sprite::whole(t, name) : nullptr;
}

Element& ScreenBuilder::node(Element& parent, const std::string& name, Vec2 size, Vec3 at) const {
  Element& e = parent.addChild(name);
  e.setSize(size);
  e.setLocalPosition(at);
  return e;
}

Element& ScreenBuilder::image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size,
                              Vec3 at) const {
  Element& e = node(parent, name, size, at);
  e.setSprite(ui(sprite));
  e.preserveAspect = true;
  return e;
}

Element& ScreenBuilder::panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour,
                              float radius) const {
  Element& e = node(parent, name, size, at);
  e.drawBackground = true;
  e.setColor(colour);
  e.cornerRadius = radius;
  return e;
}

Element& ScreenBuilder::label(Element& parent, const std::string& name, const std::string& text, float fontSize,
                              Vec3 at, Color colour, bool outlined, bool bold) const {
  // The default box spans the screen between the side margins and is 1.4 font sizes high, so 56
  // units for size 40. Callers may resize it.
  Element& e = node(parent, name, {2 * halfW - 2 * look::kSideMargin, fontSize * 1.4f}, at);
  TextInfo info;
  info.text = text;
  info.fontSize = fontSize;
  info.color = colour;
  info.bold = bold;
  if (outlined) {
    // Set here too, so copies of an inactive template (which never start) keep it.
    info.outline = 0.8f * fontSize * 0.1f;
    info.outlineColor = {0, 0, 0, 1};
  }
  e.text = info;
  if (outlined) e.addComponent<AddOutline>().lineWidth = 0.8f;
  return e;
}

Element& ScreenBuilder::button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                               std::function<void()> onClick) const {
  Element& holder = node(parent, name + "Holder", size, at);
  Element& b = image(holder, name, sprite, size);
  // image() turned this on; the button's picture must fill the given size instead.
  b.preserveAspect = false;
  b.raycastTarget = true;
  b.onClick = std::move(onClick);
  b.addComponent<SpringButton>();
  // Returns the inner image, not the holder, so a label added to it moves with the press.
  return b;
}

SpritePtr ScreenBuilder::roundedShape(Vec2 size, float radius) const {
  const float k = engine.canvasScale() * 0.5f;
  const int w = std::max(2, static_cast<int>(std::lround(size.x * k)));
  const int h = std::max(2, static_cast<int>(std::lround(size.y * k)));
  // The radius is capped at half the shorter side: a 150 by 50 texture allows at most 25, which
  // makes the ends full half circles.
  const float r = std::min({radius * k, w / 2.f, h / 2.f});
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->name = "RoundedShape";
  // Every pixel starts white and opaque; the loop changes only alpha.
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance outside the rounded rectangle, with one pixel of soft edge.
      float px = std::max(std::fabs(x + 0.5f - w / 2.f) - (w / 2.f - r), 0.f);
      float py = std::max(std::fabs(y + 0.5f - h / 2.f) - (h / 2.f - r), 0.f);
      float d = std::sqrt(px * px + py * py) - r;
      // Alpha is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel outside.
      // At 150 by 50 with radius 20, pixel (0, 0) has px = py = 19.5 and d of about 7.6, so it is
      // clear.
      float a = std::clamp(0.5f - d, 0.f, 1.f);
      t->rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return Sprite::whole(t, "RoundedShape");
}

}  // namespace qm

// The one screen-building kit.
#include "platform/ui_kit.h"

#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

Vec2 screenCanvasSize(const Engine& engine) {
  const float k = engine.canvasScale();
  return {engine.screenWidth() / k, engine.screenHeight() / k};
}

Vec2 screenCanvasSize(const Element& e) {
  const Engine* engine = e.engine();
  return engine ? screenCanvasSize(*engine) : Vec2{1080, 2340};
}

namespace ui {

SpritePtr packageSprite(Engine& engine, const std::string& path, const std::string& spriteName) {
  TexturePtr t = engine.images().asset(path);
  return t ? Sprite::whole(t, spriteName) : nullptr;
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
  info.color = colour;
  info.bold = bold;
  info.outline = outline;
  e.text = info;
  return e;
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

}  // namespace ui
}  // namespace qm

// The game's screen builder: the shared kit's shapes plus outlined labels, spring buttons and card windows.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui_kit.h"
#include "platform/ui_kit_switch.h"

namespace qm {

class Engine;

struct ScreenBuilder {
  Engine& engine;
  float halfW, halfH;  // the screen in canvas units
  // A label's box is this many times its font size wide; 0 spans the screen less the side margins.
  float labelWidthPerPoint;

  explicit ScreenBuilder(Engine& e, float labelWidthPerPoint = 0);
  Vec2 full() const { return {2 * halfW, 2 * halfH}; }

  SpritePtr ui(const std::string& name) const;
  // The package's "switch_on" and "switch_off" pictures.
  ui::SwitchLook switchLook() const { return {ui("switch_on"), ui("switch_off")}; }
  Element& node(Element& parent, const std::string& name, Vec2 size, Vec3 at = {}) const;
  Element& image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at = {}) const;
  Element& panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius) const;
  // White with a black outline on pictures and dark fills; ink without one on cards.
  Element& label(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec3 at,
                 Color colour = look::kWhite, bool outlined = true, bool bold = true) const;
  // A row's caption: the same label in a box of its own, read from the box's left edge.
  Element& leftLabel(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec2 box,
                     Vec3 at, Color colour, bool outlined = true) const;
  // A pressable button with the spring press: the holder shrinks, and the label with it.
  Element& button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                  std::function<void()> onClick, const std::string& caption = {}) const;
  // The one close control of windows and panels: a round secondary button with a white cross.
  Element& closeButton(Element& parent, const std::string& name, Vec3 at, std::function<void()> onClick) const;
  // A centred card window: a dim that takes the touches under it, a soft shadow and the card, inactive.
  // Returns the card; the window is its parent.
  Element& cardWindow(Element& parent, const std::string& name, float cardHeight) const;
  // A mask shape with rounded corners for an element of this size, drawn at half its pixel size.
  SpritePtr roundedShape(Vec2 sizeCanvasUnits, float radiusCanvasUnits) const;
  // Its outline only, `strokeCanvasUnits` wide, in white for the element's colour to tint.
  SpritePtr roundedFrame(Vec2 sizeCanvasUnits, float radiusCanvasUnits, float strokeCanvasUnits) const;
};

// A screen's content, built apart and attached whole with adopt() so every controller wakes with its
// screen's elements there; it starts with the vibration and sound services every screen calls.
std::unique_ptr<Element> screenContent(Engine& engine, const std::string& name);

}  // namespace qm

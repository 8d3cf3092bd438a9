// The driver's view of the screen and its keyboard.
#include "app/driver_view.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/text_input.h"

namespace qm {

namespace {

// The first match wins, so the order decides: an element with both an input and a text is "input",
// and one with a sprite and a background is "image".
const char* kindOf(const Element& e) {
  if (e.input) return "input";
  if (e.slider) return "slider";
  if (e.text) return "text";
  if (e.particles) return "particles";
  if (e.sprite()) return "image";
  if (e.drawBackground) return "panel";
  return "node";
}

Json px(float v) {
  // One decimal here: 12.04 becomes 12 and 12.5 stays.
  float r = std::round(v * 10) / 10;
  if (r == std::floor(r) && std::fabs(r) < 1e9) return static_cast<long long>(r);
  return r;
}

// A tap reaches the element when it is a touch target and neither it nor a button above it is
// switched off.
bool takesTaps(const Element& e) {
  if (!e.raycastTarget) return false;
  // Starts at the element itself. An ancestor that is not interactable blocks taps only if it has
  // a click handler.
  for (const Element* a = &e; a; a = a->parent())
    if (a->onClick && !a->interactable) return false;
  return true;
}

void describe(Element& e, Json& out) {
  // Returning here skips the whole subtree, so testing each element's own flag is enough: the walk
  // has only come down through active parents.
  if (e.destroyed() || !e.activeSelf()) return;
  Rect r = e.screenRect();
  Json j{{"name", e.name()},
         {"kind", kindOf(e)},
         {"rect", Json::array({px(r.x), px(r.y), px(r.w), px(r.h)})},
         {"opacity", px(e.effectiveOpacity())},
         {"taps", takesTaps(e)}};
  if (e.text) j["text"] = e.text->text;
  out.push_back(std::move(j));
  for (auto& c : e.children()) describe(*c, out);
}

}  // namespace

Json describeElements(Engine& engine) {
  Json list = Json::array();
  // A missing scene root is skipped; the persistent elements are listed after the scene's.
  if (Element* root = engine.sceneRoot()) describe(*root, list);
  describe(engine.persistentRoot(), list);
  return Json{{"elements", list}};
}

void typeIntoField(Engine& engine, Element& field, const std::string& text) {
  if (!field.input) throw std::runtime_error("\"" + field.name() + "\" is not a text field");
  if (!field.activeInHierarchy()) throw std::runtime_error("\"" + field.name() + "\" is not active");
  // Focus comes first because typeText is given no field.
  engine.focusInput(&field);
  engine.typeText(text);
}

// Names must match exactly, in lower case.
bool pressKeyNamed(Engine& engine, const std::string& name) {
  if (name == "enter") engine.pressKey(Key::Enter);
  else if (name == "backspace") engine.pressKey(Key::Backspace);
  else if (name == "escape") engine.pressKey(Key::Escape);
  else return false;
  return true;
}

}  // namespace qm

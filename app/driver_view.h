// What a script sees of the screen and how it types: the driver's `elements`, `type` and `key`.
#pragma once
#include <string>

#include "platform/json.h"

namespace qm {

class Engine;
class Element;

// Every active element, in drawing order: name, kind, screen rectangle [x, y, w, h] (pixels, origin
// lower left), opacity, and whether it takes taps.
Json describeElements(Engine& engine);
// Focuses the field, as a press on it would, and types the text through the keyboard's path. The
// text arrives at the start of the next frame.
void typeIntoField(Engine& engine, Element& field, const std::string& text);
// "enter", "backspace" or "escape"; false for any other name.
bool pressKeyNamed(Engine& engine, const std::string& name);

}  // namespace qm

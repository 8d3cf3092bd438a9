// Typing into text fields: the edits the keyboard makes, the same for the window and the driver.
//   Element& code = ui::text(card, "CodeInput", "", 56, {600, 100}, {}, look::kInk);
//   code.input.emplace();
//   code.input->onSubmit = [](const std::string& v) { ... };
// A press on a field focuses it and a press anywhere else drops the focus; typing and keys reach
// the focused field only, at the start of the next frame.
#pragma once
#include <string>

#include "platform/element.h"

namespace qm {

enum class Key { Backspace, Enter, Escape };

// Typed text as a field takes it: valid UTF-8 only, without control characters (a line break or a
// tab is dropped, not turned into a space).
std::string cleanTypedText(const std::string& utf8);
// Characters (code points) in valid UTF-8.
size_t utf8Length(const std::string& utf8);

// Adds typed text up to the field's limit; true when the value changed.
bool typeInto(InputFieldInfo& field, const std::string& utf8);
// Removes the last character; true when there was one.
bool eraseLast(InputFieldInfo& field);
// The element's text shows the value, or the placeholder while it is empty.
void showInputValue(Element& e);

}  // namespace qm

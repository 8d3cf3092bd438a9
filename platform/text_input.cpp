// Typing into text fields.
#include "platform/text_input.h"

namespace qm {

namespace {

// Length of the UTF-8 sequence that starts at s[i], 0 when it is not valid there.
size_t sequenceAt(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A stray
  // continuation byte such as 0x80 matches no case and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Must precede the checks below, which read up to s[i + n - 1].
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;                     // overlong
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;  // overlong
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

// Takes n from sequenceAt(), so s[i + 1] exists when n is 2.
bool isControl(const std::string& s, size_t i, size_t n) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c < 0x20 || c == 0x7F;
  // C2 85 (U+0085) counts as a control, while C2 A0, the no-break space, does not.
  return n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;  // C1 controls
}

}  // namespace

std::string cleanTypedText(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = sequenceAt(utf8, i);
    if (n == 0) {
      // Skipping a single byte lets decoding resume at the next valid sequence: "a", 0xFF, "b"
      // becomes "ab".
      ++i;
      continue;
    }
    if (!isControl(utf8, i, n)) out.append(utf8, i, n);
    i += n;
  }
  return out;
}

size_t utf8Length(const std::string& utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = sequenceAt(utf8, i);
    i += n ? n : 1;
    ++count;
  }
  return count;
}

bool typeInto(InputFieldInfo& field, const std::string& utf8) {
  const std::string clean = cleanTypedText(utf8);
  // The comparison guards the unsigned subtraction: a value of 12 characters with a limit of 10
  // leaves room 0, not a huge number.
  size_t room = field.maxChars > utf8Length(field.value) ? field.maxChars - utf8Length(field.value) : 0;
  size_t taken = 0;
  size_t i = 0;
  while (i < clean.size() && taken < room) {
    // Never adds 0, because cleanTypedText() kept only whole valid sequences. The cut therefore
    // falls between characters.
    i += sequenceAt(clean, i);
    ++taken;
  }
  if (i == 0) return false;
  field.value.append(clean, 0, i);
  return true;
}

bool eraseLast(InputFieldInfo& field) {
  if (field.value.empty()) return false;
  size_t i = field.value.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(field.value[i]) & 0xC0) == 0x80) --i;
  // i now stands on the lead byte: for "é" (C3 A9) it moved from A9 back to C3, and both bytes go.
  field.value.erase(i);
  return true;
}

void showInputValue(Element& e) {
  if (!e.input) return;
  const std::string& shown = e.input->value.empty() ? e.input->placeholder : e.input->value;
  if (!e.text || e.text->text != shown) e.setText(shown);
}

}  // namespace qm

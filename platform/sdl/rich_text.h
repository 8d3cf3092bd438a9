// The small rich-text subset (<color=#RRGGBB>…</color>, <b>…</b>) and greedy word wrapping,
// independent of how glyphs are measured or drawn.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace qm {

struct TextSpan {
  std::string text;
  Color color;
  bool bold = false;
};

// Tags nest; an unknown or malformed tag, or a closing tag with nothing open, is shown as text.
std::vector<TextSpan> parseRichText(const std::string& text, Color baseColor, bool baseBold);

struct LaidRun {
  size_t span = 0;   // index into the spans
  std::string text;
  int x = 0;         // from the start of the line
  int width = 0;
};

struct LaidLine {
  std::vector<LaidRun> runs;
  int width = 0;
};

// Width in pixels of a piece of text in the given weight.
using MeasureText = std::function<int(const std::string& text, bool bold)>;

// Breaks at spaces so that lines fit `maxWidth` (no limit when <= 0); "\n" always breaks. A word
// wider than the limit gets a line of its own. Spaces at a break are dropped.
std::vector<LaidLine> layoutRichText(const std::vector<TextSpan>& spans, int maxWidth, const MeasureText& measure);

}  // namespace qm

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

namespace qm {

// How a text is laid at one font size: its lines and the block they make.
struct TextBlock {
  std::vector<LaidLine> lines;
  int width = 0;   // the widest line
  int height = 0;  // lines × line skip
};

// Lays the text out at a size: wrapped to the box width, or only at "\n" when wrap is false.
using LayoutAtSize = std::function<TextBlock(int sizePx, bool wrap)>;

struct FittedText {
  int sizePx = 0;
  TextBlock block;
  bool fits = false;  // false: even the smallest size leaves the box, and it is drawn at that size
};

// Design note. A text first shrinks on one line from its size down to `minPx`, then wraps at `minPx`
// into as many lines as the box holds; only when that still leaves the box does it shrink further,
// wrapped, down to a floor of half the lower bound. Width is roughly linear in size, so each step
// starts from the proportional guess and corrects by single pixels rather than trying every size.
// A box of 0 width or height sets no limit that way.
FittedText fitText(int sizePx, int minPx, int boxW, int boxH, const LayoutAtSize& layoutAt);

}  // namespace qm

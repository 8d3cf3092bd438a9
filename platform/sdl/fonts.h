// Text rasterizing through SDL_ttf with DejaVu Sans: rich-text spans, wrapping, outline, alignment.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/element.h"
#include "platform/sdl/rich_text.h"

namespace qm {

// The font file for the weight: $QM_FONT_DIR first, then fontconfig (`fc-match`, asked once), then
// the usual Debian folder. Empty when none exists.
std::string findFontFile(bool bold);
// Reads the font files now, on the calling thread, for every rasterizer after (a launch's first text
// then does not); a rasterizer that comes first reads them itself, or waits for this read.
void readFontsAhead();

struct TextStyle {
  int sizePx = 56;
  Color color{1, 1, 1, 1};
  bool bold = true;
  int outlinePx = 0;
  Color outlineColor{0, 0, 0, 1};
  TextAlign align = TextAlign::Center;
  int wrapWidthPx = 0;   // the box: 0 sets no limit on width (and no wrapping)
  int boxHeightPx = 0;   // 0: no limit on height
  int minSizePx = 0;     // how far the text may shrink before it wraps; 0: not at all
};

// The style an element's text is drawn in, in a box of these pixels at this many pixels per canvas unit.
TextStyle textStyleFor(const TextInfo& info, float pxPerUnit, float boxWidthPx, float boxHeightPx);

struct TextImage {
  int width = 0, height = 0;
  PixelBytes rgba;  // rows from the top, straight alpha
  std::vector<int> lineWidths;
  int sizePx = 0;     // the size it was drawn at, after fitting its box
  int outlinePx = 0;  // the padding the outline adds on every side
  bool fits = true;   // false: too long for its box even at the smallest size
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;
  // False (logged once) when no font could be opened; render then gives empty images.
  bool available();
  // The block is as wide as its widest line; lines are aligned within it. The text is fitted to the
  // style's box (see fitText), so the image may be at a smaller size than asked.
  TextImage render(const std::string& richText, const TextStyle& style);
  // Only the fitting: the size, lines and block the text would be drawn with (outline not counted).
  FittedText fit(const std::string& richText, const TextStyle& style);
  // Font faces opened so far (each size and outline is a face of its own).
  uint64_t facesOpened() const;

 private:
  FittedText fitSpans(const std::vector<TextSpan>& spans, const TextStyle& style);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where an element's text lands as the renderer draws it: the glyph block in screen pixels (origin
// lower left, outline not counted) inside the element's box, and the size it was fitted to.
struct TextPlacement {
  Rect ink;
  Rect box;
  int sizePx = 0;
  bool fits = true;
};
// Null for an element without text or outside an engine.
std::optional<TextPlacement> placeText(TextRasterizer& text, const Element& e);

}  // namespace qm

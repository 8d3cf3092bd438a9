// Text rasterizing through SDL_ttf with DejaVu Sans: rich-text spans, wrapping, outline, alignment.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/element.h"

namespace qm {

// The font file for the weight: $QM_FONT_DIR first, then fontconfig (`fc-match`, asked once), then
// the usual Debian folder. Empty when none exists.
std::string findFontFile(bool bold);

struct TextStyle {
  int sizePx = 56;
  Color color{1, 1, 1, 1};
  bool bold = true;
  int outlinePx = 0;
  Color outlineColor{0, 0, 0, 1};
  TextAlign align = TextAlign::Center;
  int wrapWidthPx = 0;  // 0: no wrapping
};

struct TextImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, straight alpha
  std::vector<int> lineWidths;
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;
  // False (logged once) when no font could be opened; render then gives empty images.
  bool available();
  // The block is as wide as its widest line; lines are aligned within it.
  TextImage render(const std::string& richText, const TextStyle& style);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm

// Font discovery, a small cache of opened faces, and composing rendered runs into one image.
#include "platform/sdl/fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdl/rich_text.h"

namespace qm {

namespace {

bool isFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string fcMatch(const char* pattern) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* f = ::popen(cmd.c_str(), "r");
  if (!f) return {};
  std::string out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  ::pclose(f);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

struct FontFiles {
  std::string regular, bold;
};

const FontFiles& fontFiles() {
  static FontFiles files;
  static std::once_flag once;
  std::call_once(once, [] {
    auto pick = [](bool bold) -> std::string {
      const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
      if (const char* dir = std::getenv("QM_FONT_DIR"); dir && *dir) {
        std::string p = std::string(dir) + "/" + name;
        if (isFile(p)) return p;
      }
      // Where the Debian package puts it first: asking fontconfig starts a process, which costs a
      // start-up tens of milliseconds.
      std::string p = std::string("/usr/share/fonts/truetype/dejavu/") + name;
      if (isFile(p)) return p;
      p = fcMatch(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book");
      return isFile(p) ? p : std::string();
    };
    files.regular = pick(false);
    files.bold = pick(true);
    if (files.bold.empty()) files.bold = files.regular;
    if (files.regular.empty()) files.regular = files.bold;
  });
  return files;
}

// Straight-alpha "over" of an ARGB8888 surface onto the image, its alpha scaled by `alpha`.
void blendOver(TextImage& img, SDL_Surface* s, int ox, int oy, float alpha) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  for (int y = 0; y < s->h; ++y) {
    int ty = oy + y;
    if (ty < 0 || ty >= img.height) continue;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      int tx = ox + x;
      if (tx < 0 || tx >= img.width) continue;
      uint32_t p = row[x];
      float sa = ((p >> 24) & 0xff) / 255.f * alpha;
      if (sa <= 0) continue;
      uint8_t* d = &img.rgba[(static_cast<size_t>(ty) * img.width + tx) * 4];
      // Over nothing, or fully covering, the result is the source's own colour (the general form
      // below rounds back to it exactly): most of a glyph's pixels.
      if ((d[3] == 0 && sa >= 1.f / 4096) || sa >= 1.f) {
        d[0] = static_cast<uint8_t>((p >> 16) & 0xff);
        d[1] = static_cast<uint8_t>((p >> 8) & 0xff);
        d[2] = static_cast<uint8_t>(p & 0xff);
        d[3] = static_cast<uint8_t>(std::min(sa, 1.f) * 255 + 0.5f);
        continue;
      }
      float da = d[3] / 255.f;
      float oa = sa + da * (1 - sa);
      float src[3] = {static_cast<float>((p >> 16) & 0xff), static_cast<float>((p >> 8) & 0xff),
                      static_cast<float>(p & 0xff)};
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((src[c] * sa + d[c] * da * (1 - sa)) / oa + 0.5f);
      d[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
    }
  }
}

// SDL_ttf keeps one FreeType library for every font, which may open and close faces from one
// thread at a time; each opened face serves the one rasterizer (and thread) that opened it.
std::mutex& facesLock() {
  static std::mutex m;
  return m;
}

SDL_Color toSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), 255};
}

}  // namespace

std::string findFontFile(bool bold) { return bold ? fontFiles().bold : fontFiles().regular; }

namespace {

// A font past the bound is no font.
Bytes readFont(const std::string& path) {
  constexpr size_t kMaxFontBytes = size_t{64} << 20;
  return readWholeFile(path, kMaxFontBytes).value_or(Bytes{});
}

// Read once a process and shared, read-only, by every rasterizer's faces; never freed, since faces
// of rasterizers held by statics may close after every destructor has run.
struct FontBytes {
  Bytes regular, bold;
};
const FontBytes& fontBytes() {
  static FontBytes* bytes = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    auto* b = new FontBytes;
    std::string r = findFontFile(false), bold = findFontFile(true);
    if (!r.empty()) b->regular = readFont(r);
    if (!bold.empty()) b->bold = readFont(bold);
    bytes = b;
  });
  return *bytes;
}

// A face is opened per size (its hinting program run each time): the bold one only for bold runs.
bool hasBold(const std::vector<TextSpan>& spans) {
  return std::any_of(spans.begin(), spans.end(), [](const TextSpan& s) { return s.bold; });
}

}  // namespace

void readFontsAhead() {
  const FontBytes& bytes = fontBytes();
  // One glyph through each weight, so the first frame's text does not fault in FreeType's code.
  std::lock_guard<std::mutex> l(facesLock());
  if (bytes.regular.empty() || bytes.bold.empty() || TTF_Init() != 0) return;
  for (const Bytes* b : {&bytes.regular, &bytes.bold})
    if (TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(b->data(), static_cast<int>(b->size())), 1, 24)) {
      if (SDL_Surface* g = TTF_RenderUTF8_Blended(f, "Ag", SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(g);
      TTF_CloseFont(f);
    }
  TTF_Quit();
}

struct TextRasterizer::Impl {
  bool initDone = false, ttfStarted = false;
  bool ok = false;
  const Bytes* regularBytes = nullptr;
  const Bytes* boldBytes = nullptr;
  struct Face {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
    uint64_t openedFor = 0;  // the text it was opened for
    bool reused = false;     // it served another text since
  };
  std::map<std::tuple<bool, int, int>, Face> faces;  // (bold, size, outline)
  uint64_t uses = 0;
  uint64_t texts = 0;  // texts fitted or rendered so far
  uint64_t opened = 0;

  ~Impl() {
    std::lock_guard<std::mutex> l(facesLock());
    for (auto& [k, f] : faces) TTF_CloseFont(f.font);
    if (ttfStarted) TTF_Quit();
  }

  bool init() {
    if (initDone) return ok;
    initDone = true;
    std::unique_lock<std::mutex> l(facesLock());
    if (TTF_Init() != 0) {
      logLine(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
      return ok = false;
    }
    ttfStarted = true;
    l.unlock();
    const FontBytes& bytes = fontBytes();
    regularBytes = &bytes.regular;
    boldBytes = &bytes.bold;
    ok = !regularBytes->empty() && !boldBytes->empty();
    if (!ok) logLine("text: no DejaVu Sans font found (set QM_FONT_DIR); text is not drawn");
    return ok;
  }

  TTF_Font* face(bool bold, int px, int outline) {
    auto key = std::make_tuple(bold, px, outline);
    auto it = faces.find(key);
    if (it != faces.end()) {
      it->second.lastUse = ++uses;
      it->second.reused |= it->second.openedFor != texts;
      return it->second.font;
    }
    std::lock_guard<std::mutex> l(facesLock());
    // A text growing by its scale opens a face at every size and uses each once: those make room
    // among themselves, so a sweep of sizes does not close the faces that serve text after text (a
    // clock's digits, every second). Room for about 250 KB a face: what the pro screen draws in a
    // second (a praise and its points at a dozen sizes each turn, the turn label, the clock).
    // Least recently used first in either part, so the faces the text being made holds stay.
    const size_t once = static_cast<size_t>(std::count_if(faces.begin(), faces.end(), [](auto& f) { return !f.second.reused; }));
    if (once >= 16 || faces.size() >= 48) {
      const bool amongOnce = once >= 16;
      auto older = [&](auto& a, auto& b) {
        return std::pair(amongOnce && a.second.reused, a.second.lastUse) < std::pair(amongOnce && b.second.reused, b.second.lastUse);
      };
      auto oldest = std::min_element(faces.begin(), faces.end(), older);
      TTF_CloseFont(oldest->second.font);
      faces.erase(oldest);
    }
    const Bytes& bytes = bold ? *boldBytes : *regularBytes;
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, px);
    if (!f) {
      logLine(std::string("text: cannot open the font at ") + std::to_string(px) + " px: " + TTF_GetError());
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    ++opened;
    faces[key] = {f, ++uses, texts, false};
    return f;
  }
};

TextStyle textStyleFor(const TextInfo& ti, float pxPerUnit, float boxWidthPx, float boxHeightPx) {
  TextStyle style;
  style.sizePx = std::max(1, static_cast<int>(std::lround(ti.fontSize * pxPerUnit)));
  style.minSizePx = ti.minFontSize > 0 ? std::max(1, static_cast<int>(std::lround(ti.minFontSize * pxPerUnit))) : 0;
  style.color = ti.color;
  style.bold = ti.bold;
  style.outlinePx = ti.outline > 0 ? std::max(1, static_cast<int>(std::lround(ti.outline * pxPerUnit))) : 0;
  style.outlineColor = ti.outlineColor;
  style.align = ti.align;
  style.wrapWidthPx = std::max(0, static_cast<int>(std::lround(boxWidthPx)));
  style.boxHeightPx = std::max(0, static_cast<int>(std::lround(boxHeightPx)));
  return style;
}

TextRasterizer::TextRasterizer() : impl_(std::make_unique<Impl>()) {}
TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::available() { return impl_->init(); }

uint64_t TextRasterizer::facesOpened() const { return impl_->opened; }

FittedText TextRasterizer::fit(const std::string& richText, const TextStyle& style) {
  FittedText none;
  ++impl_->texts;
  if (richText.empty() || !available()) return none;
  auto spans = parseRichText(richText, style.color, style.bold);
  if (spans.empty()) return none;
  return fitSpans(spans, style);
}

FittedText TextRasterizer::fitSpans(const std::vector<TextSpan>& spans, const TextStyle& style) {
  const int px = std::clamp(style.sizePx, 1, 1024);
  const int minPx = style.minSizePx > 0 ? std::min(style.minSizePx, px) : px;
  return fitText(px, minPx, style.wrapWidthPx, style.boxHeightPx, [&](int size, bool wrap) {
    TextBlock b;
    TTF_Font* regular = impl_->face(false, size, 0);
    TTF_Font* bold = hasBold(spans) ? impl_->face(true, size, 0) : regular;
    if (!regular || !bold) return b;
    b.lines = layoutRichText(spans, wrap ? style.wrapWidthPx : 0, [&](const std::string& t, bool isBold) {
      int w = 0, h = 0;
      TTF_SizeUTF8(isBold ? bold : regular, t.c_str(), &w, &h);
      return w;
    });
    for (auto& l : b.lines) b.width = std::max(b.width, l.width);
    b.height = static_cast<int>(b.lines.size()) * TTF_FontLineSkip(regular);
    return b;
  });
}

TextImage TextRasterizer::render(const std::string& richText, const TextStyle& style) {
  TextImage img;
  ++impl_->texts;
  if (richText.empty() || !available()) return img;
  auto spans = parseRichText(richText, style.color, style.bold);
  if (spans.empty()) return img;
  FittedText fitted = fitSpans(spans, style);
  const int px = fitted.sizePx;
  if (px <= 0) return img;
  const int asked = std::clamp(style.sizePx, 1, 1024);
  // The outline keeps its share of the size when the text shrinks.
  int outline = std::clamp(style.outlinePx, 0, asked);
  if (outline > 0 && px < asked) outline = std::max(1, static_cast<int>(std::lround(outline * px / double(asked))));
  TTF_Font* regular = impl_->face(false, px, 0);
  TTF_Font* bold = hasBold(spans) ? impl_->face(true, px, 0) : regular;
  if (!regular || !bold) return img;
  const auto& lines = fitted.block.lines;
  img.sizePx = px;
  img.fits = fitted.fits;
  img.outlinePx = outline;
  int lineSkip = TTF_FontLineSkip(regular);
  int blockW = 0;
  for (auto& l : lines) blockW = std::max(blockW, l.width);
  if (blockW <= 0) return img;
  img.width = blockW + 2 * outline;
  img.height = static_cast<int>(lines.size()) * lineSkip + 2 * outline;
  img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);

  auto lineX = [&](const LaidLine& l) {
    switch (style.align) {
      case TextAlign::Left: return outline;
      case TextAlign::Right: return outline + blockW - l.width;
      case TextAlign::Center: break;
    }
    return outline + (blockW - l.width) / 2;
  };
  auto visible = [](const std::string& t) { return t.find_first_not_of(' ') != std::string::npos; };

  // Outlines first, so no outline covers a neighbouring glyph's fill.
  for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
    for (size_t li = 0; li < lines.size(); ++li) {
      const LaidLine& l = lines[li];
      img.lineWidths.resize(lines.size());
      img.lineWidths[li] = l.width;
      int x0 = lineX(l), y0 = outline + static_cast<int>(li) * lineSkip;
      for (auto& run : l.runs) {
        if (!visible(run.text)) continue;
        const TextSpan& sp = spans[run.span];
        TTF_Font* f = pass == 0 ? impl_->face(sp.bold, px, outline) : (sp.bold ? bold : regular);
        if (!f) continue;
        Color c = pass == 0 ? style.outlineColor : sp.color;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), toSdl(c));
        if (!s) continue;
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
          SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(s);
          s = conv;
          if (!s) continue;
        }
        int off = pass == 0 ? -outline : 0;
        blendOver(img, s, x0 + run.x + off, y0 + off, std::clamp(c.a, 0.f, 1.f));
        SDL_FreeSurface(s);
      }
    }
  }
  return img;
}

std::optional<TextPlacement> placeText(TextRasterizer& text, const Element& e) {
  if (!e.text || e.text->text.empty() || !e.engine()) return std::nullopt;
  const float own = e.animator && std::abs(e.animator->scaleMul) > 1e-4f ? std::abs(e.animator->scaleMul) : 1.f;
  Rect r = e.screenRect();
  TextPlacement out;
  out.box = {r.x + r.w * (1 - 1 / own) / 2, r.y + r.h * (1 - 1 / own) / 2, r.w / own, r.h / own};
  const float pxPerUnit = e.engine()->canvasScale() * std::abs(e.lossyScale().y);
  FittedText f = text.fit(e.text->text, textStyleFor(*e.text, pxPerUnit, out.box.w, out.box.h));
  out.sizePx = f.sizePx;
  out.fits = f.fits;
  const float w = static_cast<float>(f.block.width), h = static_cast<float>(f.block.height);
  float x = out.box.x + (out.box.w - w) / 2;
  if (e.text->align == TextAlign::Left) x = out.box.x;
  if (e.text->align == TextAlign::Right) x = out.box.x + out.box.w - w;
  out.ink = {x, out.box.y + (out.box.h - h) / 2, w, h};
  return out;
}

}  // namespace qm

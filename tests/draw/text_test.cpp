// Rich-text parsing, line breaking, the CPU resampler and font discovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/sdl/fonts.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/rich_text.h"

using namespace qm;

TEST(RichText, TagsNestAndAnythingElseIsText) {
  const Color base{1, 1, 1, 1}, red = Color::hex("#FF0000"), blue = Color::hex("#0000FF");
  struct Span {
    std::string text;
    Color color;
    bool bold;
  };
  struct Case {
    std::string input;
    std::vector<Span> want;
  };
  const Case cases[] = {
      {"plain", {{"plain", base, false}}},
      {"a<color=#FF0000>b<b>c</b></color>d",
       {{"a", base, false}, {"b", red, false}, {"c", red, true}, {"d", base, false}}},
      {"<color=#FF0000>x<color=#0000FF>y</color>z</color>", {{"x", red, false}, {"y", blue, false}, {"z", red, false}}},
      {"<i>no</i>", {{"<i>no</i>", base, false}}},
      {"<color=red>no</color>", {{"<color=red>no</color>", base, false}}},  // malformed, so nothing is open
      {"</b>x", {{"</b>x", base, false}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", base, false}}},
      {"<b>open", {{"open", base, true}}},
  };
  for (const Case& c : cases) {
    auto got = parseRichText(c.input, base, false);
    ASSERT_EQ(got.size(), c.want.size()) << c.input;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.want[i].text) << c.input;
      EXPECT_EQ(got[i].color, c.want[i].color) << c.input;
      EXPECT_EQ(got[i].bold, c.want[i].bold) << c.input;
    }
  }
  EXPECT_TRUE(parseRichText("x", base, true)[0].bold) << "a bold label is bold throughout";
}

TEST(RichText, WrapsAtSpacesWithinTheWidth) {
  // Ten pixels a character, bold or not.
  auto measure = [](const std::string& t, bool) { return static_cast<int>(t.size()) * 10; };
  auto lines = [&](const std::string& text, int width) {
    std::vector<std::string> out;
    for (auto& l : layoutRichText(parseRichText(text, {}, false), width, measure)) {
      std::string s;
      for (auto& r : l.runs) s += r.text;
      out.push_back(s);
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(lines("one two three", 0), V{"one two three"});
  EXPECT_EQ(lines("one two three", 70), (V{"one two", "three"}));
  EXPECT_EQ(lines("one two three", 69), (V{"one", "two", "three"}));
  EXPECT_EQ(lines("a\nb c", 100), (V{"a", "b c"}));
  EXPECT_EQ(lines("enormousword x", 50), (V{"enormousword", "x"}));
  // A word split across tags stays whole; runs keep their positions on the line.
  auto laid = layoutRichText(parseRichText("ab<b>cd</b> ef", {}, false), 45, measure);
  ASSERT_EQ(laid.size(), 2u);
  ASSERT_EQ(laid[0].runs.size(), 2u);
  EXPECT_EQ(laid[0].runs[1].text, "cd");
  EXPECT_EQ(laid[0].runs[1].x, 20);
  EXPECT_EQ(laid[0].width, 40);
  EXPECT_EQ(laid[1].runs[0].text, "ef");
}

TEST(Resample, AveragesWhenShrinkingAndKeepsEdgesClean) {
  // A one-pixel checkerboard halved is an even grey.
  Texture checker;
  checker.width = checker.height = 16;
  checker.rgba.resize(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c) checker.rgba[(y * 16 + x) * 4 + c] = (x + y) % 2 ? 255 : 0;
  auto half = resampleRegion(checker, {0, 0, 16, 16}, 8, 8);
  ASSERT_EQ(half.rgba.size(), 8u * 8 * 4);
  for (size_t i = 0; i < half.rgba.size(); i += 4) EXPECT_NEAR(half.rgba[i], 128, 3);
  EXPECT_TRUE(half.opaque);

  // White beside clear black: the edge fades in alpha, never in colour.
  Texture edge;
  edge.width = 8;
  edge.height = 1;
  edge.rgba.assign(8 * 4, 0);
  for (int x = 0; x < 4; ++x) edge.rgba[x * 4] = edge.rgba[x * 4 + 1] = edge.rgba[x * 4 + 2] = edge.rgba[x * 4 + 3] = 255;
  auto e = resampleRegion(edge, {0, 0, 8, 1}, 3, 1);
  EXPECT_FALSE(e.opaque);
  EXPECT_EQ(e.rgba[4 * 1 + 0], 255) << "the middle pixel stays white";
  EXPECT_GT(e.rgba[4 * 1 + 3], 40);
  EXPECT_LT(e.rgba[4 * 1 + 3], 215);
}

// The fixed-point kernels against the floating-point reference, premultiplied (what is drawn):
// within a step or two of rounding, for opaque and translucent pictures, shrunk and grown, from
// whole and fractional rectangles.
TEST(Resample, FixedPointMatchesTheReference) {
  auto picture = [](bool translucent) {
    Texture t;
    t.width = 97;
    t.height = 61;
    t.rgba.resize(97 * 61 * 4);
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 97; ++x) {
        uint8_t* p = &t.rgba[(y * 97 + x) * 4];
        p[0] = static_cast<uint8_t>(x * 13 + y);
        p[1] = static_cast<uint8_t>(y * 7);
        p[2] = static_cast<uint8_t>((x ^ y) * 5);
        // A hard-edged disc over a soft ramp, clear outside: a shape's edges and a fade.
        int dx = x - 48, dy = y - 30;
        p[3] = !translucent ? 255 : dx * dx + dy * dy < 400 ? 255 : static_cast<uint8_t>(x < 20 ? 0 : x * 2);
      }
    t.opaque = !translucent;
    return t;
  };
  struct Case {
    Rect src;
    int w, h;
  } cases[] = {{{0, 0, 97, 61}, 40, 25}, {{0, 0, 97, 61}, 300, 190}, {{10.5f, 3.25f, 50.5f, 40}, 33, 27},
               {{2, 2, 20, 20}, 64, 64}, {{0, 0, 97, 61}, 97, 61}};
  for (bool translucent : {false, true})
    for (const Case& c : cases) {
      Texture t = picture(translucent);
      Resampled fast = resampleRegion(t, c.src, c.w, c.h), exact = resampleRegionExact(t, c.src, c.w, c.h);
      ASSERT_EQ(fast.rgba.size(), exact.rgba.size());
      int worst = 0;
      for (size_t i = 0; i < fast.rgba.size(); i += 4)
        for (int k = 0; k < 4; ++k) {
          auto pre = [&](const Resampled& r) { return k == 3 ? r.rgba[i + 3] : r.rgba[i + k] * r.rgba[i + 3] / 255; };
          worst = std::max(worst, std::abs(pre(fast) - pre(exact)));
        }
      EXPECT_LE(worst, 2) << (translucent ? "translucent " : "opaque ") << c.w << "x" << c.h;
      EXPECT_EQ(fast.opaque, exact.opaque);
    }
}

TEST(Resample, ReadsOnlyItsRectangleCountedFromTheBottom) {
  // Top half red, bottom half blue; the rectangle (0, 0, 4, 4) is the bottom half.
  Texture t;
  t.width = 4;
  t.height = 8;
  t.rgba.resize(4 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &t.rgba[(y * 4 + x) * 4];
      p[0] = y < 4 ? 255 : 0;
      p[1] = 0;
      p[2] = y < 4 ? 0 : 255;
    }
  auto big = resampleRegion(t, {0, 0, 4, 4}, 40, 40);
  for (size_t i = 0; i < big.rgba.size(); i += 4) {
    ASSERT_EQ(big.rgba[i], 0) << "no red bleeds in from outside the rectangle";
    ASSERT_EQ(big.rgba[i + 2], 255);
  }
  EXPECT_TRUE(resampleRegion(t, {0, 0, 4, 4}, 0, 5).rgba.empty());
  Texture broken;  // claims a size it does not hold
  broken.width = broken.height = 4;
  EXPECT_TRUE(resampleRegion(broken, {0, 0, 4, 4}, 2, 2).rgba.empty());
}

TEST(RichText, FitShrinksToTheBoundThenWrapsThenShrinksFurther) {
  // A character is half the size wide, a line the size tall.
  auto layoutAt = [](const std::string& text, int boxW) {
    return [text, boxW](int size, bool wrap) {
      TextBlock b;
      auto measure = [size](const std::string& t, bool) { return static_cast<int>(t.size()) * size / 2; };
      b.lines = layoutRichText(parseRichText(text, {}, false), wrap ? boxW : 0, measure);
      for (auto& l : b.lines) b.width = std::max(b.width, l.width);
      b.height = static_cast<int>(b.lines.size()) * size;
      return b;
    };
  };
  struct Case {
    const char* what;
    int boxW, boxH;
    int wantSize;
    size_t wantLines;
    bool wantFits;
  };
  const Case cases[] = {
      {"no box, no limit", 0, 0, 20, 1, true},
      {"fits as asked", 300, 40, 20, 1, true},
      {"shrinks on one line", 88, 40, 16, 1, true},
      {"at the bound it wraps", 44, 40, 10, 2, true},
      {"too low for two lines: smaller, one line", 44, 15, 8, 1, true},
      {"nothing fits: drawn at the floor", 4, 40, 5, 2, false},
  };
  for (const Case& c : cases) {
    FittedText f = fitText(20, 10, c.boxW, c.boxH, layoutAt("Hello world", c.boxW));
    EXPECT_EQ(f.sizePx, c.wantSize) << c.what;
    EXPECT_EQ(f.block.lines.size(), c.wantLines) << c.what;
    EXPECT_EQ(f.fits, c.wantFits) << c.what;
    if (f.fits && c.boxW > 0) {
      EXPECT_LE(f.block.width, c.boxW) << c.what;
      EXPECT_LE(f.block.height, c.boxH) << c.what;
    }
  }
}

TEST(Fonts, ATitleTooWideForItsCardShrinksThenWraps) {
  TextRasterizer r;
  ASSERT_TRUE(r.available());
  TextStyle style;
  style.sizePx = 96;
  style.minSizePx = 56;
  style.wrapWidthPx = 860;
  style.boxHeightPx = 140;
  auto img = r.render("PRO MODE UNLOCKED!", style);
  EXPECT_TRUE(img.fits);
  EXPECT_LT(img.sizePx, 96);
  EXPECT_GE(img.sizePx, 56);
  EXPECT_LE(img.width, 860);
  EXPECT_EQ(img.lineWidths.size(), 1u);
  style.wrapWidthPx = 500;
  img = r.render("PRO MODE UNLOCKED!", style);
  EXPECT_EQ(img.sizePx, 56) << "at the bound it wraps rather than shrinking on";
  EXPECT_EQ(img.lineWidths.size(), 2u);
  EXPECT_LE(img.width, 500);
  EXPECT_LE(img.height, 140);
}

// A text that grows by its scale (a praise popping in) is drawn at every size once; the faces of a
// text drawn again and again (a clock's digits, every second) stay open through it.
TEST(Fonts, ASweepOfSizesLeavesTheFacesOfARepeatedTextOpen) {
  TextRasterizer r;
  ASSERT_TRUE(r.available());
  TextStyle clock;
  clock.sizePx = 40;
  clock.outlinePx = 2;
  r.render("59", clock);
  r.render("58", clock);
  for (int size = 8; size < 72; ++size) {
    TextStyle praise;
    praise.sizePx = size;
    praise.outlinePx = 3;
    EXPECT_GT(r.render("AMAZING!", praise).width, 0) << size;
  }
  const uint64_t before = r.facesOpened();
  EXPECT_GT(r.render("57", clock).width, 0);
  EXPECT_EQ(r.facesOpened(), before);
  // Opened once each, the sweep's own faces give way to each other: the last size is still open.
  TextStyle last;
  last.sizePx = 71;
  last.outlinePx = 3;
  r.render("AMAZING!", last);
  EXPECT_EQ(r.facesOpened(), before);
}

TEST(Fonts, DejaVuIsFoundAndRenders) {
  std::string bold = findFontFile(true), regular = findFontFile(false);
  ASSERT_FALSE(bold.empty());
  EXPECT_TRUE(std::filesystem::exists(bold));
  EXPECT_NE(bold.find("DejaVuSans-Bold"), std::string::npos) << bold;
  EXPECT_NE(regular.find("DejaVuSans"), std::string::npos) << regular;

  TextRasterizer r;
  ASSERT_TRUE(r.available());
  TextStyle style;
  style.sizePx = 20;
  auto one = r.render("Quillmoor", style);
  EXPECT_GT(one.width, 40);
  EXPECT_GE(one.height, 20);
  style.outlinePx = 3;
  auto outlined = r.render("Quillmoor", style);
  EXPECT_EQ(outlined.width, one.width + 6) << "the outline pads every side";
  style.outlinePx = 0;
  style.wrapWidthPx = one.width / 2;
  auto wrapped = r.render("Quill moor", style);
  EXPECT_EQ(wrapped.lineWidths.size(), 2u);
  EXPECT_TRUE(r.render("", style).rgba.empty());
}

// The fonts read ahead on another thread while rasterizers start serve them all alike: every one
// renders what one started alone renders, regular, bold and mixed, with or without an outline.
TEST(Fonts, ReadAheadOnAThreadWhileRasterizersStartServesThemAll) {
  std::thread ahead([] { readFontsAhead(); });
  TextRasterizer during;
  ASSERT_TRUE(during.available());
  ahead.join();
  TextRasterizer after;
  struct Case {
    const char* text;
    bool bold;
    int outline;
  } cases[] = {{"Drag the piece", true, 0}, {"Drag the piece", false, 0}, {"a <b>bold</b> word", false, 2}};
  for (const Case& c : cases) {
    TextStyle style;
    style.sizePx = 24;
    style.bold = c.bold;
    style.outlinePx = c.outline;
    TextImage a = during.render(c.text, style), b = after.render(c.text, style);
    EXPECT_GT(a.width, 40) << c.text;
    EXPECT_EQ(a.width, b.width) << c.text;
    EXPECT_EQ(a.rgba, b.rgba) << c.text;
  }
  TextStyle regular;
  regular.sizePx = 24;
  regular.bold = false;
  TextStyle bold = regular;
  bold.bold = true;
  EXPECT_NE(after.render("Drag the piece", regular).width, after.render("Drag the piece", bold).width)
      << "the two weights are two fonts";
}

TEST(Resample, SlicedKeepsTheCornersAndStretchesOnlyTheBandBetween) {
  // Every pixel names its own place: red is its column, green its row.
  Texture t;
  t.width = 32;
  t.height = 16;
  t.rgba.resize(32 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      t.rgba[(y * 32 + x) * 4] = static_cast<uint8_t>(x);
      t.rgba[(y * 32 + x) * 4 + 1] = static_cast<uint8_t>(y);
    }
  // Where each output pixel is expected to come from; corners are 8 source pixels square, drawn 1:1.
  auto corner = [](int d, int dst, int src) { return d < 8 ? d : d >= dst - 8 ? src - (dst - d) : -1; };
  struct Case {
    const char* what;
    int w, h;
  };
  for (const Case c : {Case{"wide", 128, 16}, Case{"square", 16, 16}, Case{"tall", 16, 40}}) {
    Resampled r = resampleSliced(t, {0, 0, 32, 16}, 8, c.w, c.h);
    ASSERT_EQ(r.width, c.w) << c.what;
    ASSERT_EQ(r.height, c.h) << c.what;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint8_t* p = &r.rgba[(static_cast<size_t>(y) * c.w + x) * 4];
        const int sx = corner(x, c.w, 32), sy = corner(y, c.h, 16);
        if (sx >= 0)
          ASSERT_EQ(p[0], sx) << c.what << " column " << x;
        else
          ASSERT_TRUE(p[0] >= 8 && p[0] < 24) << c.what << " column " << x << " comes from the band";
        if (sy >= 0)
          ASSERT_EQ(p[1], sy) << c.what << " row " << y;
        else
          ASSERT_EQ(p[1], 8) << c.what << " row " << y;
      }
  }
  // Too large a border is held to half the picture, and a one-pixel target still draws.
  EXPECT_EQ(resampleSliced(t, {0, 0, 32, 16}, 100, 64, 16).width, 64);
  EXPECT_EQ(resampleSliced(t, {0, 0, 32, 16}, 8, 1, 1).rgba.size(), 4u);
}

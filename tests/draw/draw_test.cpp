// Real frames through the off-screen renderer, saved as PNG and read back pixel by pixel.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/sdl_renderer.h"
#include "tools/artgen/encoders.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

struct Rgba {
  int r, g, b, a;
};

TexturePtr makeTexture(int w, int h, const std::function<Rgba(int x, int yTop)>& f) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = f(x, y);
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = static_cast<uint8_t>(c.a);
    }
  return t;
}

TexturePtr solid(Rgba c, int w = 8, int h = 8) {
  return makeTexture(w, h, [c](int, int) { return c; });
}

// Quadrants as they appear in the picture: red top left, green top right, blue bottom left,
// yellow bottom right.
TexturePtr quadrants(int n = 64) {
  return makeTexture(n, n, [n](int x, int y) {
    bool right = x >= n / 2, top = y < n / 2;
    if (top) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
    return right ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 255, 255};
  });
}

// Opaque inside a centred circle of radius 0.45·n, clear outside.
TexturePtr circleMask(int n = 64) {
  return makeTexture(n, n, [n](int x, int y) {
    float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
    bool in = dx * dx + dy * dy <= (0.45f * n) * (0.45f * n);
    return Rgba{255, 255, 255, in ? 255 : 0};
  });
}

struct Shot {
  TexturePtr tex;
  // Screen point from the lower left, as the engine counts.
  Rgba at(int x, int y) const {
    const uint8_t* p = &tex->rgba[(static_cast<size_t>(tex->height - 1 - y) * tex->width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

bool near(Rgba a, Rgba b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct DrawFixture : ::testing::Test {
  std::string dir = (fs::temp_directory_path() / ("qm-draw-" + std::to_string(::getpid()))).string();
  Engine engine{200, 400, AssetFolder(dir), AppDataFolder(dir)};
  std::unique_ptr<FrameRenderer> renderer;

  void SetUp() override {
    setLogToStderr(false);
    fs::create_directories(dir);
    engine.setReferenceWidth(200);  // one canvas unit is one pixel
    renderer = makeOffscreenRenderer(200, 400);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override { fs::remove_all(dir); }

  Element& scene(const std::function<void(Element&)>& build) {
    engine.registerScene({"T", 0, build});
    engine.loadScene("T");
    engine.step(1 / 60.);
    return *engine.sceneRoot();
  }

  Shot shot() {
    std::string path = dir + "/shot.png";
    EXPECT_TRUE(renderer->saveScreenshot(engine, path));
    auto bytes = AppDataFolder(dir).read("shot.png");
    EXPECT_TRUE(bytes);
    if (!bytes) return {};
    auto t = decodePng(bytes->data(), bytes->size());
    EXPECT_TRUE(t);
    EXPECT_EQ(t->width, engine.screenWidth());
    EXPECT_EQ(t->height, engine.screenHeight());
    return {t};
  }

  const DrawStats& stats() { return *drawStatsOf(*renderer); }

  // The frame painted from nothing by a renderer of its own.
  TexturePtr freshPaint() {
    auto fresh = makeOffscreenRenderer(engine.screenWidth(), engine.screenHeight());
    std::string path = dir + "/fresh.png";
    EXPECT_TRUE(fresh->saveScreenshot(engine, path));
    auto bytes = AppDataFolder(dir).read("fresh.png");
    return bytes ? decodePng(bytes->data(), bytes->size()) : nullptr;
  }

  // Pixels that differ between the renderer's frame (painted on top of its last ones) and a paint
  // from nothing.
  size_t differsFromAFreshPaint() {
    Shot a = shot();
    TexturePtr b = freshPaint();
    if (!a.tex || !b || a.tex->rgba.size() != b->rgba.size()) {
      ADD_FAILURE() << "no frame to compare";
      return SIZE_MAX;
    }
    size_t differ = 0;
    for (size_t i = 0; i < b->rgba.size(); ++i) differ += a.tex->rgba[i] != b->rgba[i];
    return differ;
  }
};

Element& box(Element& parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
  Element& e = parent.addChild(name);
  e.setLocalPosition({pos.x, pos.y, 0});
  e.setSize(size);
  e.drawBackground = true;
  e.setColor(color);
  return e;
}

Element& pictureElement(Element& parent, const std::string& name, Vec2 pos, Vec2 size, SpritePtr sprite) {
  Element& e = parent.addChild(name);
  e.setLocalPosition({pos.x, pos.y, 0});
  e.setSize(size);
  e.setSprite(std::move(sprite));
  return e;
}

}  // namespace

TEST_F(DrawFixture, MaskedPieceShowsThePictureOnlyInsideItsShape) {
  auto picture = quadrants();
  Element* mask = nullptr;
  Element* piece = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, Color::rgb255(128, 128, 128));
    mask = &pictureElement(root, "Mask", {0, 0}, {100, 100}, Sprite::whole(circleMask()));
    mask->isMask = true;
    piece = &pictureElement(*mask, "ImagePiece", {0, 0}, {100, 100}, Sprite::whole(picture));
  });
  Shot s = shot();
  const Rgba grey{128, 128, 128, 255};
  // The screen centre is (100, 200); the piece spans 50..150 × 150..250.
  EXPECT_TRUE(near(s.at(70, 230), {255, 0, 0, 255})) << str(s.at(70, 230));    // upper left
  EXPECT_TRUE(near(s.at(130, 230), {0, 255, 0, 255})) << str(s.at(130, 230));  // upper right
  EXPECT_TRUE(near(s.at(70, 170), {0, 0, 255, 255})) << str(s.at(70, 170));    // lower left
  EXPECT_TRUE(near(s.at(130, 170), {255, 255, 0, 255})) << str(s.at(130, 170));
  // The square's corners lie outside the circle: the board shows through.
  for (auto [x, y] : {std::pair{52, 152}, {147, 152}, {52, 247}, {147, 247}})
    EXPECT_TRUE(near(s.at(x, y), grey)) << x << "," << y << " " << str(s.at(x, y));
  EXPECT_FALSE(mask->showMaskGraphic);
  EXPECT_EQ(stats().maskComposes, 1u);

  // Dragging moves the mask: the composed piece moves along and is not composed again.
  for (int i = 1; i <= 5; ++i) {
    mask->setLocalPosition({i * 4.f, 0, 0});
    engine.step(1 / 60.);
    renderer->drawFrame(engine);
  }
  s = shot();
  EXPECT_EQ(stats().maskComposes, 1u);
  EXPECT_TRUE(near(s.at(90, 230), {255, 0, 0, 255})) << str(s.at(90, 230));
  EXPECT_TRUE(near(s.at(72, 152), grey));

  // A cut from the picture's lower right (lower-left origin) fills the whole shape yellow.
  piece->setSprite(Sprite::cut(picture, {32, 0, 32, 32}));
  s = shot();
  EXPECT_EQ(stats().maskComposes, 2u);
  for (auto [x, y] : {std::pair{90, 230}, {150, 230}, {90, 170}, {150, 170}, {120, 200}})
    EXPECT_TRUE(near(s.at(x, y), {255, 255, 0, 255})) << x << "," << y << " " << str(s.at(x, y));
}

// A mask whose inside paints nothing yet (a piece still to be set) draws what no mask draws, and
// needs neither its shape's pixels nor a composition; once the piece is set it clips as usual.
TEST_F(DrawFixture, MaskWithNothingInsideNeitherComposesNorReadsItsShape) {
  auto shapePixels = circleMask();
  auto png = encodePng(shapePixels->width, shapePixels->height, shapePixels->rgba.data());
  ASSERT_TRUE(png && AppDataFolder(dir).write("shape.png", *png));
  ImageCache& images = engine.images();
  images.holdBackground();
  TexturePtr shape = images.asset("shape.png");
  ASSERT_TRUE(shape && shape->pending);
  Element* piece = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, Color::rgb255(128, 128, 128));
    Element& mask = pictureElement(root, "Mask", {0, 0}, {100, 100}, Sprite::whole(shape));
    mask.isMask = true;
    piece = &mask.addChild("ImagePiece");
    piece->setSize({100, 100});
    pictureElement(mask, "Hidden", {0, 0}, {100, 100}, Sprite::whole(quadrants())).setOpacity(0);
  });
  Shot s = shot();
  EXPECT_TRUE(shape->pending) << "the shape was not needed";
  EXPECT_EQ(stats().maskComposes, 0u);
  for (auto [x, y] : {std::pair{100, 200}, {52, 152}}) EXPECT_TRUE(near(s.at(x, y), {128, 128, 128, 255})) << str(s.at(x, y));

  piece->setSprite(Sprite::whole(quadrants()));
  engine.step(1 / 60.);
  s = shot();
  EXPECT_FALSE(shape->pending);
  EXPECT_EQ(stats().maskComposes, 1u);
  EXPECT_TRUE(near(s.at(70, 230), {255, 0, 0, 255})) << str(s.at(70, 230));
  EXPECT_TRUE(near(s.at(52, 152), {128, 128, 128, 255})) << "outside the shape";
  images.releaseBackground();
}

// A mask over much of the screen is drawn in place, not composed: the same pixels, whether it sits
// at whole pixels or between them, shown whole or only partly repainted.
TEST_F(DrawFixture, LargeMaskDrawnInPlaceLooksAsComposed) {
  Element *mask = nullptr, *bar = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, Color::rgb255(128, 128, 128));
    mask = &pictureElement(root, "Window", {0, 0}, {150, 300}, Sprite::whole(circleMask(96)));
    mask->isMask = true;
    pictureElement(*mask, "Picture", {10, 20}, {200, 320}, Sprite::whole(quadrants(128)));
    box(*mask, "Stripe", {0, 0}, {40, 400}, {1, 1, 1, 0.5f});
    bar = &box(root, "Bar", {0, -180}, {60, 10}, {0, 0, 0, 1});
  });
  auto pixels = [&] {
    Shot s = shot();
    return s.tex ? std::vector<uint8_t>(s.tex->rgba.begin(), s.tex->rgba.end()) : std::vector<uint8_t>{};
  };
  struct Case {
    float x, opacity;
    bool composed;
  } cases[] = {{0, 1, false}, {0, 0.998f, true}, {0.3f, 1, false}, {0.3f, 0.998f, true}};
  std::vector<uint8_t> inPlace;
  for (const Case& c : cases) {
    mask->setLocalPosition({c.x, 0, 0});
    mask->setOpacity(c.opacity);
    uint64_t composes = stats().maskComposes;
    std::vector<uint8_t> px = pixels();
    if (!c.composed) {
      EXPECT_EQ(stats().maskComposes, composes) << "drawn in place at " << c.x;
      inPlace = px;
      Shot s = shot();
      EXPECT_TRUE(near(s.at(30, 60), {128, 128, 128, 255})) << "outside the shape " << str(s.at(30, 60));
      EXPECT_TRUE(near(s.at(70, 260), {255, 0, 0, 255})) << "the picture inside it " << str(s.at(70, 260));
      continue;
    }
    ASSERT_EQ(px.size(), inPlace.size());
    int worst = 0;
    for (size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(px[i] - inPlace[i]));
    EXPECT_LE(worst, 2) << "at " << c.x;
  }
  // Only the bar moves over the mask: the repainted part matches a paint from nothing.
  mask->setOpacity(1);
  renderer->drawFrame(engine);
  bar->setLocalPosition({10, -100, 0});
  renderer->drawFrame(engine);
  EXPECT_LT(stats().repaintedPixels, 200 * 400 / 4);
  EXPECT_EQ(differsFromAFreshPaint(), 0u);
}

TEST_F(DrawFixture, MaskGraphicIsDrawnOnlyWhenAsked) {
  Element* mask = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, Color::rgb255(0, 0, 0));
    mask = &pictureElement(root, "Mask", {0, 0}, {100, 100}, Sprite::whole(circleMask()));
    mask->isMask = true;
    mask->setColor(Color::rgb255(255, 0, 255));
    // A child smaller than the shape: the shape shows around it only as its graphic.
    pictureElement(*mask, "Inner", {0, 0}, {20, 20}, Sprite::whole(solid({0, 255, 0, 255})));
  });
  Shot s = shot();
  EXPECT_TRUE(near(s.at(80, 200), {0, 0, 0, 255})) << str(s.at(80, 200));
  EXPECT_TRUE(near(s.at(100, 200), {0, 255, 0, 255}));
  mask->showMaskGraphic = true;
  s = shot();
  EXPECT_TRUE(near(s.at(80, 200), {255, 0, 255, 255})) << str(s.at(80, 200));
  EXPECT_TRUE(near(s.at(100, 200), {0, 255, 0, 255}));
}

TEST_F(DrawFixture, GroupOpacityMultipliesDownTheTree) {
  struct Case {
    float parentOpacity, childOpacity;
    bool parentActive;
    int expected;  // grey level of black drawn over white
  };
  const Case cases[] = {
      {0.5f, 0.5f, true, 191},  // quarter strength
      {1.f, 0.5f, true, 128},
      {0.5f, 1.f, true, 128},
      {0.f, 1.f, true, 255},    // a transparent parent hides its children
      {1.f, 1.f, false, 255},   // so does an inactive one
  };
  Element* parent = nullptr;
  Element* child = nullptr;
  scene([&](Element& root) {
    box(root, "White", {0, 0}, {200, 400}, {1, 1, 1, 1});
    parent = &root.addChild("Group");
    child = &box(*parent, "Black", {0, 0}, {80, 80}, {0, 0, 0, 1});
  });
  for (const Case& c : cases) {
    parent->setOpacity(c.parentOpacity);
    parent->setActive(c.parentActive);
    child->setOpacity(c.childOpacity);
    Shot s = shot();
    Rgba px = s.at(100, 200);
    EXPECT_NEAR(px.r, c.expected, 3) << c.parentOpacity << " × " << c.childOpacity << " active " << c.parentActive;
    EXPECT_TRUE(near(s.at(10, 10), {255, 255, 255, 255}));
  }
  // The animator's opacity multiplies as well, and a destroyed element is not drawn.
  parent->setOpacity(1);
  parent->setActive(true);
  child->setOpacity(1);
  parent->animator.emplace();
  parent->animator->opacityMul = 0.5f;
  EXPECT_NEAR(shot().at(100, 200).r, 128, 3);
  child->destroy();
  EXPECT_NEAR(shot().at(100, 200).r, 255, 3);
}

TEST_F(DrawFixture, RotatedSpriteTurnsAboutItsOwnCentre) {
  // An 80×20 bar, red with a blue right end; centred away from the screen centre so a turn about
  // any other point would move it.
  auto bar = makeTexture(40, 10, [](int x, int) { return x >= 32 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255}; });
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    e = &pictureElement(root, "Bar", {30, 60}, {80, 20}, Sprite::whole(bar));
  });
  e->setRotation(90);  // counter-clockwise: the right end goes to the top
  Shot s = shot();
  double sx = 0, sy = 0, n = 0;
  int minX = 999, maxX = -1, minY = 999, maxY = -1;
  double blueY = 0, blueN = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 200; ++x) {
      Rgba p = s.at(x, y);
      if (p.r + p.g + p.b < 200) continue;
      sx += x + 0.5;
      sy += y + 0.5;
      ++n;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      if (p.b > 200) blueY += y + 0.5, ++blueN;
    }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sx / n, 130, 1.0);  // the element's centre: (100 + 30, 200 + 60)
  EXPECT_NEAR(sy / n, 260, 1.0);
  EXPECT_NEAR(maxX - minX + 1, 20, 2);
  EXPECT_NEAR(maxY - minY + 1, 80, 2);
  ASSERT_GT(blueN, 0);
  EXPECT_GT(blueY / blueN, 290);
}

TEST_F(DrawFixture, FillAmountShowsThePartEachMethodNames) {
  struct Case {
    FillMethod method;
    float amount;
    // Which of the four quadrants of the element are painted: upper left, upper right, lower left, lower right.
    bool ul, ur, ll, lr;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0.5f, true, false, true, false},  // from the left
      {FillMethod::Vertical, 0.5f, false, false, true, true},    // from the bottom
      {FillMethod::Radial, 0.25f, false, true, false, false},    // from twelve o'clock, clockwise
      {FillMethod::Radial, 0.75f, false, true, true, true},
      {FillMethod::Horizontal, 1.f, true, true, true, true},
  };
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    e = &pictureElement(root, "Fill", {0, 0}, {100, 100}, Sprite::whole(solid({255, 255, 255, 255})));
  });
  for (const Case& c : cases) {
    e->fillMethod = c.method;
    e->fillAmount = c.amount;
    Shot s = shot();
    auto lit = [&](int x, int y) { return s.at(x, y).r > 128; };
    std::string what = std::to_string(static_cast<int>(c.method)) + " @ " + std::to_string(c.amount);
    EXPECT_EQ(lit(75, 225), c.ul) << what;
    EXPECT_EQ(lit(125, 225), c.ur) << what;
    EXPECT_EQ(lit(75, 175), c.ll) << what;
    EXPECT_EQ(lit(125, 175), c.lr) << what;
  }
}

TEST_F(DrawFixture, SpriteTintPreserveAspectAndAnimatorOffset) {
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    e = &pictureElement(root, "Wide", {0, 0}, {100, 100}, Sprite::whole(solid({255, 255, 255, 255}, 40, 10)));
  });
  e->setColor({1, 0.5f, 0, 1});
  e->preserveAspect = true;  // 100 wide, 25 high
  Shot s = shot();
  EXPECT_TRUE(near(s.at(100, 200), {255, 128, 0, 255})) << str(s.at(100, 200));
  EXPECT_TRUE(near(s.at(100, 220), {0, 0, 0, 255})) << str(s.at(100, 220));
  // A tween's offset (canvas units) and scale move and grow the drawing, its children with it.
  box(*e, "Child", {0, 40}, {10, 10}, {0, 1, 0, 1});
  e->animator.emplace();
  e->animator->offset = {30, 0};
  e->animator->scaleMul = 2;
  s = shot();
  EXPECT_TRUE(near(s.at(130 - 95, 200), {255, 128, 0, 255})) << str(s.at(35, 200));
  EXPECT_TRUE(near(s.at(130, 280), {0, 255, 0, 255})) << str(s.at(130, 280));  // 40 above, doubled
  EXPECT_TRUE(near(s.at(130, 240), {0, 0, 0, 255}));
}

TEST_F(DrawFixture, TextRendersInItsColourAndWraps) {
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    e = &root.addChild("Label");
    e->setSize({180, 100});
    e->setText("Hello");
    e->text->fontSize = 30;
    e->text->color = {0, 1, 0, 1};
  });
  auto measure = [](const Shot& s, auto pred) {
    int n = 0, minY = 999, maxY = -1, minX = 999, maxX = -1;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 200; ++x)
        if (pred(s.at(x, y))) {
          ++n;
          minY = std::min(minY, y), maxY = std::max(maxY, y), minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    return std::array<int, 5>{n, minX, maxX, minY, maxY};
  };
  auto green = [](Rgba p) { return p.g > 200 && p.r < 60 && p.b < 60; };
  auto red = [](Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
  Shot s = shot();
  auto g = measure(s, green);
  EXPECT_GT(g[0], 100);
  // Centred on the element (100, 200) both ways.
  EXPECT_NEAR((g[1] + g[2]) / 2.0, 100, 6);
  EXPECT_NEAR((g[3] + g[4]) / 2.0, 200, 8);

  // Rich text: the tagged part in its colour, the rest in the label's.
  e->setText("<color=#FF0000>AAA</color> <b>BBB</b>");
  s = shot();
  auto rr = measure(s, red), gg = measure(s, green);
  EXPECT_GT(rr[0], 50);
  EXPECT_GT(gg[0], 50);
  EXPECT_LT(rr[2], gg[1]) << "the red word comes first";

  // Too long for one line: wraps to several inside the element's width.
  e->setText("one two three four five six");
  s = shot();
  g = measure(s, green);
  EXPECT_GT(g[4] - g[3], 60) << "several lines";
  EXPECT_GE(g[1], 10);
  EXPECT_LE(g[2], 190);

  // Left alignment starts at the element's left edge.
  e->setText("Hi");
  e->text->align = TextAlign::Left;
  s = shot();
  g = measure(s, green);
  EXPECT_NEAR(g[1], 10, 4);
}

// A word popping in (its scale growing every frame) is made at a few sizes and drawn scaled between
// them, not made again at every size; each frame still looks like the word made at its own size,
// and once the size holds it is exactly that.
TEST_F(DrawFixture, AWordPoppingInIsMadeAtAFewSizesAndLooksLikeItsOwnSizeEachFrame) {
  Element* word = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    word = &root.addChild("Praise");
    word->setSize({180, 60});
    word->setText("NICE!");
    word->text->fontSize = 30;
    word->text->outline = 2;
    word->text->color = {0, 1, 0, 1};
    word->setLocalScale(0.1f);
  });
  auto ink = [](const Shot& s) {
    int n = 0, minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 200; ++x)
        if (s.at(x, y).g > 128) {
          ++n;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    return std::array<int, 5>{n, minX, maxX, minY, maxY};
  };
  // The frames as a window shows them (a screenshot draws every text at its own size): an SDL
  // renderer, here SDL's software one, over a surface of its own.
  SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, 200, 400, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(shown);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(shown);
  ASSERT_TRUE(sdl);
  auto window = std::make_unique<SdlRenderer>(sdl);
  renderer->drawFrame(engine);
  window->drawFrame(engine);
  const uint64_t before = stats().textRenders, aheadBefore = stats().madeAhead;
  const int frames = 40;
  for (int i = 1; i <= frames; ++i) {
    engine.step(1 / 60.);  // a headless frame starts once the worker is done
    word->setLocalScale(0.1f + 1.9f * i / frames);
    window->drawFrame(engine);
    if (i == 26) {
      // A frame between sizes made, against the word made at its size by a fresh renderer.
      Shot between{std::make_shared<Texture>()};
      between.tex->width = 200;
      between.tex->height = 400;
      for (int y = 0; y < 400; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(shown->pixels) + static_cast<size_t>(y) * shown->pitch;
        between.tex->rgba.insert(between.tex->rgba.end(), row, row + 200 * 4);
      }
      auto fresh = makeOffscreenRenderer(200, 400);
      ASSERT_TRUE(fresh->saveScreenshot(engine, dir + "/fresh.png"));
      auto bytes = AppDataFolder(dir).read("fresh.png");
      ASSERT_TRUE(bytes);
      Shot own{decodePng(bytes->data(), bytes->size())};
      ASSERT_TRUE(own.tex);
      auto a = ink(between), b = ink(own);
      ASSERT_GT(b[0], 200);
      EXPECT_NEAR(a[0], b[0], b[0] * 0.12) << "as much ink";
      for (int k = 1; k < 5; ++k) EXPECT_NEAR(a[k], b[k], 2) << "the same extent, side " << k;
    }
    renderer->drawFrame(engine);
  }
  // The size holds: its own is made on the worker while this frame still draws the near one, and
  // the next takes it (and the one after repaints once more, its look no longer one in passing);
  // then nothing changes.
  for (int i = 0; i < 4; ++i) {
    engine.step(1 / 60.);
    renderer->drawFrame(engine);
  }
  EXPECT_EQ(stats().repaintedPixels, 0) << "settled";
  const uint64_t made = stats().textRenders - before, onWorker = stats().madeAhead - aheadBefore;
  EXPECT_LT(made, static_cast<uint64_t>(frames / 2)) << "made " << made << " times in " << frames << " frames";
  // Each larger one it grows into is asked of the worker while the last is drawn scaled.
  EXPECT_GT(onWorker, 1u);
  EXPECT_LE(made - onWorker, 4u) << "made by the frames themselves";
  EXPECT_EQ(differsFromAFreshPaint(), 0u);
  window.reset();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(shown);
}

TEST_F(DrawFixture, SliderFillsItsFraction) {
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {1, 1, 1, 1});
    e = &root.addChild("Bar");
    e->setSize({100, 20});
    e->slider.emplace();
    e->slider->backColor = {0, 0, 0, 1};
    e->slider->fillColor = {1, 0, 0, 1};
  });
  for (float v : {0.f, 0.3f, 0.75f, 1.f}) {
    e->setSliderValue(v);
    Shot s = shot();
    int red = 0, dark = 0;
    for (int x = 0; x < 200; ++x) {
      Rgba p = s.at(x, 200);
      if (p.r > 200 && p.g < 60) ++red;
      if (p.r < 60 && p.g < 60) ++dark;
    }
    EXPECT_NEAR(red, 100 * v, 2) << v;
    EXPECT_NEAR(red + dark, 100, 2) << v;
    if (v > 0) {
      EXPECT_GT(s.at(52, 200).r, 200) << "the fill starts at the left end";
    }
  }
}

TEST_F(DrawFixture, BackgroundIsResampledOnlyWhenItChanges) {
  auto big = quadrants(512);
  Element* bg = nullptr;
  scene([&](Element& root) {
    bg = &pictureElement(root, "BackgroundImage", {0, 0}, {220, 440}, Sprite::cut(big, {10, 20, 300, 400}));
  });
  renderer->drawFrame(engine);
  uint64_t first = stats().resamples;
  EXPECT_GE(first, 1u);
  for (int i = 0; i < 10; ++i) {
    engine.step(1 / 60.);
    renderer->drawFrame(engine);
  }
  EXPECT_EQ(stats().resamples, first);
  bg->setSprite(Sprite::cut(big, {0, 0, 256, 512}));
  renderer->drawFrame(engine);
  EXPECT_EQ(stats().resamples, first + 1);
  // A sprite cut from the picture's left half: left of the screen is red above, blue below.
  Shot s = shot();
  EXPECT_TRUE(near(s.at(20, 380), {255, 0, 0, 255})) << str(s.at(20, 380));
  EXPECT_TRUE(near(s.at(20, 20), {0, 0, 255, 255})) << str(s.at(20, 20));
  EXPECT_TRUE(near(s.at(180, 20), {0, 0, 255, 255}));
}

TEST_F(DrawFixture, ParticlesDrawWhilePlayingAndRepeatExactly) {
  Element* e = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    e = &root.addChild("Fx");
    e->setSize({200, 400});
    e->particles.emplace();
  });
  auto lit = [](const Shot& s) {
    int n = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 200; ++x) {
        Rgba p = s.at(x, y);
        n += p.r + p.g + p.b > 60;
      }
    return n;
  };
  for (ParticleStyle style : {ParticleStyle::Confetti, ParticleStyle::Sparkles, ParticleStyle::Snow}) {
    e->particles->style = style;
    e->particles->durationSec = 1;
    e->playParticles();
    e->particles->t = 0.3f;
    Shot a = shot();
    Shot b = shot();
    int n = lit(a);
    EXPECT_GT(n, 30) << static_cast<int>(style);
    EXPECT_EQ(a.tex->rgba, b.tex->rgba) << "same state, same picture";
    e->particles->t = 0.5f;
    EXPECT_NE(shot().tex->rgba, a.tex->rgba) << "they move";
    e->stopParticles();
    EXPECT_EQ(lit(shot()), 0);
  }
  // A trail: circles along the points it left behind.
  e->particles->style = ParticleStyle::Trail;
  e->playParticles();
  e->particles->trailPoints = {{-0.5f, 0}, {0, 0}, {0.5f, 0}};  // world units, 100 px each
  Shot s = shot();
  EXPECT_GT(s.at(150, 200).r, 60);
  EXPECT_GT(s.at(100, 200).r, 30);
  EXPECT_LT(s.at(100, 300).r, 10);
}

TEST_F(DrawFixture, ScreenshotFollowsTheScreenAndReportsFailures) {
  scene([&](Element& root) { box(root, "Back", {0, 0}, {200, 400}, {1, 0, 0, 1}); });
  takeLogLines();
  EXPECT_FALSE(renderer->saveScreenshot(engine, dir + "/no/such/folder/x.png"));
  auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("screenshot"), std::string::npos);
  engine.setScreenSize(120, 90);
  Shot s = shot();
  EXPECT_EQ(s.tex->width, 120);
}

TEST_F(DrawFixture, BadElementsAreSkippedWithOneLineAndTheRestIsDrawn) {
  auto broken = std::make_shared<Texture>();  // claims 64×64 but holds no pixels
  broken->width = broken->height = 64;
  broken->name = "broken.png";
  Element* lost = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 1, 1});
    pictureElement(root, "Empty", {0, 0}, {50, 50}, Sprite::whole(broken));
    lost = &box(root, "Lost", {0, 0}, {50, 50}, {1, 0, 0, 1});
    box(*lost, "LostChild", {0, 0}, {50, 50}, {1, 0, 0, 1});
    Element& trail = root.addChild("Trail");
    trail.playParticles();
    trail.particles->style = ParticleStyle::Trail;
  });
  lost->setLocalPosition({std::nanf(""), 0, 0});
  engine.sceneRoot()->findInChildren("Trail")->particles->trailPoints = {{std::nanf(""), 0}, {1e30f, 0}};
  takeLogLines();
  Shot s = shot();
  renderer->drawFrame(engine);
  EXPECT_TRUE(near(s.at(100, 200), {0, 0, 255, 255})) << str(s.at(100, 200));
  auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 2u) << "one line each, not one a frame";
  EXPECT_NE(lines[0].find("broken.png"), std::string::npos);
  EXPECT_NE(lines[1].find("Lost"), std::string::npos);
}

// Whatever lies under an opaque element covering the whole screen is neither drawn nor prepared;
// anything less than such a cover leaves what is under it showing.
TEST_F(DrawFixture, ElementsUnderAnOpaqueFullScreenCoverAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(Element&)> tweak;
    bool hides;
    int probeX = 5, probeY = 5;  // where the picture under shows, unless hidden
  };
  const Case cases[] = {
      {"opaque picture", [](Element&) {}, true},
      {"faded", [](Element& c) { c.setOpacity(0.9f); }, false},
      {"letterboxed", [](Element& c) { c.preserveAspect = true; }, false},
      {"turned", [](Element& c) { c.setRotation(2); }, false, 0, 0},
      {"partly filled", [](Element& c) { c.fillAmount = 0.5f; }, false, 190, 100},
      {"clear texels", [](Element& c) { c.setSprite(Sprite::whole(circleMask(64))); }, false},
  };
  for (const Case& k : cases) {
    Element* cover = nullptr;
    engine.registerScene({k.name, 0, [&](Element& root) {
      pictureElement(root, "Under", {0, 0}, {200, 400}, Sprite::whole(quadrants(128)));
      auto green = solid({0, 255, 0, 255}, 16, 64);
      green->opaque = true;
      cover = &pictureElement(root, "Cover", {0, 0}, {210, 410}, Sprite::whole(green));
      box(root, "Above", {0, 0}, {20, 20}, {1, 0, 0, 1});
    }});
    engine.loadScene(k.name);
    engine.step(1 / 60.);
    k.tweak(*cover);
    uint64_t resamples = stats().resamples;
    Shot s = shot();
    EXPECT_EQ(stats().elementsHidden > 0, k.hides) << k.name;
    EXPECT_EQ(stats().resamples - resamples, k.hides ? 1u : 2u) << k.name;
    EXPECT_TRUE(near(s.at(100, 200), {255, 0, 0, 255})) << k.name << ": what is above the cover still shows";
    if (k.hides) {
      EXPECT_TRUE(near(s.at(10, 10), {0, 255, 0, 255})) << str(s.at(10, 10));
    } else {
      EXPECT_FALSE(near(s.at(k.probeX, k.probeY), {0, 255, 0, 255})) << k.name << ": the picture under it shows";
    }
  }
}

// Frame to frame only what changed is repainted, and the result is the frame a fresh renderer
// paints from nothing: a moved box, a text grown far past its box, a picture turned.
TEST_F(DrawFixture, FramesRepaintOnlyWhatChangedAndMatchAFreshPaint) {
  Element *box1 = nullptr, *label = nullptr, *turned = nullptr;
  scene([&](Element& root) {
    pictureElement(root, "Back", {0, 0}, {200, 400}, Sprite::whole(quadrants(128)));
    box1 = &box(root, "Moving", {-50, 100}, {20, 20}, {1, 1, 1, 1});
    label = &root.addChild("Label");
    label->setLocalPosition({0, -100, 0});
    label->setSize({20, 30});
    label->setText("1");
    label->text->fontSize = 20;
    turned = &pictureElement(root, "Turned", {50, 0}, {40, 40}, Sprite::whole(circleMask(32)));
  });
  auto same = [&](const char* what) { EXPECT_EQ(differsFromAFreshPaint(), 0u) << what; };
  renderer->drawFrame(engine);
  renderer->drawFrame(engine);
  EXPECT_EQ(stats().repaintedPixels, 0) << "nothing changed";

  const long long screen = 200 * 400;
  box1->setLocalPosition({-40, 110, 0});
  renderer->drawFrame(engine);
  EXPECT_GT(stats().repaintedPixels, 0);
  EXPECT_LT(stats().repaintedPixels, screen / 20) << "a small box moved";
  same("moved box");

  label->setText("a text far wider than its box");
  renderer->drawFrame(engine);
  EXPECT_LT(stats().repaintedPixels, screen / 2);
  same("grown text");

  turned->setRotation(30);
  renderer->drawFrame(engine);
  same("turned picture");
  renderer->drawFrame(engine);
  EXPECT_EQ(stats().repaintedPixels, 0) << "settled";

  // Shown or hidden, a small card changes how many elements there are, and is still repainted
  // alone; one hidden among the others shifts the rest's order and must leave no trace.
  Element& card = box(*engine.sceneRoot(), "Card", {0, 150}, {40, 20}, {0, 0, 1, 1});
  box(card, "CardBar", {0, 0}, {30, 6}, {1, 1, 0, 1});
  renderer->drawFrame(engine);
  EXPECT_GT(stats().repaintedPixels, 0);
  EXPECT_LT(stats().repaintedPixels, screen / 4) << "a small card shown";
  same("card shown");
  card.setActive(false);
  renderer->drawFrame(engine);
  EXPECT_LT(stats().repaintedPixels, screen / 4) << "a small card hidden";
  same("card hidden");
  box1->setActive(false);
  renderer->drawFrame(engine);
  same("box hidden before others");
  box1->setActive(true);
  renderer->drawFrame(engine);
  same("box shown again");

  // A screen-sized group that shows nothing itself fades: only its small child is repainted.
  Element& group = engine.sceneRoot()->addChild("Group");
  group.setSize({200, 400});
  box(group, "GroupBox", {30, -150}, {20, 20}, {0, 1, 0, 1});
  renderer->drawFrame(engine);
  for (float opacity : {0.5f, 0.2f}) {
    group.setOpacity(opacity);
    renderer->drawFrame(engine);
    EXPECT_GT(stats().repaintedPixels, 0);
    EXPECT_LT(stats().repaintedPixels, screen / 20) << "a group at opacity " << opacity;
    same("group fading");
  }
}

// A window fading in over a still screen repaints itself over a copy of what lies under it, which
// holds only while nothing under it changes.
TEST_F(DrawFixture, WindowFadingOverAStillScreenMatchesAFreshPaint) {
  Element *under = nullptr, *dim = nullptr, *card = nullptr;
  scene([&](Element& root) {
    pictureElement(root, "Back", {0, 0}, {200, 400}, Sprite::whole(quadrants(128)));
    box(root, "Panel", {0, 100}, {160, 120}, {0.2f, 0.3f, 0.9f, 0.8f});
    under = &box(root, "Tag", {-40, -120}, {50, 30}, {1, 1, 0, 1});
    Element& window = root.addChild("Window");
    window.setSize({200, 400});
    dim = &box(window, "Dim", {0, 0}, {200, 400}, {0, 0, 0, 0.1f});
    card = &box(window, "Card", {0, 0}, {150, 200}, {1, 1, 1, 1});
  });
  renderer->drawFrame(engine);
  const int all = stats().elementsDrawn;
  struct Step {
    const char* what;
    float dim;
    bool moveUnder, moveCard;
  } steps[] = {{"darker", 0.3f, false, false}, {"darker still", 0.5f, false, false}, {"card moves", 0.55f, false, true},
               {"under it moves", 0.6f, true, false}, {"after that", 0.7f, false, false}, {"settled", 0.7f, false, false}};
  bool fewer = false;
  for (const Step& st : steps) {
    dim->setColor({0, 0, 0, st.dim});
    if (st.moveUnder) under->setLocalPosition({-30, -110, 0});
    if (st.moveCard) card->setLocalPosition({5, 10, 0});
    renderer->drawFrame(engine);
    fewer = fewer || (stats().elementsDrawn > 0 && stats().elementsDrawn < all);
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << st.what;
  }
  EXPECT_TRUE(fewer) << "what lies under the window is copied, not drawn again";
  card->parent()->setActive(false);
  renderer->drawFrame(engine);
  EXPECT_EQ(differsFromAFreshPaint(), 0u) << "window closed";
}

// A full-screen picture zoomed in covers the frame, so nothing under it needs clearing; zoomed out,
// the margin it leaves is cleared again, whatever the frame before showed there.
TEST_F(DrawFixture, ZoomedPictureCoversTheFrameAndOneZoomedOutLeavesNoTrace) {
  Element* back = nullptr;
  scene([&](Element& root) {
    back = &pictureElement(root, "Back", {0, 0}, {200, 400}, Sprite::whole(quadrants(128)));
    back->animator.emplace();
  });
  for (float zoom : {1.1f, 0.9f, 1.25f, 0.5f, 1.f}) {
    back->animator->scaleMul = zoom;
    renderer->drawFrame(engine);
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << "zoom " << zoom;
    Shot s = shot();
    Rgba corner = s.at(0, 0);
    bool covered = zoom >= 1;
    EXPECT_EQ(near(corner, {0, 0, 255, 255}), covered) << "zoom " << zoom << ": " << str(corner);
    EXPECT_EQ(near(corner, {0, 0, 0, 255}), !covered) << "zoom " << zoom << ": " << str(corner);
  }
}

// Pictures decoded behind the frames are held once done: the next load returns the same picture
// without decoding; one that cannot be decoded counts as done and its load says why. Engines
// without a window wait for them at the start of a frame.
TEST_F(DrawFixture, PicturesDecodedBehindTheFramesAreHeldOnceDone) {
  auto gradient = makeTexture(64, 32, [](int x, int y) { return Rgba{x * 4, y * 8, 9, 255}; });
  auto png = encodePng(gradient->width, gradient->height, gradient->rgba.data());
  ASSERT_TRUE(png);
  ASSERT_TRUE(AppDataFolder(dir).write("shape.png", *png));
  ASSERT_TRUE(AppDataFolder(dir).write("broken.png", Bytes{1, 2, 3}));
  ImageCache& images = engine.images();
  for (const char* name : {"shape.png", "broken.png", "missing.png"}) EXPECT_FALSE(images.assetDecoded(name)) << name;
  size_t held = images.count();
  engine.step(1 / 60.);
  for (const char* name : {"shape.png", "broken.png", "missing.png"}) EXPECT_TRUE(images.assetDecoded(name)) << name;
  EXPECT_EQ(images.count(), held + 1) << "only the picture that decoded is held";
  TexturePtr t = images.asset("shape.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rgba, gradient->rgba);
  EXPECT_EQ(images.count(), held + 1) << "taken from what was held";
  takeLogLines();
  EXPECT_EQ(images.asset("broken.png"), nullptr);
  EXPECT_EQ(takeLogLines().size(), 1u);
}

// A screen's interface decoded ahead on the idle worker is what its build gets: the file changed
// after that decode does not show, so nothing was decoded again. A name without its ending is found
// as asset() finds it; a picture that cannot be decoded is loaded as usual and says why.
TEST_F(DrawFixture, InterfaceDecodedAheadIsTakenInsteadOfDecodedAgain) {
  auto first = makeTexture(16, 8, [](int x, int y) { return Rgba{x * 16, y * 32, 9, 255}; });
  auto second = makeTexture(16, 8, [](int, int) { return Rgba{200, 10, 10, 255}; });
  auto firstPng = encodePng(16, 8, first->rgba.data()), secondPng = encodePng(16, 8, second->rgba.data());
  ASSERT_TRUE(firstPng && secondPng);
  ASSERT_TRUE(AppDataFolder(dir).write("icon.png", *firstPng) && AppDataFolder(dir).write("broken.png", Bytes{1, 2, 3}));
  ImageCache& images = engine.images();
  images.assetsAhead({"icon", "broken.png", "missing.png"});
  images.waitForBackground();
  ASSERT_TRUE(AppDataFolder(dir).write("icon.png", *secondPng));
  TexturePtr icon = images.asset("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rgba, first->rgba);
  EXPECT_EQ(icon->name, "icon.png");
  takeLogLines();
  EXPECT_EQ(images.asset("broken.png"), nullptr);
  EXPECT_EQ(images.asset("missing.png"), nullptr);
  EXPECT_EQ(takeLogLines().size(), 2u);
}

// A shape every board screen keeps, decoded ahead, survives the release a level start makes before
// it asks for it: the start takes the one made on the worker instead of decoding it.
TEST_F(DrawFixture, KeptShapeDecodedAheadSurvivesTheReleaseBeforeItIsAskedFor) {
  auto pixels = makeTexture(8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 90, 255}; });
  auto png = encodePng(8, 8, pixels->rgba.data());
  ASSERT_TRUE(png && AppDataFolder(dir).write("shape.png", *png));
  ImageCache& images = engine.images();
  images.assetKeptAhead("shape");
  engine.step(1 / 60.);
  TexturePtr ahead = images.heldAsset("shape");
  ASSERT_TRUE(ahead) << "in by the next frame's start";
  ahead.reset();
  images.releaseUnused();
  TexturePtr kept = images.heldAsset("shape");
  ASSERT_TRUE(kept) << "not let go with what is not in use";
  EXPECT_EQ(images.assetKept("shape"), kept);
  EXPECT_EQ(kept->rgba, pixels->rgba);
}

// Decoded ahead, a picture joins the cache at a frame's start and goes with the next release when
// nothing took it; while the launch holds the background, it is not decoded before the release.
TEST_F(DrawFixture, InterfaceDecodedAheadLandsAtAFrameStartAndIsReleasedUnused) {
  auto pixels = makeTexture(8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 90, 255}; });
  auto png = encodePng(8, 8, pixels->rgba.data());
  ASSERT_TRUE(png && AppDataFolder(dir).write("icon.png", *png));
  ImageCache& images = engine.images();
  const size_t held = images.count();
  images.holdBackground();
  images.assetsAhead({"icon.png"});
  engine.step(1 / 60.);
  EXPECT_EQ(images.count(), held) << "held with the launch's decodes";
  images.releaseBackground();
  engine.step(1 / 60.);
  EXPECT_EQ(images.count(), held + 1);
  images.assetsAhead({"icon.png"});  // already held: nothing more to decode
  images.releaseUnused();
  EXPECT_EQ(images.count(), held);
  engine.step(1 / 60.);
  EXPECT_EQ(images.count(), held) << "asked for again only while it was held";
}

// A picture asked for ahead has its size at once and its pixels from a later frame's start, or
// from the first drawing that needs them: the frame shows what a picture decoded at once shows.
// A file that is no JPEG is loaded as usual.
TEST_F(DrawFixture, PictureAskedForAheadDrawsAsOneDecodedAtOnce) {
  artgen::RgbImage rgb(96, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      uint8_t* p = rgb.row(y) + x * 3;
      p[0] = static_cast<uint8_t>(x * 2);
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = static_cast<uint8_t>(255 - x);
    }
  std::vector<uint8_t> jpeg;
  std::string error;
  ASSERT_TRUE(artgen::encodeJpeg(rgb, 90, jpeg, error)) << error;
  ASSERT_TRUE(AppDataFolder(dir).write("a.jpg", Bytes(jpeg.begin(), jpeg.end())));
  ASSERT_TRUE(AppDataFolder(dir).write("b.jpg", Bytes(jpeg.begin(), jpeg.end())));
  ImageCache& images = engine.images();
  TexturePtr now = images.appData("a.jpg");
  ASSERT_TRUE(now);

  TexturePtr later = images.appDataLater("b.jpg");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->width, 96);
  EXPECT_EQ(later->height, 64);
  EXPECT_EQ(images.appDataLater("b.jpg"), later) << "held like any other";
  engine.step(1 / 60.);
  EXPECT_FALSE(later->pending) << "in by the next frame's start";
  EXPECT_EQ(later->rgba, now->rgba);

  // Drawn as soon as it was asked for, with no frame start waiting for it (as in the window):
  // the drawing takes its pixels, whenever they come.
  scene([&](Element& root) { pictureElement(root, "P", {0, 0}, {96, 64}, Sprite::whole(now)); });
  PixelBuffer decodedAtOnce = shot().tex->rgba;
  images.setWaitsEachFrame(false);
  ASSERT_TRUE(AppDataFolder(dir).write("c.jpg", Bytes(jpeg.begin(), jpeg.end())));
  TexturePtr c = images.appDataLater("c.jpg");
  ASSERT_TRUE(c && c->pending);
  scene([&](Element& root) { pictureElement(root, "P", {0, 0}, {96, 64}, Sprite::whole(c)); });
  EXPECT_EQ(shot().tex->rgba, decodedAtOnce);
  EXPECT_FALSE(c->pending);

  ASSERT_TRUE(AppDataFolder(dir).write("d.png", *encodePng(now->width, now->height, now->rgba.data())));
  TexturePtr png = images.appDataLater("d.png");
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->pending);

  // A package picture named without its ending (a pack's placeholder poster) comes later too.
  fs::create_directories(dir + "/Textures");
  ASSERT_TRUE(AppDataFolder(dir + "/Textures").write("e.jpg", Bytes(jpeg.begin(), jpeg.end())));
  TexturePtr unnamed = images.assetLater("Textures/e");
  ASSERT_TRUE(unnamed);
  EXPECT_TRUE(unnamed->pending) << "not decoded while asked for";
  EXPECT_EQ(unnamed->width, 96);
  EXPECT_EQ(images.asset("Textures/e"), unnamed);
  unnamed->needPixels();
  EXPECT_EQ(unnamed->rgba, now->rgba);
}

// A picture made ready on the worker is the one the next load returns, one at a time; drawn at the
// scale it was made for, it is cut from the copy made there and looks as if resampled here.
TEST_F(DrawFixture, PreparedPictureIsTakenByTheNextLoadAndDrawnFromItsShownCopy) {
  auto gradient = makeTexture(120, 240, [](int x, int y) { return Rgba{x * 2, y, 255 - x, 255}; });
  auto png = encodePng(gradient->width, gradient->height, gradient->rgba.data());
  ASSERT_TRUE(png);
  ASSERT_TRUE(AppDataFolder(dir).write("a.png", *png));
  ASSERT_TRUE(AppDataFolder(dir).write("b.png", *png));
  ImageCache& images = engine.images();
  auto half = [](int, int) { return 0.5f; };
  images.prepareAppData("a.png", half);
  EXPECT_TRUE(images.preparedAppData("a.png"));
  images.prepareAppData("b.png", half);
  EXPECT_TRUE(images.preparedAppData("b.png"));
  EXPECT_FALSE(images.preparedAppData("a.png")) << "one prepared picture at a time";
  TexturePtr b = images.appData("b.png");
  ASSERT_TRUE(b && b->shown);
  EXPECT_EQ(b->rgba, gradient->rgba);
  EXPECT_EQ(b->shown->width, 60);
  EXPECT_FALSE(images.preparedAppData("b.png")) << "taken";
  images.prepareAppData("missing.png");
  takeLogLines();
  EXPECT_EQ(images.appData("missing.png"), nullptr);
  EXPECT_EQ(takeLogLines().size(), 1u) << "the load falls back and says why, once";

  // The same cut drawn from the copy and, beside it, from a picture without one.
  TexturePtr plain = images.appData("a.png");
  ASSERT_TRUE(plain && !plain->shown);
  Rect cut{20, 40, 80, 160};
  Element *fromCopy = nullptr, *resampled = nullptr;
  scene([&](Element& root) {
    fromCopy = &pictureElement(root, "FromCopy", {-50, 0}, {40, 80}, Sprite::cut(b, cut));
    resampled = &pictureElement(root, "Resampled", {50, 0}, {40, 80}, Sprite::cut(plain, cut));
  });
  uint64_t cuts = stats().shownCuts;
  Shot s = shot();
  EXPECT_EQ(stats().shownCuts, cuts + 1);
  for (int y = 165; y < 235; y += 7)
    for (int x = 35; x < 65; x += 5) EXPECT_TRUE(near(s.at(x, y), s.at(x + 100, y), 4)) << x << "," << y;
  // Scaled for a moment by a tween, both sample the copies they hold.
  for (Element* e : {fromCopy, resampled}) {
    e->animator.emplace();
    e->animator->scaleMul = 1.4f;
  }
  s = shot();
  for (int y = 160; y < 240; y += 6)
    for (int x = 26; x < 74; x += 4) EXPECT_TRUE(near(s.at(x, y), s.at(x + 100, y), 4)) << "scaled " << x << "," << y;
  EXPECT_FALSE(near(s.at(29, 160), s.at(50, 240), 40)) << "the picture spans its colours";
}

// Past a handful of places the two that cost the fewest extra pixels merge: a bar at the top, a
// piece in the middle and buttons at the bottom do not become the whole frame between them.
TEST(Damage, PastAHandfulOfPlacesTheCheapestPairsMerge) {
  Damage d({0, 0, 1080, 2340});
  const std::vector<Box> places = {{0, 0, 1080, 280},      {300, 1000, 700, 1400}, {260, 2080, 420, 2240},
                                   {460, 2080, 620, 2240}, {660, 2080, 820, 2240}, {40, 2080, 200, 2240},
                                   {880, 2080, 1040, 2240}, {500, 1500, 540, 1540}};
  for (const Box& b : places) d.add(b);
  EXPECT_LE(d.boxes().size(), 6u);
  for (const Box& b : places) EXPECT_TRUE(d.covers(b)) << b.x0 << "," << b.y0;
  EXPECT_LT(d.area(), 1080LL * 2340 / 3);
  for (const Box& b : d.boxes()) EXPECT_FALSE(b.intersects({0, 600, 1080, 900})) << "between the bar and the piece";
}

// A drag: the piece moves while the background under it drifts with it (parallax). A picture is
// copied to whole pixels, so a drift of less than one repaints nothing of it, and the frame
// repaints only the piece's old and new places; a drift onto the next pixel changes every pixel of
// the frame, but the frame scrolls with the picture and only what lies over it is painted again.
// The window, which uploads only what changed, shows the same frame.
TEST_F(DrawFixture, DragRepaintsOnlyWhatThePieceCrossedWhileTheBackgroundStaysOnItsPixels) {
  Element *back = nullptr, *piece = nullptr, *bar = nullptr;
  // Detail everywhere, so a pixel shown from the wrong place of the picture shows.
  TexturePtr picture = makeTexture(128, 256, [](int x, int y) { return Rgba{x * 2, y, (x * 7 + y * 13) % 256, 255}; });
  picture->opaque = true;  // as the JPEG decoder marks its pictures
  scene([&](Element& root) {
    back = &pictureElement(root, "Back", {0, 0}, {220, 440}, Sprite::whole(picture));
    bar = &box(root, "Bar", {0, 170}, {180, 30}, {0.1f, 0.1f, 0.1f, 0.5f});
    // Against the frame's left edge: what it drew there scrolls out of the frame and back in.
    box(root, "Edge", {-98, 20}, {4, 60}, {0.9f, 0.1f, 0.1f, 0.6f});
    piece = &pictureElement(root, "Piece", {-50, -100}, {30, 30}, Sprite::whole(circleMask(32)));
  });
  // The window as the desktop has it: an SDL renderer (here SDL's software one) over its target.
  SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, 200, 400, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(shown);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(shown);
  ASSERT_TRUE(sdl);
  auto window = std::make_unique<SdlRenderer>(sdl);
  auto windowDiffers = [&] {
    TexturePtr b = freshPaint();
    if (!b) return SIZE_MAX;
    size_t differ = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 800; ++x)
        differ += static_cast<const uint8_t*>(shown->pixels)[y * shown->pitch + x] != b->rgba[(y * 200) * 4 + x];
    return differ;
  };
  renderer->drawFrame(engine);
  window->drawFrame(engine);
  // The frame larger than the screen is made on the worker, between frames.
  engine.images().waitForBackground();
  renderer->drawFrame(engine);
  window->drawFrame(engine);
  const long long screen = 200 * 400;
  struct Step {
    const char* what;
    float backX, backY;  // the background's drift so far
    Vec2 piece;
    float barX;
    bool whole;
  } steps[] = {
      {"drift within its pixel", 0.3f, -0.2f, {-40, -90}, 0, false},
      {"drift further within it", 0.45f, 0.4f, {-20, -70}, 0, false},
      {"drift onto the next pixel", 0.6f, 0.4f, {-10, -60}, 0, true},
      {"a shape moving by a fraction is repainted", 0.7f, 0.3f, {-10, -60}, 0.3f, false},
      {"only the piece again", 0.8f, 0.2f, {0, -50}, 0.3f, false},
      {"drift back onto the first pixel", 0.2f, 0.3f, {5, -45}, 0.3f, true},
      {"drift five pixels across and two up at once", 5.3f, 2.4f, {10, -40}, 0.3f, true},
      {"and back down", 5.3f, -1.4f, {15, -40}, 0.3f, true},
      // What the piece drew against the edge scrolls out of the frame, and its place back in.
      {"the piece against the frame's left edge", 5.3f, -1.4f, {-95, -40}, 0.3f, false},
      {"a pixel left while the piece leaves the edge", 4.3f, -1.4f, {-20, -40}, 0.3f, true},
      {"three pixels right", 7.3f, -1.4f, {-20, -40}, 0.3f, true},
  };
  for (const Step& st : steps) {
    back->setLocalPosition({st.backX, st.backY, 0});
    Vec2 was{piece->localPosition().x, piece->localPosition().y};
    piece->setLocalPosition({st.piece.x, st.piece.y, 0});
    const bool barMoved = bar->localPosition().x != st.barX;
    bar->setLocalPosition({st.barX, 170, 0});
    Vec3 backWas = back->localPosition();
    renderer->drawFrame(engine);
    window->drawFrame(engine);
    if (st.whole) {
      EXPECT_EQ(stats().repaintedPixels, screen) << st.what;
      // What lies over the picture, each at its old and new place, with a few pixels of margin.
      const float sx = std::abs(st.backX - backWas.x) + 1, sy = std::abs(st.backY - backWas.y) + 1;
      const float dx = std::abs(st.piece.x - was.x), dy = std::abs(st.piece.y - was.y);
      const long long over = static_cast<long long>((30 + dx + sx + 8) * (30 + dy + sy + 8) +
                                                    (180 + sx + 8) * (30 + sy + 8) + (4 + sx + 8) * (60 + sy + 8));
      EXPECT_GT(stats().paintedPixels, 30 * 30) << st.what;
      EXPECT_LE(stats().paintedPixels, over) << st.what;
    } else {
      // The piece's old and new squares as one box, with a few pixels of margin.
      const float dx = std::abs(st.piece.x - was.x), dy = std::abs(st.piece.y - was.y);
      long long crossed = static_cast<long long>((30 + dx + 8) * (30 + dy + 8));
      if (barMoved) crossed += (180 + 8) * (30 + 8);
      EXPECT_GT(stats().repaintedPixels, 30 * 30) << st.what;
      EXPECT_LE(stats().repaintedPixels, crossed) << st.what;
    }
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << st.what;
    EXPECT_EQ(windowDiffers(), 0u) << st.what;
  }
  // A tinted background is not laid down plainly: the frame is painted as any other, then again in
  // the canvas once the tint goes, wherever the background went meanwhile.
  for (auto [tint, x] : {std::pair{Color{0.8f, 0.8f, 0.8f, 1}, 3.3f}, std::pair{Color{1, 1, 1, 1}, 1.3f}}) {
    back->setColor(tint);
    back->setLocalPosition({x, 0, 0});
    renderer->drawFrame(engine);
    window->drawFrame(engine);
    EXPECT_EQ(stats().paintedPixels, screen);
    EXPECT_EQ(differsFromAFreshPaint(), 0u);
    EXPECT_EQ(windowDiffers(), 0u);
  }
  window.reset();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(shown);
}

// A copy at the scale a coming screen shows a picture at, made behind the frames: for a picture
// whose pixels are still on their way and for one already decoded, it arrives with its pixels at a
// frame's start (not while background work is held), or when drawing needs it first, and is the
// copy the drawing back end would have made itself.
TEST_F(DrawFixture, ShownCopyMadeBehindTheFramesArrivesWithItsPixels) {
  artgen::RgbImage rgb(120, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 120; ++x) {
      uint8_t* p = rgb.row(y) + x * 3;
      p[0] = static_cast<uint8_t>(x * 2);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(255 - x);
    }
  std::vector<uint8_t> jpeg;
  std::string error;
  ASSERT_TRUE(artgen::encodeJpeg(rgb, 90, jpeg, error)) << error;
  ImageCache& images = engine.images();
  ASSERT_TRUE(AppDataFolder(dir).write("ref.jpg", Bytes(jpeg.begin(), jpeg.end())));
  TexturePtr ref = images.appData("ref.jpg");
  ASSERT_TRUE(ref);
  Texture inline_ = *ref;
  makeShownCopy(inline_, 0.6f);
  ASSERT_TRUE(inline_.shown);

  struct Case {
    const char* name;
    bool later, held, waitsEachFrame;
  } cases[] = {{"later.jpg", true, false, true},
               {"decoded.jpg", false, false, true},
               {"held.jpg", true, true, true},
               {"drawn.jpg", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(AppDataFolder(dir).write(c.name, Bytes(jpeg.begin(), jpeg.end())));
    images.setWaitsEachFrame(c.waitsEachFrame);
    if (c.held) images.holdBackground();
    TexturePtr t = c.later ? images.appDataLater(c.name) : images.appData(c.name);
    ASSERT_TRUE(t);
    const uint32_t version = t->version;
    images.prepareShownCopy(t, 0.6f);
    ASSERT_TRUE(t->pending);
    if (c.waitsEachFrame) {
      images.waitForBackground();
      if (c.held) {
        EXPECT_TRUE(t->pending) << "nothing starts while held";
        images.releaseBackground();
      }
      engine.step(1 / 60.);
      EXPECT_FALSE(t->pending) << "in by the next frame's start";
    } else {
      scene([&](Element& root) { pictureElement(root, "P", {0, 0}, {72, 120}, Sprite::whole(t)); });
      uint64_t cuts = stats().shownCuts;
      shot();
      EXPECT_EQ(stats().shownCuts, cuts + 1) << "drawn by cutting the copy";
    }
    EXPECT_EQ(t->rgba, ref->rgba);
    EXPECT_EQ(t->version, version + (c.later ? 1 : 0));
    ASSERT_TRUE(t->shown);
    EXPECT_EQ(t->shown->width, inline_.shown->width);
    EXPECT_EQ(t->shown->rgba, inline_.shown->rgba);
  }
  images.setWaitsEachFrame(true);
}

// A card growing over a still screen repaints a larger place each frame: a copy of what lies under
// it would never be used, so none is taken until the place holds; then one is, and used.
TEST_F(DrawFixture, GrowingCardTakesNoCopyUntilItsPlaceHolds) {
  Element* card = nullptr;
  scene([&](Element& root) {
    pictureElement(root, "Back", {0, 0}, {200, 400}, Sprite::whole(quadrants(128)));
    box(root, "Panel", {0, 100}, {160, 120}, {0.2f, 0.3f, 0.9f, 0.8f});
    box(root, "Tag", {-40, -120}, {50, 30}, {1, 1, 0, 1});
    card = &box(root, "Card", {0, 0}, {100, 200}, {1, 1, 1, 0.9f});
  });
  renderer->drawFrame(engine);
  const uint64_t copies = stats().underCopies;
  int all = 0;
  for (float grow : {1.1f, 1.2f, 1.3f, 1.4f}) {
    card->setSize({100 * grow, 200 * grow});
    renderer->drawFrame(engine);
    all = stats().elementsDrawn;
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << "grown to " << grow;
  }
  EXPECT_EQ(stats().underCopies, copies) << "no copy while the card grows";
  int drawn = 0;
  for (float alpha : {0.8f, 0.7f, 0.6f}) {
    card->setColor({1, 1, 1, alpha});
    engine.images().waitForBackground();  // the copy's memory is made ready behind the frames
    renderer->drawFrame(engine);
    drawn = stats().elementsDrawn;
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << "fading to " << alpha;
  }
  EXPECT_EQ(stats().underCopies, copies + 1) << "one copy once the card's place holds";
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, all) << "and the frames after draw from the card on";
}

// Pictures and texts hidden under an opaque cover are made on the worker while it shows; the frame
// that uncovers them takes them, and looks as a fresh paint does.
TEST_F(DrawFixture, WhatACoverHidesIsMadeAheadAndShowsAsAFreshPaint) {
  auto picture = makeTexture(90, 90, [](int x, int y) { return Rgba{x * 2, y * 2, 128, 255}; });
  Element* cover = nullptr;
  scene([&](Element& root) {
    for (int i = 0; i < 3; ++i) {
      pictureElement(root, "P" + std::to_string(i), {-60.f + 60 * i, 100}, {30.f + 10 * i, 30.f + 10 * i},
                     Sprite::whole(picture));
      Element& label = root.addChild("L" + std::to_string(i));
      label.setLocalPosition({0, -60.f * i, 0});
      label.setSize({180, 50});
      label.setText("Word " + std::to_string(i));
      label.text->fontSize = 24;
    }
    cover = &box(root, "Cover", {0, 0}, {200, 400}, {1, 1, 1, 1});
  });
  renderer->drawFrame(engine);
  const uint64_t ahead = stats().madeAhead, resamples = stats().resamples, texts = stats().textRenders;
  EXPECT_EQ(resamples, 0u) << "nothing under the cover is drawn";
  cover->setActive(false);
  engine.step(1 / 60.);  // a headless frame starts once the worker is done
  renderer->drawFrame(engine);
  EXPECT_EQ(stats().madeAhead - ahead, 6u);
  EXPECT_EQ(stats().resamples - resamples, 3u);
  EXPECT_EQ(stats().textRenders - texts, 3u);
  EXPECT_EQ(differsFromAFreshPaint(), 0u);
}

// A video's frames are swapped in on the main thread as it plays: under a cover its picture is not
// made on the worker, which would read the pixels while they are swapped.
TEST_F(DrawFixture, AVideosPictureUnderACoverIsLeftToTheFrame) {
  auto still = makeTexture(60, 60, [](int x, int y) { return Rgba{x * 4, y * 4, 90, 255}; });
  auto video = makeTexture(60, 60, [](int x, int y) { return Rgba{200, x * 4, y * 4, 255}; });
  video->changesEachFrame = true;
  Element* cover = nullptr;
  scene([&](Element& root) {
    pictureElement(root, "Still", {-50, 100}, {40, 40}, Sprite::whole(still));
    pictureElement(root, "Video", {50, 100}, {40, 40}, Sprite::whole(video));
    cover = &box(root, "Cover", {0, 0}, {200, 400}, {1, 1, 1, 1});
  });
  renderer->drawFrame(engine);
  const uint64_t ahead = stats().madeAhead, resamples = stats().resamples;
  cover->setActive(false);
  engine.step(1 / 60.);
  renderer->drawFrame(engine);
  EXPECT_EQ(stats().madeAhead - ahead, 1u) << "the still picture alone";
  EXPECT_EQ(stats().resamples - resamples, 2u);
  EXPECT_EQ(differsFromAFreshPaint(), 0u);
}

// A renderer that may hold frames shows the last frame once more when the next would make many
// pictures and texts at once (a new screen's first), and draws it on the next, from what the
// worker made meanwhile; never two frames in a row, and never in a screenshot. A renderer that
// may not (the default) draws every frame.
TEST_F(DrawFixture, NewScreenWithMuchToMakeIsHeldOneFrameWhenAllowed) {
  auto picture = makeTexture(90, 90, [](int x, int y) { return Rgba{x * 2, 255 - y * 2, 60, 255}; });
  int built = 0;
  auto crowded = [&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0.2f, 0.2f, 0.3f, 1});
    for (int i = 0; i < 6; ++i) {
      pictureElement(root, "P" + std::to_string(i), {-70.f + 28 * i, 150}, {20.f + 2 * i, 20.f + 2 * i},
                     Sprite::whole(picture));
      Element& label = root.addChild("L" + std::to_string(i));
      label.setLocalPosition({0, 100.f - 40 * i, 0});
      label.setSize({180, 36});
      label.setText("Line " + std::to_string(i) + " of " + std::to_string(built));
      label.text->fontSize = 20;
    }
  };
  struct Case {
    const char* name;
    bool holds, screenshot;
  } cases[] = {{"held", true, false}, {"not allowed", false, false}, {"screenshot", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer = makeOffscreenRenderer(200, 400);
    letFramesHold(*renderer, c.holds);
    scene([&](Element& root) { box(root, "Before", {0, 0}, {200, 400}, {1, 0, 0, 1}); });
    renderer->drawFrame(engine);
    ++built;
    engine.registerScene({"Crowded", 1, crowded});
    engine.loadScene("Crowded");
    engine.step(1 / 60.);
    const uint64_t held = stats().framesHeld;
    if (c.screenshot) {
      EXPECT_EQ(differsFromAFreshPaint(), 0u);
      EXPECT_EQ(stats().framesHeld, held);
      continue;
    }
    renderer->drawFrame(engine);
    EXPECT_EQ(stats().framesHeld - held, c.holds ? 1u : 0u);
    if (c.holds) {
      EXPECT_EQ(stats().repaintedPixels, 0) << "the last frame still shows";
      const uint64_t ahead = stats().madeAhead;
      engine.step(1 / 60.);
      renderer->drawFrame(engine);
      EXPECT_EQ(stats().framesHeld - held, 1u) << "not two in a row";
      EXPECT_EQ(stats().madeAhead - ahead, 12u) << "taken from the worker";
    }
    EXPECT_EQ(differsFromAFreshPaint(), 0u);
  }
}

// The scrolling canvas is the picture's size, so only a picture a little larger than the frame
// gets one; a zoomed picture many frames large paints the frame as usual and holds no canvas.
TEST_F(DrawFixture, ScrollingCanvasOnlyForAPictureALittleLargerThanTheFrame) {
  struct Case {
    int w, h;
    bool scrolls;
  } cases[] = {{220, 440, true}, {280, 560, true}, {200, 400, false}, {300, 600, false}, {2000, 4000, false}};
  for (const Case& c : cases) {
    Backdrop backdrop;
    Image img = Image::fromStraight(c.w, c.h, PixelBytes(static_cast<size_t>(c.w) * c.h * 4, 200), true);
    backdrop.place(img, 1, -5, -5, 200, 400, engine.images());
    engine.images().waitForBackground();
    const Backdrop::Step step = backdrop.place(img, 1, -5, -5, 200, 400, engine.images());
    EXPECT_EQ(step == Backdrop::Step::Fresh, c.scrolls) << c.w << "x" << c.h;
    if (c.scrolls)
      EXPECT_GE(backdrop.bytes(), static_cast<size_t>(c.w) * c.h * 4) << c.w << "x" << c.h;
    else
      EXPECT_EQ(backdrop.bytes(), 0u) << c.w << "x" << c.h;
  }
}

// Where only screenshots paint (the headless driver), each is the first paint of a text's new size:
// it still shows the text made at its own size, not a near one scaled.
TEST_F(DrawFixture, AScreenshotDrawsATextWhoseSizeChangedAtItsOwnSize) {
  Element* word = nullptr;
  scene([&](Element& root) {
    box(root, "Back", {0, 0}, {200, 400}, {0, 0, 0, 1});
    word = &root.addChild("Praise");
    word->setSize({180, 60});
    word->setText("NICE!");
    word->text->fontSize = 30;
    word->text->outline = 2;
    word->text->color = {0, 1, 0, 1};
  });
  const struct {
    float from, to;
  } cases[] = {{1.0f, 1.08f}, {1.3f, 1.22f}, {0.6f, 0.7f}};
  for (const auto& c : cases) {
    word->setLocalScale(c.from);
    shot();
    word->setLocalScale(c.to);
    EXPECT_EQ(differsFromAFreshPaint(), 0u) << c.from << " to " << c.to;
  }
}

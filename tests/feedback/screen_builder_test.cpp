// The rounded shapes that clip cards and list windows: every pixel covered as far as it lies inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "feedback/screen_builder.h"
#include "feedback/window_pop_in.h"
#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {
namespace {

// Coverage of pixel (x, y) by a w × h rectangle with corners of radius r: one pixel of soft edge.
int coverage(int x, int y, int w, int h, float r) {
  float dx = std::max(std::abs(x + 0.5f - w / 2.f) - (w / 2.f - r), 0.f);
  float dy = std::max(std::abs(y + 0.5f - h / 2.f) - (h / 2.f - r), 0.f);
  float a = std::clamp(0.5f - (std::hypot(dx, dy) - r), 0.f, 1.f);
  return static_cast<int>(std::lround(a * 255));
}

TEST(RoundedShape, EveryPixelIsCoveredAsFarAsItLiesInside) {
  Engine engine{1080, 2340, AssetFolder("/nonexistent"), AppDataFolder("/nonexistent")};
  ScreenBuilder b(engine);
  struct Case {
    float w, h, radius;
  } cases[] = {{912, 1476, 46}, {245, 367, 24}, {300, 300, 150}, {41, 9, 30}, {4, 4, 0}, {7, 300, 2.5f}};
  for (const Case& c : cases) {
    SpritePtr s = b.roundedShape({c.w, c.h}, c.radius);
    ASSERT_TRUE(s && s->texture);
    const Texture& t = *s->texture;
    // Made at half the canvas scale (1 here); the radius never exceeds half a side.
    ASSERT_EQ(t.width, std::max(2, static_cast<int>(std::lround(c.w / 2))));
    ASSERT_EQ(t.height, std::max(2, static_cast<int>(std::lround(c.h / 2))));
    const float r = std::min({c.radius / 2, t.width / 2.f, t.height / 2.f});
    int wrong = 0, partial = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
        int want = coverage(x, y, t.width, t.height, r);
        if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != want) ++wrong;
        if (want > 0 && want < 255) ++partial;
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " radius " << c.radius;
    if (r >= 1) {
      EXPECT_GT(partial, 0) << "soft corners at " << c.w << "x" << c.h;
    }
  }
}

// Every screen build asks for the same shapes again: one made before is shared, not made again,
// and past the kept amount the oldest is let go (made anew when asked for again).
TEST(RoundedShape, OneMadeBeforeIsSharedAndTheOldestGoesPastTheKeptAmount) {
  Engine engine{1080, 2340, AssetFolder("/nonexistent"), AppDataFolder("/nonexistent")};
  ScreenBuilder b(engine);
  SpritePtr first = b.roundedShape({2002, 2002}, 40);
  ASSERT_TRUE(first && first->texture);
  const uint64_t firstId = first->texture->id;
  EXPECT_EQ(b.roundedShape({2002, 2002}, 40)->texture, first->texture);
  EXPECT_NE(b.roundedShape({2002, 2002}, 41)->texture, first->texture);
  EXPECT_NE(b.roundedFrame({2002, 2002}, 40, 6)->texture, first->texture);
  first.reset();
  // Ten more of 4 MB each: well past what is kept.
  for (int i = 1; i <= 10; ++i) b.roundedShape({2002.f + 2 * i, 2002}, 40);
  EXPECT_NE(b.roundedShape({2002, 2002}, 40)->texture->id, firstId);
}

// Windows pop from 0.9 to full size as they open, drawn by an offscreen renderer frame by frame.
class CardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogToStderr(false);
    ASSERT_TRUE(renderer);
  }
  void frame() {
    engine.step(1 / 60.);
    renderer->drawFrame(engine);
  }
  Engine engine{540, 1170, AssetFolder("/nonexistent"), AppDataFolder("/nonexistent")};
  std::unique_ptr<FrameRenderer> renderer = makeOffscreenRenderer(540, 1170);
};

// A card window pops from 0.9 to full size as it opens: drawn smaller for a moment, its texts and
// shapes are made once at full size, not again at every size on the way.
TEST_F(CardWindow, PopsInWithoutMakingItsContentAgainAtEachSize) {
  Element* card = nullptr;
  engine.registerScene({"T", 0, [&card](Element& root) {
                          ScreenBuilder b(*root.engine());
                          card = &b.cardWindow(root, "Window", 900);
                          b.label(*card, "Title", "A WINDOW", 60, {0, 300, 0}, look::kInk, false).setSize({700, 90});
                          b.panel(*card, "Band", {700, 200}, {0, -100, 0}, look::kGold, 40);
                        }});
  ASSERT_TRUE(engine.loadScene("T"));
  frame();
  const DrawStats& stats = *drawStatsOf(*renderer);
  const float fullW = card->size().x * engine.canvasScale();
  card->parent()->setActive(true);
  frame();
  EXPECT_NEAR(card->screenRect().w, 0.9f * fullW, 0.02f * fullW) << "it opens smaller";
  const uint64_t texts = stats.textRenders;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(card->screenRect().w, fullW, 0.01f) << "and ends at its size";
  EXPECT_LE(stats.textRenders - texts, 1u) << "its title is made once more at most, when the pop ends";
}

// Without a card of its own the element is both what fades and what pops, as the pro cards use it.
TEST_F(CardWindow, WithoutACardTheElementFadesAndPopsItself) {
  Element* card = nullptr;
  engine.registerScene({"T", 0, [&card](Element& root) {
                          ScreenBuilder b(*root.engine());
                          card = &b.panel(root, "Card", {800, 600}, {}, look::kGold, 40);
                          card->addComponent<WindowPopIn>();
                          card->setActive(false);
                        }});
  ASSERT_TRUE(engine.loadScene("T"));
  frame();
  const float fullW = card->size().x * engine.canvasScale();
  card->setActive(true);
  frame();
  EXPECT_NEAR(card->screenRect().w, 0.9f * fullW, 0.02f * fullW) << "it opens smaller";
  EXPECT_LT(card->opacity(), 0.2f) << "and nearly clear";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(card->screenRect().w, fullW, 0.01f);
  EXPECT_FLOAT_EQ(card->opacity(), 1);
}

}  // namespace
}  // namespace qm

// A level picture decoded by its first draw: only the part drawn, at the size drawn, the whole after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/images.h"
#include "platform/jpeg_part.h"
#include "platform/log.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/sdl_renderer.h"
#include "tools/artgen/encoders.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

// Detail in every block and both chroma channels, so a cut edge or a skipped row would show.
Bytes detailedJpeg(int w, int h) {
  artgen::RgbImage rgb(w, h);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* p = rgb.row(y) + x * 3;
      p[0] = static_cast<uint8_t>(x * 3 + (seed >> 28));
      p[1] = static_cast<uint8_t>(y * 2 + ((x / 5) % 2) * 60);
      p[2] = static_cast<uint8_t>((x ^ y) * 5);
    }
  std::vector<uint8_t> jpeg;
  std::string error;
  EXPECT_TRUE(artgen::encodeJpeg(rgb, 90, jpeg, error)) << error;
  return Bytes(jpeg.begin(), jpeg.end());
}

struct PictureParts : ::testing::Test {
  std::string dir = (fs::temp_directory_path() / ("qm-parts-" + std::to_string(::getpid()))).string();
  Engine engine{200, 400, AssetFolder(dir), AppDataFolder(dir)};
  Bytes jpeg;
  TexturePtr whole;

  void SetUp() override {
    setLogToStderr(false);
    fs::create_directories(dir);
    jpeg = detailedJpeg(410, 300);
    whole = decodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(whole);
  }
  void TearDown() override { fs::remove_all(dir); }

  TexturePtr pending(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(AppDataFolder(dir).write(name, bytes));
    TexturePtr t = engine.images().appDataWhenDrawn(name);
    EXPECT_TRUE(t && t->pending && t->rgba.empty());
    return t;
  }
};

// The part is the very pixels the whole decode, resampled, gives: inner columns, a band of rows
// from the middle, both edges, growing as well as shrinking.
TEST_F(PictureParts, PartIsTheWholeDecodeResampled) {
  struct Case {
    const char* what;
    Rect src;  // from the lower left
    int dw, dh;
  } cases[] = {
      {"inner columns, every row, at 0.8", {61, 0, 283, 300}, 226, 240},
      {"a band of rows, columns to the right edge", {200.5f, 90, 209.5f, 117}, 170, 95},
      {"the left edge, fractional", {0, 10.25f, 150.5f, 200}, 121, 160},
      {"grown", {120, 100, 60, 50}, 97, 81},
      {"a sliver", {37, 0, 5, 300}, 4, 240},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TexturePtr t = pending("p" + std::to_string(n++) + ".jpg", jpeg);
    ASSERT_TRUE(t);
    ASSERT_TRUE(makeShownPart(*t, c.src, c.dw, c.dh));
    Resampled ref = resampleRegion(*whole, c.src, c.dw, c.dh);
    ASSERT_TRUE(t->shown);
    EXPECT_EQ(t->shown->width, c.dw);
    EXPECT_EQ(t->shown->height, c.dh);
    EXPECT_TRUE(std::equal(ref.rgba.begin(), ref.rgba.end(), t->shown->rgba.begin(), t->shown->rgba.end()));
    EXPECT_EQ(findShownCut(*t, c.src, c.dw, c.dh), t->shown->rgba.data()) << "drawn from where it lies";
    EXPECT_TRUE(t->rgba.empty() && t->pending) << "the whole is not decoded for it";
  }
}

// A damaged file gives the part the whole decode gives (libjpeg and TurboJPEG both carry on past a
// data error, the rest grey); where the whole decode fails, there is no part and drawing falls back
// to it, which says why. Nothing reads past the file.
TEST_F(PictureParts, DamagedFilesGiveWhatTheWholeDecodeGives) {
  Bytes cutShort(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  Bytes markers = jpeg;
  for (size_t i = 700; i < 760; i += 2) {
    markers[i] = 0xff;
    markers[i + 1] = 0xd8;
  }
  Bytes zeroed = jpeg;
  std::fill(zeroed.begin() + 650, zeroed.end() - 2, 0);
  const Rect src{61, 0, 283, 300};
  int n = 0;
  for (const Bytes* damaged : {&cutShort, &markers, &zeroed}) {
    SCOPED_TRACE(n);
    TexturePtr t = pending("d" + std::to_string(n++) + ".jpg", *damaged);
    ASSERT_TRUE(t);
    TexturePtr wholeDamaged = decodeJpeg(damaged->data(), damaged->size());
    ASSERT_EQ(makeShownPart(*t, src, 226, 240), wholeDamaged != nullptr);
    if (!wholeDamaged) continue;
    Resampled ref = resampleRegion(*wholeDamaged, src, 226, 240);
    EXPECT_TRUE(std::equal(ref.rgba.begin(), ref.rgba.end(), t->shown->rgba.begin(), t->shown->rgba.end()));
  }
  for (size_t head : {size_t{2}, size_t{200}, size_t{600}}) {
    auto rows = readJpegPart(std::make_shared<const Bytes>(jpeg.begin(), jpeg.begin() + static_cast<long>(head)), 0,
                             410, 0, 300, 1);
    for (int y = 0; rows && y < 300; ++y) rows->row(y);
  }
  EXPECT_EQ(readJpegPart(std::make_shared<const Bytes>(jpeg), 0, 411, 0, 300, 1), nullptr) << "outside the picture";
  // Let go after a few rows.
  for (int read : {0, 1, 150}) {
    auto rows = readJpegPart(std::make_shared<const Bytes>(jpeg), 0, 410, 0, 300, 2);
    ASSERT_TRUE(rows);
    for (int y = 0; y < read; ++y) EXPECT_TRUE(rows->row(y));
    EXPECT_EQ(rows->row(300), nullptr);
  }
}

// Through the renderer: the frame is the one a whole decode gives; the whole pixels arrive behind
// the frames without changing the picture's version, so the copy the frame drew from holds.
TEST_F(PictureParts, FirstDrawMakesThePartAndTheWholeFollows) {
  auto renderer = makeOffscreenRenderer(200, 400);
  ASSERT_TRUE(renderer);
  engine.setReferenceWidth(200);
  ImageCache& images = engine.images();
  ASSERT_TRUE(AppDataFolder(dir).write("whole.jpg", jpeg));
  TexturePtr decoded = images.appData("whole.jpg");
  const Rect window{61, 0, 283, 300};
  auto frameOf = [&](const TexturePtr& tex) {
    engine.registerScene({"T", 0, [&](Element& root) {
                            Element& e = root.addChild("Picture");
                            e.setSize({226, 240});
                            e.setSprite(Sprite::cut(tex, window, 100));
                          }});
    engine.loadScene("T");
    engine.step(1 / 60.);
    std::string path = dir + "/shot.png";
    EXPECT_TRUE(renderer->saveScreenshot(engine, path));
    return AppDataFolder(dir).read("shot.png").value_or(Bytes{});
  };
  const Bytes fromWhole = frameOf(decoded);
  // Asked for only now: a picture nothing draws for two frames has its whole decode started, and
  // that could finish before this frame's draw.
  TexturePtr t = pending("level.jpg", jpeg);
  TexturePtr never = pending("never.jpg", jpeg);
  images.setWaitsEachFrame(false);
  const uint64_t cuts = drawStatsOf(*renderer)->shownCuts;
  const Bytes fromPart = frameOf(t);
  EXPECT_EQ(fromPart, fromWhole);
  EXPECT_GT(drawStatsOf(*renderer)->shownCuts, cuts);
  EXPECT_TRUE(t->shown && t->pending && t->rgba.empty()) << "the frame decoded only its part";
  const uint32_t version = t->version;

  images.setWaitsEachFrame(true);
  engine.step(1 / 60.);  // asks the worker for the whole
  engine.step(1 / 60.);  // and takes it in
  EXPECT_FALSE(t->pending);
  EXPECT_EQ(t->rgba, decoded->rgba);
  EXPECT_EQ(t->version, version);
  EXPECT_TRUE(t->shown);
  EXPECT_EQ(frameOf(t), fromWhole);
  EXPECT_FALSE(never->pending) << "a picture nothing drew still gets its pixels";
  EXPECT_EQ(never->rgba, decoded->rgba);
}

}  // namespace

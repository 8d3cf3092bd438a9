// Pictures decoded at the size they are shown (TurboJPEG's DCT scaling), and the launch's first
// frame drawn from the loading picture decoded that way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/game.h"
#include "content/loading_screen_loader.h"
#include "content/startup_objects.h"
#include "platform/element.h"
#include "platform/http/http_client.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "tools/artgen/content_plan.h"
#include "tools/artgen/encoders.h"
#include "tools/artgen/profile.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

Bytes gradientJpeg(int w, int h) {
  artgen::RgbImage rgb(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgb.row(y) + x * 3;
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x + y) % 64 * 4);
    }
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(artgen::encodeJpeg(rgb, 92, out, error)) << error;
  return Bytes(out.begin(), out.end());
}

// Mean difference per channel of two RGBA buffers of the same size.
double meanDifference(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return bytes ? sum / bytes : 1e9;
}

TEST(JpegShownSize, TheSmallestEighthThatCoversTheShownSize) {
  struct Case {
    int w, h;
    float scale;
    int eighths;
  };
  const Case cases[] = {
      {2048, 3072, 2340.f / 3072, 8},  // the loading picture on a 1080×2340 screen: 7/8 and 6/8 are slow
      {2048, 3072, 0.5f, 4},
      {2048, 3072, 0.3f, 4},
      {2048, 3072, 0.25f, 2},
      {2048, 3072, 0.12f, 1},
      {2048, 3072, 0.9f, 8},
      {2048, 3072, 1.5f, 8},
      {99, 99, 0.5f, 4},   // 4/8 of 99 rounds up to 50, which covers 49.5
      {99, 99, 0.52f, 8},  // 51 pixels: more than 4/8 gives
      {9, 1000, 0.3f, 4},  // both sides: 2/8 covers the short one (3 of 9 pixels), not the long one
      {0, 100, 0.5f, 8},
      {100, 100, 0.f, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jpegEighthsCovering(c.w, c.h, c.scale), c.eighths) << c.w << "x" << c.h << " at " << c.scale;
}

TEST(JpegShownSize, KeepsItsSizeShowsLikeAFullDecodeAndDecodesFullSizeOnDemand) {
  ImageCache::setScaler(&makeShownCopy);
  const Bytes jpeg = gradientJpeg(240, 360);
  TexturePtr full = decodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(full);
  Texture reference = *full;
  makeShownCopy(reference, 0.3f);
  ASSERT_TRUE(reference.shown);

  TexturePtr shown = decodeJpegShown(jpeg, 0.3f);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 240);
  EXPECT_EQ(shown->height, 360);
  EXPECT_TRUE(shown->opaque);
  EXPECT_TRUE(shown->rgba.empty()) << "no full-size pixels until something needs them";
  ASSERT_TRUE(shown->shown && shown->pending);
  EXPECT_FLOAT_EQ(shown->shown->scale, 0.3f);
  ASSERT_EQ(shown->shown->width, reference.shown->width);
  ASSERT_EQ(shown->shown->height, reference.shown->height);
  EXPECT_LT(meanDifference(shown->shown->rgba.data(), reference.shown->rgba.data(), reference.shown->rgba.size()), 2.0);
  const uint32_t version = shown->version;
  shown->needPixels();
  EXPECT_EQ(shown->rgba, full->rgba);
  EXPECT_EQ(shown->version, version) << "the same picture: copies cut from it stay good";

  // Above half its size there is nothing to save: a full decode, as any picture.
  for (float scale : {0.6f, 1.5f}) {
    TexturePtr plain = decodeJpegShown(jpeg, scale);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->shown || plain->pending) << scale;
    EXPECT_EQ(plain->rgba, full->rgba) << scale;
  }

  std::string error;
  EXPECT_EQ(decodeJpegShown(Bytes{0xFF, 0xD8, 0xFF, 0x00, 1, 2}, 0.3f, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

Bytes solidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  artgen::RgbImage rgb(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgb.row(y) + x * 3;
      p[0] = r, p[1] = g, p[2] = b;
    }
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(artgen::encodeJpeg(rgb, 92, out, error)) << error;
  return Bytes(out.begin(), out.end());
}

// The asset build names its screen copy as the game looks for it.
TEST(ShownSizedCopy, TheAssetBuildMakesTheCopyTheGameLooksFor) {
  const artgen::PictureSize copy = artgen::screenFillSize({1080, 2340}, {2048, 3072});
  EXPECT_EQ(copy.width, 1560);
  EXPECT_EQ(copy.height, 2340);
  EXPECT_EQ("LoadingImages/" + artgen::screenCopyName("loadingback1.jpg", copy),
            shownSizedCopyName("LoadingImages/loadingback1.jpg", 1560, 2340));
  // Not worth a copy where the picture is shown at its size or larger (the small test assets).
  const artgen::PictureSize none = artgen::screenFillSize({1080, 2340}, {256, 384});
  EXPECT_EQ(none.width, 256);
  EXPECT_EQ(none.height, 384);
}

// A copy beside the picture at the size it is shown at becomes its shown copy as it is; one that
// does not fit is refused with a line, and the picture is decoded as it would be without it.
TEST(ShownSizedCopy, TakenAsTheShownCopyAndRefusedWhenItDoesNotFit) {
  setLogToStderr(false);
  ImageCache::setScaler(&makeShownCopy);
  const fs::path dir = fs::temp_directory_path() / ("qm-copy-" + std::to_string(::getpid()));
  const Bytes picture = gradientJpeg(256, 384);
  const Bytes red = solidJpeg(128, 192, 255, 0, 0);
  struct Case {
    const char* what;
    std::optional<Bytes> copy;  // written as p@128x192.jpg
    bool taken;
  };
  const std::vector<Case> cases = {
      {"a copy of the shown size", red, true},
      {"no copy", std::nullopt, false},
      {"a copy of another size", solidJpeg(120, 192, 255, 0, 0), false},
      {"a copy that is no JPEG", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "Pictures");
    std::ofstream(dir / "Pictures/p.jpg", std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), picture.size());
    if (c.copy)
      std::ofstream(dir / "Pictures/p@128x192.jpg", std::ios::binary)
          .write(reinterpret_cast<const char*>(c.copy->data()), c.copy->size());
    takeLogLines();
    AssetFolder assets(dir.string());
    AppDataFolder appData(dir.string());
    ImageCache images(assets, appData);
    TexturePtr t = images.assetShown("Pictures/p.jpg", [](int, int) { return 0.5f; });
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->width, 256) << c.what << ": its own size, so the layout is the same";
    ASSERT_TRUE(t->shown) << c.what;
    ASSERT_EQ(t->shown->width, 128) << c.what;
    ASSERT_EQ(t->shown->height, 192) << c.what;
    EXPECT_TRUE(t->pending) << c.what << ": the full-size pixels only when needed";
    const uint8_t* px = &t->shown->rgba[(96 * 128 + 100) * 4];
    const bool isRed = px[0] > 240 && px[1] < 15 && px[2] < 15;
    EXPECT_EQ(isRed, c.taken) << c.what;
    const auto lines = takeLogLines();
    const bool refused = std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.find("is not used") != std::string::npos; });
    EXPECT_EQ(refused, c.copy && !c.taken) << c.what;
    t->needPixels();
    EXPECT_EQ(t->rgba.size(), size_t{256} * 384 * 4) << c.what << ": the original decodes at full size";
  }
  fs::remove_all(dir);
}

// Buffers cross between ordinary and huge-page allocations as they grow and shrink; each is freed
// the way it was made (the sanitizer build would catch a mismatch) and keeps its bytes.
TEST(PixelBuffers, GrowAndShrinkAcrossTheHugePageSize) {
  PixelBuffer b;
  size_t kept = 0;
  for (size_t size : {size_t{1} << 20, kHugePagesFromBytes - 1, kHugePagesFromBytes, size_t{25} << 20, size_t{3} << 20}) {
    b.resize(size);
    for (size_t i = kept; i < size; i += 4096) b[i] = static_cast<uint8_t>(i >> 12);
    for (size_t i = 0; i < std::min(kept, size); i += 4096) ASSERT_EQ(b[i], static_cast<uint8_t>(i >> 12)) << size;
    b.shrink_to_fit();
    kept = size;
    if (size >= kHugePagesFromBytes) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data()) % kHugePageBytes, 0u) << "on huge-page bounds";
    }
  }
  PixelBuffer copy = b;
  EXPECT_EQ(copy, b);
}

TEST(LaterPictures, HeldUntilReleasedAndDrawnAtOnceWhenNeededMeanwhile) {
  const std::string dir = (fs::temp_directory_path() / ("qm-later-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  const Bytes jpeg = gradientJpeg(64, 48);
  ASSERT_TRUE(AppDataFolder(dir).write("a.jpg", jpeg) && AppDataFolder(dir).write("b.jpg", jpeg));
  TexturePtr direct = decodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(direct);
  {
    AssetFolder assets(dir);
    AppDataFolder data(dir);
    ImageCache images(assets, data);
    images.holdBackground();
    TexturePtr a = images.appDataLater("a.jpg"), b = images.appDataLater("b.jpg");
    ASSERT_TRUE(a && b && a->pending && b->pending);
    EXPECT_EQ(images.heldBackground(), 2u);
    images.frameStarts();  // waits for the worker: it was given nothing
    EXPECT_TRUE(a->pending && b->pending);
    a->needPixels();  // a draw meanwhile decodes it there and then
    EXPECT_EQ(a->rgba, direct->rgba);
    images.releaseBackground();
    EXPECT_EQ(images.heldBackground(), 0u);
    images.frameStarts();
    EXPECT_FALSE(b->pending) << "in by the first frame start after the release";
    EXPECT_EQ(b->rgba, direct->rgba);
  }
  fs::remove_all(dir);
}

// While a launch holds the background, the interface's PNGs come with their size only: their pixels
// follow the release (or the first draw needing them), as if decoded at once, see-through or not.
TEST(LaterPictures, InterfacePngsAskedForWhileHeldArriveAsDecodedAtOnce) {
  const std::string dir = (fs::temp_directory_path() / ("qm-later-png-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  struct Case {
    const char* name;
    uint8_t alpha;
  } cases[] = {{"opaque.png", 255}, {"clear.png", 90}};
  std::map<std::string, TexturePtr> direct;
  for (const Case& c : cases) {
    std::vector<uint8_t> px(20 * 12 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? c.alpha : static_cast<uint8_t>(i * 7);
    std::optional<Bytes> png = encodePng(20, 12, px.data());
    ASSERT_TRUE(png && AppDataFolder(dir).write(c.name, *png));
    direct[c.name] = decodePng(png->data(), png->size());
    ASSERT_TRUE(direct[c.name]);
  }
  ASSERT_TRUE(AppDataFolder(dir).write("late.png", *encodePng(2, 2, direct["clear.png"]->rgba.data())));
  ASSERT_TRUE(AppDataFolder(dir).write("broken.png", Bytes{0x89, 'P', 'N', 'G'}));
  {
    AssetFolder assets(dir);
    AppDataFolder data(dir);
    ImageCache images(assets, data);
    images.holdBackground();
    TexturePtr opaque = images.asset("opaque"), clear = images.asset("clear.png");
    ASSERT_TRUE(opaque && clear);
    for (const TexturePtr& t : {opaque, clear}) {
      EXPECT_TRUE(t->pending && t->rgba.empty()) << t->name;
      EXPECT_EQ(t->width, 20);
      EXPECT_EQ(t->height, 12);
      EXPECT_FALSE(t->opaque) << "see-through until its pixels say otherwise";
    }
    EXPECT_EQ(images.asset("opaque"), opaque) << "cached like any other";
    takeLogLines();
    EXPECT_EQ(images.asset("broken.png"), nullptr) << "a header that does not read is loaded as usual";
    EXPECT_EQ(takeLogLines().size(), 1u);
    images.frameStarts();
    EXPECT_TRUE(opaque->pending) << "not decoded before the release";
    const uint32_t version = clear->version;
    clear->needPixels();  // a draw meanwhile decodes it there and then
    EXPECT_EQ(clear->rgba, direct["clear.png"]->rgba);
    EXPECT_FALSE(clear->opaque);
    EXPECT_NE(clear->version, version);
    images.releaseBackground();
    images.frameStarts();
    EXPECT_FALSE(opaque->pending) << "in by the first frame start after the release";
    EXPECT_EQ(opaque->rgba, direct["opaque.png"]->rgba);
    EXPECT_TRUE(opaque->opaque);
    TexturePtr late = images.asset("late.png");
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->pending) << "after the release, decoded at once";
    EXPECT_EQ(late->rgba.size(), 2u * 2 * 4);
  }
  fs::remove_all(dir);
}

struct Launch {
  std::string dir = (fs::temp_directory_path() / ("qm-startup-" + std::to_string(::getpid()))).string();
  std::unique_ptr<Game> game;
  explicit Launch(bool drawFrames) {
    setLogToStderr(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
    resetGlobalState();
    resetContentStatics();
    GameOptions o;
    o.dataDir = dir;
    o.assetsDir = QM_ASSETS_SMALL_DIR;
    o.configPath = dir + "/none.json";
    // The small assets' loading picture is 256×384: this screen shows it at a little under half its
    // size, so it decodes at 4/8.
    o.screenW = 80;
    o.screenH = 180;
    o.referenceWidth = 1080;
    o.drawFrames = drawFrames;
    game = std::make_unique<Game>(o);
    game->http().setOffline(true);
    game->prefs().setInt(keys::onboardingProgress, 1);
    game->start();
    game->frame(1.0 / 60);
  }
  ~Launch() {
    game.reset();
    fs::remove_all(dir);
  }
  TexturePtr loadingPicture() {
    auto* loader = game->engine().findComponent<LoadingScreenLoader>();
    return loader && loader->pieceImage && loader->pieceImage->sprite() ? loader->pieceImage->sprite()->texture
                                                                         : nullptr;
  }
  PixelBuffer screenshot() {
    EXPECT_TRUE(game->renderer()->saveScreenshot(game->engine(), dir + "/shot.png"));
    auto bytes = AppDataFolder(dir).read("shot.png");
    TexturePtr t = bytes ? decodePng(bytes->data(), bytes->size()) : nullptr;
    return t ? t->rgba : PixelBuffer{};
  }
};

TEST(LoadingScreen, FirstFrameIsCutFromThePictureDecodedAtScreenSize) {
  if (!fs::exists(fs::path(QM_ASSETS_SMALL_DIR) / "LoadingImages")) GTEST_SKIP() << "small assets not generated";
  PixelBuffer fullDecode;
  {
    ImageCache::setScaler(nullptr);  // as a run that paints nothing: the picture is decoded whole
    Launch plain(false);
    TexturePtr picture = plain.loadingPicture();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->shown);
    fullDecode = plain.screenshot();
  }
  Launch painted(true);
  TexturePtr picture = painted.loadingPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 256) << "its own size, so the layout is the same";
  ASSERT_TRUE(picture->shown);
  EXPECT_NEAR(picture->shown->scale, 180.f / 384, 1e-4);
  const DrawStats* stats = drawStatsOf(*painted.game->renderer());
  ASSERT_TRUE(stats);
  EXPECT_GE(stats->shownCuts, 1u) << "the background was cut from the copy, not resampled";
  EXPECT_TRUE(picture->pending) << "the full-size pixels were never needed";
  PixelBuffer shot = painted.screenshot();
  ASSERT_EQ(shot.size(), fullDecode.size());
  EXPECT_LT(meanDifference(shot.data(), fullDecode.data(), shot.size()), 2.0);
}

// The menu's cards under the loading screen are decoded only after the first frame was painted.
TEST(LoadingScreen, CardsUnderItWaitForTheFirstFrame) {
  if (!fs::exists(fs::path(QM_ASSETS_SMALL_DIR) / "LoadingImages")) GTEST_SKIP() << "small assets not generated";
  Launch launch(true);
  ImageCache& images = launch.game->engine().images();
  EXPECT_GT(images.heldBackground(), 0u) << "nothing was started before the first frame";
  launch.game->frame(1.0 / 60);
  EXPECT_EQ(images.heldBackground(), 0u) << "given to the worker in the second frame";
  // Released before that frame's wait, so a run without a window decodes them between frames, not
  // beside the second frame's paint.
  EXPECT_EQ(images.awaitingPixels(), 0u) << "decoded before the second frame's work";
}

}  // namespace

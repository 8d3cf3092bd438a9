// Off-screen drawing of a board frame: a 1080×2340 background cut from a 2048×3072 picture, the
// masked piece and its backing, and 30 interface elements of which some are text.
//   bench_draw [--shot=FILE.png] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/sdl_renderer.h"

using namespace qm;

namespace {

constexpr int kW = 1080, kH = 2340;

TexturePtr picture(int w, int h, int seed) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
      float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
      p[0] = static_cast<uint8_t>(128 + 127 * std::sin(u * 17 + seed + std::sin(v * 9)));
      p[1] = static_cast<uint8_t>(128 + 127 * std::sin(v * 13 + u * 5));
      p[2] = static_cast<uint8_t>(128 + 127 * std::cos((u - v) * 23));
      p[3] = 255;
    }
  t->opaque = true;  // as the JPEG decoder marks its pictures
  return t;
}

TexturePtr disc(int n, uint8_t grey = 255) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = n;
  t->rgba.resize(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
      float a = std::clamp(0.45f * n - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = p[1] = p[2] = grey;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return t;
}

struct Board {
  std::string dir = (std::filesystem::temp_directory_path() / "qm-bench-draw").string();
  Engine engine{kW, kH, AssetFolder(dir), AppDataFolder(dir)};
  std::unique_ptr<FrameRenderer> renderer = makeOffscreenRenderer(kW, kH);
  TexturePtr pic = picture(2048, 3072, 0);
  TexturePtr shape = disc(256), star = disc(64, 240);
  Element *background = nullptr, *mask = nullptr, *piece = nullptr, *timer = nullptr;

  Board() {
    setLogToStderr(false);
    engine.registerScene({"Board", 0, [this](Element& root) { build(root); }});
    engine.loadScene("Board");
    engine.step(1 / 60.);
    // What the first frame hands to the worker (the frame that scrolls with the background) is
    // there before the timed frames, as it is by a level's first drag in the game, whose frames
    // leave the worker time between them.
    frame();
    engine.images().waitForBackground();
    frame();
  }

  // The window of the picture with the screen's proportions and the piece's cut, as the board
  // lays them out.
  void showPicture(const TexturePtr& p) {
    float winH = static_cast<float>(p->height), winW = winH / (static_cast<float>(kH) / kW);
    background->setSprite(Sprite::cut(p, {300, 0, winW, winH}));
    float d = winH / (kH * 1.1f), side = kH / 6.f;
    piece->setSprite(Sprite::cut(p, {300 + 500, 900, d * side, d * side}));
  }

  void build(Element& root) {
    background = &root.addChild("BackgroundImage");
    background->setSize({kW * 1.1f, kH * 1.1f});
    float side = kH / 6.f;
    Element& backing = root.addChild("PieceBackground");
    backing.setSize({side + 16, side + 16});
    backing.setLocalPosition({-200, -400, 0});
    backing.isMask = true;
    backing.showMaskGraphic = true;
    backing.setSprite(Sprite::whole(shape));
    mask = &root.addChild("Mask");
    mask->setSize({side, side});
    mask->setLocalPosition({-200, -400, 0});
    mask->isMask = true;
    mask->setSprite(Sprite::whole(shape));
    piece = &mask->addChild("ImagePiece");
    piece->setSize({side, side});
    showPicture(pic);

    // Heads-up bar: 30 elements.
    Element& bar = root.addChild("TopBar");
    bar.setSize({1080, 200});
    bar.setLocalPosition({0, kH / 2.f - 100, 0});
    bar.drawBackground = true;
    bar.setColor({0, 0, 0, 0.35f});
    auto label = [&](Element& parent, const std::string& name, Vec2 at, const std::string& text, float size) -> Element& {
      Element& e = parent.addChild(name);
      e.setLocalPosition({at.x, at.y, 0});
      e.setSize({360, 90});
      e.setText(text);
      e.text->fontSize = size;
      e.text->outline = 3;
      return e;
    };
    Element& pause = bar.addChild("Pause");
    pause.setSize({120, 120});
    pause.setLocalPosition({-450, 0, 0});
    pause.drawBackground = true;
    pause.cornerRadius = 30;
    pause.setColor(Color::hex("#4C6FFF"));
    label(bar, "LevelText", {0, 20}, "Level 12", 56);
    label(bar, "ScoreText", {360, 30}, "12 345", 48);
    timer = &label(bar, "TimerText", {360, -30}, "00.00.000", 40);
    Element& progress = bar.addChild("ProgressSlider");
    progress.setSize({900, 24});
    progress.setLocalPosition({0, -85, 0});
    progress.slider.emplace();
    progress.setSliderValue(0.4f);
    for (int i = 0; i < 10; ++i) {
      Element& s = bar.addChild("Star" + std::to_string(i));
      s.setSize({48, 48});
      s.setLocalPosition({-300 + i * 60.f, -40, 0});
      s.setSprite(Sprite::whole(star));
      s.setColor(Color::hex("#F4D064"));
    }
    Element& dock = root.addChild("Dock");
    dock.setLocalPosition({0, -kH / 2.f + 150, 0});
    for (int i = 0; i < 5; ++i) {
      Element& b = dock.addChild("Button" + std::to_string(i));
      b.setSize({180, 110});
      b.setLocalPosition({-420 + i * 210.f, 0, 0});
      b.drawBackground = true;
      b.cornerRadius = 40;
      b.setColor(Color::hex("#FF7A3D"));
      Element& t = label(b, "Label", {0, 0}, "Hint " + std::to_string(i + 1), 36);
      t.setSize({170, 100});
    }
    label(root, "AuthorText", {0, -kH / 2.f + 300}, "\xC2\xA9 Quillmoor Studio", 32);
    label(root, "Praise", {0, 300}, "<color=#F4D064>Well done!</color> +<b>25</b>", 64).setSize({900, 120});
  }

  void frame() { renderer->drawFrame(engine); }
};

Board& board() {
  static Board b;
  return b;
}

void report(benchmark::State& state) {
  const DrawStats* s = drawStatsOf(*board().renderer);
  state.counters["elements"] = s->elementsDrawn;
  state.counters["cached"] = static_cast<double>(s->cachedPictures);
  state.counters["cachedMB"] = static_cast<double>(s->cachedBytes) / (1 << 20);
}

// The steady frame: nothing changes but the clock.
void BM_BoardFrame(benchmark::State& state) {
  Board& b = board();
  b.frame();
  for (auto _ : state) b.frame();
  report(state);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

// A play frame: the stopwatch label changes every frame and the piece is being dragged.
void BM_PlayFrame(benchmark::State& state) {
  Board& b = board();
  int n = 0;
  for (auto _ : state) {
    ++n;
    char t[32];
    std::snprintf(t, sizeof t, "00.%02d.%03d", (n / 60) % 60, (n * 16) % 1000);
    b.timer->setText(t);
    b.mask->setLocalPosition({-200 + static_cast<float>(n % 100), -400, 0});
    b.frame();
  }
  b.mask->setLocalPosition({-200, -400, 0});
  report(state);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

// Between timed frames a cold run reads through more memory than the caches hold, as a frame
// meets its pictures in the game, where other work runs between frames.
void evictCaches() {
  static std::vector<uint8_t> other(size_t{96} << 20, 1);
  uint64_t sum = 0;
  for (size_t i = 0; i < other.size(); i += 64) sum += other[i]++;
  benchmark::DoNotOptimize(sum);
}

// The anchor: a memcpy of one frame between two frame-sized buffers (Arg 1: cold).
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 4, 1), b(a.size(), 2);
  for (auto _ : state) {
    if (state.range(0)) {
      state.PauseTiming();
      evictCaches();
      state.ResumeTiming();
    }
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A drag frame: the piece moves and the background drifts with it (parallax). Arg 0: the drift
// stays within its pixel (the picture is copied to whole pixels, so only the piece repaints);
// Arg 1: the background lands on the next pixel each frame: every pixel changes, the frame scrolls
// with the background and what lies over it is painted again; Arg 2: the same, cold.
void BM_DragFrame(benchmark::State& state) {
  Board& b = board();
  const int mode = static_cast<int>(state.range(0));
  int n = 0;
  b.frame();
  for (auto _ : state) {
    if (mode == 2) {
      state.PauseTiming();
      evictCaches();
      state.ResumeTiming();
    }
    ++n;
    const float drift = mode == 0 ? 0.1f * (n % 4) : static_cast<float>(n % 2);
    b.background->setLocalPosition({drift, 0, 0});
    b.mask->setLocalPosition({-200 + static_cast<float>(n % 100), -400, 0});
    b.frame();
  }
  b.background->setLocalPosition({0, 0, 0});
  b.mask->setLocalPosition({-200, -400, 0});
  const DrawStats* s = drawStatsOf(*b.renderer);
  state.counters["repaintedMpx"] = static_cast<double>(s->repaintedPixels) / 1e6;
  state.counters["paintedMpx"] = static_cast<double>(s->paintedPixels) / 1e6;
  report(state);
}
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The first frame on a new picture: the background and the piece are resampled.
void BM_NewPictureFrame(benchmark::State& state) {
  Board& b = board();
  TexturePtr pics[2] = {picture(2048, 3072, 1), picture(2048, 3072, 2)};
  int n = 0;
  for (auto _ : state) {
    TexturePtr& p = pics[n++ % 2];
    ++p->version;  // as good as a picture never seen
    b.showPicture(p);
    b.frame();
  }
  b.showPicture(b.pic);
  report(state);
}
BENCHMARK(BM_NewPictureFrame)->Unit(benchmark::kMillisecond);

// The background alone: a 1418×3072 window of the picture to 1188×2574 screen pixels.
void BM_ResampleBackground(benchmark::State& state) {
  TexturePtr p = picture(2048, 3072, 3);
  for (auto _ : state) benchmark::DoNotOptimize(resampleRegion(*p, {300, 0, 1418, 3072}, 1188, 2574));
}
BENCHMARK(BM_ResampleBackground)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shot=", 7) == 0)
      shot = argv[i] + 7;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (!board().renderer) return 1;
  if (!shot.empty()) return board().renderer->saveScreenshot(board().engine, shot) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

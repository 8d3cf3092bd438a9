// The window's pure parts (letterbox, pointer mapping, frame clock, nudges) and one real run of the
// window on SDL's dummy video driver, fed with synthetic mouse events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/sdl/sdl_window.h"

using namespace qm;

TEST(Window, LetterboxFitsAndCentres) {
  struct Case {
    int ww, wh, cw, ch;
    Letterbox want;
  };
  // The smaller of the two scales wins and the space left over is split evenly. For 1000 x 1170
  // the scales are 1000 / 1080 and 1170 / 2340 = 0.5, so the canvas is 540 wide with (1000 - 540)
  // / 2 = 230 beside it; for 540 x 2000 the bars are (2000 - 1170) / 2 = 415 high. A window
  // without width must give an empty rectangle.
  const Case cases[] = {
      {540, 1170, 1080, 2340, {0, 0, 540, 1170}},    // exact half
      {1000, 1170, 1080, 2340, {230, 0, 540, 1170}}, // bars left and right
      {540, 2000, 1080, 2340, {0, 415, 540, 1170}},  // bars above and below
      {0, 100, 1080, 2340, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Letterbox b = letterbox(c.ww, c.wh, c.cw, c.ch);
    EXPECT_FLOAT_EQ(b.x, c.want.x) << c.ww << "x" << c.wh;
    EXPECT_FLOAT_EQ(b.y, c.want.y) << c.ww << "x" << c.wh;
    EXPECT_FLOAT_EQ(b.w, c.want.w) << c.ww << "x" << c.wh;
    EXPECT_FLOAT_EQ(b.h, c.want.h) << c.ww << "x" << c.wh;
  }
}

TEST(Window, PointerMapsToCanvasPixelsFromTheLowerLeft) {
  Letterbox b = letterbox(1000, 1170, 1080, 2340);  // canvas at x 230..770
  struct Case {
    float wx, wy, cx, cy;
  };
  // Window y runs down and canvas y runs up, so y is flipped; both axes scale by 1080 / 540 = 2.
  // Window (500, 585) gives ((500 - 230) * 2, (1170 - 585) * 2) = (540, 1170), and x = 100 gives
  // (100 - 230) * 2 = -260, which is not clamped.
  const Case cases[] = {
      {230, 1170, 0, 0},      // window's bottom edge at the canvas's left: canvas origin
      {770, 0, 1080, 2340},   // top right
      {500, 585, 540, 1170},  // centre
      {100, 585, -260, 1170}, // in the bar: outside the canvas, still delivered
  };
  for (const Case& c : cases) {
    Vec2 p = windowToCanvas(c.wx, c.wy, b, 1080, 2340);
    EXPECT_NEAR(p.x, c.cx, 0.01) << c.wx << "," << c.wy;
    EXPECT_NEAR(p.y, c.cy, 0.01) << c.wx << "," << c.wy;
  }
}

TEST(Window, FrameClockClampsAndRestartsAtZero) {
  FrameClock clock;
  // At 1000 counts a second the counter values below read as milliseconds.
  const uint64_t f = 1000;
  EXPECT_EQ(clock.tick(5000, f), 0) << "first frame";
  EXPECT_DOUBLE_EQ(clock.tick(5016, f), 0.016);
  EXPECT_DOUBLE_EQ(clock.tick(9016, f), FrameClock::kMaxStepSec) << "a four-second stall";
  // The skipped tick returns zero but still makes 9050 the new base, so the next one measures 9060
  // - 9050 = 10 ms and not the time since 9016.
  clock.skipNext();
  EXPECT_EQ(clock.tick(9050, f), 0) << "first frame after the window came back";
  EXPECT_DOUBLE_EQ(clock.tick(9060, f), 0.01);
  // In unsigned arithmetic 100 - 9060 would wrap to a huge value; the step wanted is zero.
  EXPECT_EQ(clock.tick(100, f), 0) << "a counter that runs backwards";
}

TEST(Window, EachVibrationNudgesInItsOwnPatternAndStops) {
  for (Vibration v : {Vibration::Light, Vibration::Pop, Vibration::Refusal, Vibration::Long}) {
    float dur = vibrationDurationSec(v);
    EXPECT_GE(dur, 0.15f);
    EXPECT_LE(dur, 0.4f);
    float peak = 0, peakX = 0, peakY = 0;
    // Samples every 2 ms and keeps the largest offset overall and on each axis. The end itself is
    // left out, as it has its own check below.
    for (float t = 0; t < dur; t += 0.002f) {
      Vec2 n = vibrationNudge(v, t);
      peak = std::max(peak, length(n));
      peakX = std::max(peakX, std::abs(n.x));
      peakY = std::max(peakY, std::abs(n.y));
    }
    EXPECT_GT(peak, 2) << vibrationName(v);
    EXPECT_LT(peak, 16) << vibrationName(v) << ": a few pixels, not a jump";
    // From its end on the offset must be exactly zero, or whatever is nudged would stay displaced.
    EXPECT_EQ(vibrationNudge(v, dur), Vec2{}) << vibrationName(v);
    EXPECT_EQ(vibrationNudge(v, dur + 1), Vec2{});
    if (v == Vibration::Refusal) {
      EXPECT_EQ(peakY, 0) << "refusal shakes side to side";
    }
    if (v == Vibration::Light || v == Vibration::Pop) {
      EXPECT_EQ(peakX, 0);
    }
  }
  // Distinct: light dips down, pop goes up first.
  EXPECT_LT(vibrationNudge(Vibration::Light, 0.05f).y, 0);
  EXPECT_GT(vibrationNudge(Vibration::Pop, 0.05f).y, 0);
}

namespace {
struct PointerLog : Component {
  const char* className() const override { return "PointerLog"; }
  std::vector<PointerEvent> downs, ups;
  void onPointerDown(const PointerEvent& e) override { downs.push_back(e); }
  void onPointerUp(const PointerEvent& e) override { ups.push_back(e); }
};

// Queues a left-button event in window pixels, counted from the top left. SDL_PushEvent copies the
// event, so the local one may go out of scope at once.
void pushButton(Uint32 type, int x, int y) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  ev.button.which = 0;
  SDL_PushEvent(&ev);
}
}  // namespace

TEST(Window, RunsFramesDeliversTheMouseAndQuitsCleanly) {
  setLogToStderr(false);
  // Has to be set before SDL's video starts, since the driver is chosen then; the dummy one needs
  // no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string dir = (std::filesystem::temp_directory_path() / ("qm-window-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  Engine engine(1080, 2340, AssetFolder(dir), AppDataFolder(dir));
  // Filled in when the scene is built. The component belongs to the scene, so the pointer is good
  // only as long as the engine and that scene last.
  PointerLog* log = nullptr;
  engine.registerScene({"T", 0, [&](Element& root) {
                          Element& pad = root.addChild("Pad");
                          pad.setSize({1080, 2340});
                          pad.raycastTarget = true;
                          pad.drawBackground = true;
                          log = &pad.addComponent<PointerLog>();
                        }});
  engine.loadScene("T");
  int frame = 0;
  WindowOptions opts;  // 540 × 1170: half the canvas
  // The callback counts frames and plays a small script: press in 2, release in 3, vibration in 4,
  // quit in 6. Nothing else here asks the window to close.
  int rc = runWindow(engine, opts, [&] {
    ++frame;
    if (frame == 2) pushButton(SDL_MOUSEBUTTONDOWN, 135, 1170 - 100);
    // The middle of the window, so the release is due at canvas (270 * 2, (1170 - 585) * 2) =
    // (540, 1170), still on the pad that took the press.
    if (frame == 3) pushButton(SDL_MOUSEBUTTONUP, 270, 585);
    if (frame == 4) engine.vibrate(Vibration::Refusal);
    if (frame == 6) {
      SDL_Event q{};
      q.type = SDL_QUIT;
      SDL_PushEvent(&q);
    }
  });
  std::filesystem::remove_all(dir);
  SDL_Quit();  // hints and the video driver's own allocations go with it
  EXPECT_EQ(rc, 0);
  EXPECT_GE(frame, 6);
  ASSERT_TRUE(log);
  ASSERT_EQ(log->downs.size(), 1u);
  EXPECT_NEAR(log->downs[0].x, 270, 1);  // window (135, 1070) → canvas (270, 200)
  EXPECT_NEAR(log->downs[0].y, 200, 1);
  ASSERT_EQ(log->ups.size(), 1u);
  EXPECT_NEAR(log->ups[0].x, 540, 1);
  EXPECT_NEAR(log->ups[0].y, 1170, 1);
  // The engine outlives runWindow, so a hook left set could be called after the window is gone.
  EXPECT_FALSE(engine.onVibrate) << "the window's hook leaves with the window";
  EXPECT_GT(engine.frameCount(), 4u);
}

namespace {
void pushDrop(Uint32 type, const char* file = nullptr) {
  SDL_Event ev{};
  ev.type = type;
  ev.drop.file = file ? SDL_strdup(file) : nullptr;  // the window frees it, as SDL's own drops
  SDL_PushEvent(&ev);
}
}  // namespace

// Files and folders dropped together arrive as one drop; a file sent without begin and end is one.
TEST(Window, HandsOnDroppedPathsOneCallPerDrop) {
  setLogToStderr(false);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string dir = (std::filesystem::temp_directory_path() / ("qm-window-drop-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  Engine engine(1080, 2340, AssetFolder(dir), AppDataFolder(dir));
  engine.registerScene({"T", 0, [](Element& root) { root.addChild("Pad").setSize({1080, 2340}); }});
  engine.loadScene("T");
  std::vector<std::vector<std::string>> drops;
  WindowOptions opts;
  opts.onDrop = [&](std::vector<std::string> paths) { drops.push_back(std::move(paths)); };
  int frame = 0;
  int rc = runWindow(engine, opts, [&] {
    ++frame;
    // All five events are queued in one frame. The two paths between begin and complete make the
    // first call, and b.png, sent after the complete, makes a second one by itself.
    if (frame == 2) {
      pushDrop(SDL_DROPBEGIN);
      pushDrop(SDL_DROPFILE, "/photos/a.jpg");
      pushDrop(SDL_DROPFILE, "/photos/trip");
      pushDrop(SDL_DROPCOMPLETE);
      pushDrop(SDL_DROPFILE, "/photos/b.png");
    }
    // Two frames after the drops, so the window can take them from the queue before it is told to
    // quit.
    if (frame == 4) {
      SDL_Event q{};
      q.type = SDL_QUIT;
      SDL_PushEvent(&q);
    }
  });
  std::filesystem::remove_all(dir);
  SDL_Quit();
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0], (std::vector<std::string>{"/photos/a.jpg", "/photos/trip"}));
  EXPECT_EQ(drops[1], std::vector<std::string>{"/photos/b.png"});
}

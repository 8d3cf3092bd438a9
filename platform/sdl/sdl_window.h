// The desktop window: the engine's canvas scaled to fit and letterboxed, mouse and touch as the
// pointer, the frame loop on the real clock, and a nudge of the picture for each vibration.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace qm {

struct WindowOptions {
  int width = 540, height = 1170;
  std::string title = "Quillmoor";
  bool resizable = true;
  bool vsync = true;
  bool software = false;  // skip the accelerated renderer
  // Files and folders dropped on the window, one call per drop (all the paths of it together).
  std::function<void(std::vector<std::string>)> onDrop;
};

// Runs until the window is closed (0) or SDL cannot open one (1, with a log line). Each frame:
// beforeFrame(), engine.step(dt), draw, present. While the window is hidden or minimised the game
// does not step. The engine's onVibrate is the window's while it runs.
int runWindow(Engine& engine, const WindowOptions& opts, const std::function<void()>& beforeFrame);

// Where the canvas lies in the window: as large as fits, centred. Window pixels, y down.
struct Letterbox {
  float x = 0, y = 0, w = 0, h = 0;
};
Letterbox letterbox(int windowW, int windowH, int canvasW, int canvasH);
// A window point (y down) as canvas pixels from the canvas's lower left corner.
Vec2 windowToCanvas(float wx, float wy, const Letterbox& box, int canvasW, int canvasH);

// Frame time from a performance counter: at most 0.1 s, so a stalled frame does not make the game
// jump, and 0 for the first frame and the first after skipNext() (the window came back).
class FrameClock {
 public:
  static constexpr double kMaxStepSec = 0.1;
  double tick(uint64_t counter, uint64_t frequency);
  void skipNext() { skip_ = true; }

 private:
  uint64_t last_ = 0;
  bool started_ = false, skip_ = false;
};

// How far the picture is nudged, in canvas pixels (y up), tSec into a vibration; zero once it is
// over. Light: one small dip; pop: a bounce up; refusal: a side-to-side shake; long: a buzz.
Vec2 vibrationNudge(Vibration kind, float tSec);
float vibrationDurationSec(Vibration kind);

}  // namespace qm

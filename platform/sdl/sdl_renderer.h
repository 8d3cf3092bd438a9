// Drawing the engine's element tree: the one drawing code behind both the desktop window and the
// headless frame. The frame is painted on the CPU (platform/sdl/canvas.h) into an RGBA surface;
// the window hands it to its SDL_Renderer, the off-screen renderer keeps it.
//
// Design note. Pictures are resampled once to the size they are shown at (per texture, version,
// rectangle and size) and then copied 1:1; a tween that scales an element for a moment samples
// that copy instead of resampling each frame. A mask is composed into a cached picture once when
// anything under it changes, not per frame. Text is rendered once per text and style.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer.h"

struct SDL_Renderer;

namespace qm {

class Engine;

struct DrawStats {
  int elementsDrawn = 0;   // in the last frame
  int elementsHidden = 0;  // in the last frame, skipped under an opaque element covering the screen
  long long repaintedPixels = 0;  // in the last frame: only where something changed
  // Of them, painted anew; the rest moved with a picture that scrolled under everything.
  long long paintedPixels = 0;
  uint64_t frames = 0;
  uint64_t resamples = 0;  // pictures resampled to a new size, since the start
  uint64_t shownCuts = 0;  // of them, cut from a copy made ahead at their scale
  uint64_t textRenders = 0;
  uint64_t maskComposes = 0;
  uint64_t underCopies = 0;  // frames copied as they stood under the first element that changed
  uint64_t madeAhead = 0;   // pictures and texts of them made on the worker before they showed
  uint64_t framesHeld = 0;  // frames that showed the last one again while a new screen's were made
  // The costliest picture, text or mask made in the last frame: what it was and how long it took.
  std::string slowestMade;
  double slowestMadeMs = 0;
  size_t cachedPictures = 0;  // held now
  size_t cachedBytes = 0;
};

class SdlRenderer : public FrameRenderer {
 public:
  // The SDL_Renderer is not owned and must outlive this object.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Paints the scene, then the objects kept across scenes, at the engine's screen size, and copies
  // the frame over the renderer's whole current target.
  void drawFrame(Engine& engine) override;
  // The same, into a rectangle of the current target (pixels, y down), e.g. a letterbox.
  void drawFrameInto(Engine& engine, float x, float y, float w, float h);
  // Paints and writes the frame at the engine's screen size.
  bool saveScreenshot(Engine& engine, const std::string& pngPath) override;
  const DrawStats& stats() const;
  // Frees every cached texture.
  void clearCaches();
  // See letFramesHold below.
  void letFramesHold(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Draws into an RGBA surface with SDL's software renderer beside it: needs no display and no video
// subsystem. It follows the engine's screen size. Null (with a log line) when SDL cannot start.
std::unique_ptr<FrameRenderer> makeOffscreenRenderer(int width, int height);
// Lets a renderer made here hold a frame, showing the last one again, when the frame would make
// many pictures and texts at once (a new screen's first) while the worker makes them: the next
// frame takes them. Off by default; screenshots never hold.
void letFramesHold(FrameRenderer& renderer, bool on);
// The drawing figures of a renderer made here (window or off-screen); null for any other.
const DrawStats* drawStatsOf(const FrameRenderer& renderer);

}  // namespace qm

// What a drawing back end offers the app: draw the current frame, save it as a PNG.
#pragma once
#include <memory>
#include <string>

namespace qm {

class Engine;

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void drawFrame(Engine& engine) = 0;
  // Draws the current frame and writes it; false (with a log line) when it cannot.
  virtual bool saveScreenshot(Engine& engine, const std::string& pngPath) = 0;
};

}  // namespace qm

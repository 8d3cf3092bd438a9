// A video player on an element: plays a local file into a texture, looping, as a preview does.
//
//   auto& player = surface.addComponent<VideoPlayer>();
//   player.url = path; player.prepare(); player.play();
//   ... once player.frame() > 0, show player.texture() ...
//
// Design note. A worker thread opens and decodes the file a few frames ahead; the frame loop only
// swaps in the newest finished frame that is due (the pixel buffers trade places, nothing is
// copied), so a frame never waits on the decoder and a slow decoder skips frames instead. The
// player's clock is the engine's frame time and starts with the first frame shown. Headless runs
// (engine.waitForWorkers) instead wait, bounded, for the frame that is due, so what a frame shows
// depends on the simulated time alone. A file that cannot be played leaves the texture untouched,
// frame() at 0 and one log line.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"
#include "platform/video_decoder.h"

namespace qm {

class VideoPlayer : public Component {
 public:
  // Frames decoded ahead of the one shown.
  static constexpr size_t kFramesAhead = 3;
  // How long a headless frame waits for its video frame at most.
  static constexpr double kHeadlessWaitSec = 5.0;

  VideoPlayer();
  ~VideoPlayer() override;
  const char* className() const override { return "VideoPlayer"; }
  Json inspect() const override;
  void update() override;
  void onDestroy() override;

  // The local file to play; a change takes effect at the next prepare().
  std::string url;

  // Starts opening and decoding on the worker; the first frame is then kept ready.
  void prepare();
  // True once the first frame is decoded.
  bool isPrepared() const;
  // Shows frames from the first one on; before prepare() (or before it is done) it starts with it.
  void play();
  bool isPlaying() const { return playing_; }
  // Ends playback and the worker; the texture keeps its last picture.
  void stop();
  // Frames shown so far in this playback, counting on over every loop; 0 until the first is shown.
  int64_t frame() const { return shownIndex_ + 1; }
  // The output: 1 × 1 until the first frame, then the video's size; its pixels change as it plays.
  const TexturePtr& texture() const { return texture_; }
  // Set once the file turned out unplayable (logged once).
  bool failed() const;
  // The video's size and frame rate once prepared.
  VideoInfo info() const;

 private:
  struct Decoded {
    int64_t index = 0;
    PixelBuffer rgba;
  };
  void run(std::string path);
  void endWorker();
  // Takes the newest frame due; in headless runs first waits for it.
  void showDue(int64_t due, bool waitForIt);
  void reportFailure();

  TexturePtr texture_;
  bool playing_ = false;
  bool started_ = false;
  bool failureLogged_ = false;
  double clockSec_ = 0;
  int64_t shownIndex_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable decoded_, room_;
  std::deque<Decoded> queue_;
  std::vector<PixelBuffer> spare_;
  VideoInfo info_;
  bool opened_ = false;
  bool ended_ = false;  // the worker delivers no more frames
  std::string error_;   // why, when it ended without a frame to show
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace qm

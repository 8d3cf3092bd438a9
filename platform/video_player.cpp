// VideoPlayer: the worker decodes ahead, the frame loop swaps in what is due.
#include "platform/video_player.h"

#include <chrono>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

namespace {
// Two threads share a player. The frame-loop methods own the clock, shownIndex_ and the texture,
// while run() on the worker owns the decoder; queued frames, spare buffers and the opened, ended
// and error state cross between them under mutex_. update() turns the clock into a frame index,
// showDue() swaps that frame into the texture, and used buffers return to the worker through
// spare_. decoded_ wakes the frame loop and room_ wakes the worker.
std::string fileNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture>()) {
  texture_->width = texture_->height = 1;
  texture_->rgba.assign(4, 0);
  texture_->changesEachFrame = true;
}

VideoPlayer::~VideoPlayer() { endWorker(); }

void VideoPlayer::onDestroy() {
  playing_ = false;
  endWorker();
}

Json VideoPlayer::inspect() const {
  VideoInfo i = info();
  return Json{{"url", fileNameOf(url)}, {"isPrepared", isPrepared()}, {"isPlaying", playing_}, {"frame", frame()},
              {"failed", failed()}, {"width", i.width}, {"height", i.height}};
}

void VideoPlayer::prepare() {
  // Assigning to a std::thread that is still joinable ends the process, so the former worker is
  // joined first; this also drops its queued frames.
  endWorker();
  shownIndex_ = -1;
  clockSec_ = 0;
  failureLogged_ = false;
  started_ = true;
  texture_->name = fileNameOf(url);
  // The path is passed by value, so changing url later does not touch what the worker reads.
  worker_ = std::thread(&VideoPlayer::run, this, url);
}

bool VideoPlayer::isPrepared() const {
  std::lock_guard l(mutex_);
  return opened_ && (shownIndex_ >= 0 || !queue_.empty());
}

void VideoPlayer::play() {
  if (!started_) prepare();
  playing_ = true;
}

void VideoPlayer::stop() {
  playing_ = false;
  endWorker();
  shownIndex_ = -1;
  clockSec_ = 0;
}

bool VideoPlayer::failed() const {
  std::lock_guard l(mutex_);
  // An error after a frame was shown, or while one still waits, does not count as failed.
  return ended_ && !error_.empty() && shownIndex_ < 0 && queue_.empty();
}

VideoInfo VideoPlayer::info() const {
  std::lock_guard l(mutex_);
  return opened_ ? info_ : VideoInfo{0, 0, 0};
}

void VideoPlayer::run(std::string path) {
  std::string error;
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(path, &error, &stop_);
  {
    std::lock_guard l(mutex_);
    if (!decoder) {
      ended_ = true;
      error_ = error.empty() ? "cannot be opened" : error;
    } else {
      info_ = decoder->info();
      opened_ = true;
    }
  }
  decoded_.notify_all();
  if (!decoder) return;
  for (;;) {
    PixelBuffer buffer;
    {
      std::unique_lock l(mutex_);
      room_.wait(l, [&] { return stop_.load() || queue_.size() < kFramesAhead; });
      if (stop_) return;
      if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    // Read before next() adds to the count: the first frame gets index 0, and the numbers keep
    // rising when the file starts over.
    const int64_t index = decoder->framesDecoded();
    // Decoding runs without the lock, so the frame loop can take queued frames meanwhile.
    const bool ok = decoder->next(buffer, &error);
    {
      std::lock_guard l(mutex_);
      if (ok) {
        queue_.push_back({index, std::move(buffer)});
      } else {
        ended_ = true;
        // A requested stop leaves the error empty, which keeps failed() and reportFailure() quiet.
        error_ = stop_ ? std::string() : error;
      }
    }
    decoded_.notify_all();
    if (!ok) return;
  }
}

void VideoPlayer::endWorker() {
  if (worker_.joinable()) {
    stop_ = true;
    room_.notify_all();
    worker_.join();
  }
  std::lock_guard l(mutex_);
  // Cleared only after the join; a flag left set would make the next worker give up at once.
  stop_ = false;
  queue_.clear();
  opened_ = false;
  ended_ = false;
  error_.clear();
  started_ = false;
}

void VideoPlayer::reportFailure() {
  if (failureLogged_) return;
  std::string why;
  int64_t shown = shownIndex_ + 1;
  {
    std::lock_guard l(mutex_);
    // Waits until the queue is drained, so the shown count in the log line includes the last
    // frames decoded.
    if (!ended_ || error_.empty() || !queue_.empty()) return;
    why = error_;
  }
  failureLogged_ = true;
  if (shown == 0)
    logLine("video " + fileNameOf(url) + ": cannot be played: " + why);
  else
    logLine("video " + fileNameOf(url) + ": holds its last frame after " + std::to_string(shown) + ": " + why);
}

void VideoPlayer::update() {
  if (!playing_) return;
  reportFailure();
  if (shownIndex_ < 0) {
    // The clock stands still until frame 0 is shown, however long opening takes.
    showDue(0, engine().waitForWorkers);
    return;
  }
  clockSec_ += engine().deltaTime();
  // The small addend absorbs rounding in the summed clock: at 30 fps, 0.0999999999 s gives
  // 2.999999997, which would otherwise floor to frame 2 instead of 3.
  const int64_t due = static_cast<int64_t>(std::floor(clockSec_ * info_.fps + 1e-6));
  if (due > shownIndex_) showDue(due, engine().waitForWorkers);
}

void VideoPlayer::showDue(int64_t due, bool waitForIt) {
  std::unique_lock l(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHeadlessWaitSec);
  auto newestDue = [&]() -> int {
    int found = -1;
    for (size_t i = 0; i < queue_.size() && queue_[i].index <= due; ++i) found = static_cast<int>(i);
    return found;
  };
  int pick = newestDue();
  while (waitForIt && !ended_ && !(pick >= 0 && queue_[pick].index == due)) {
    // Older frames will never be shown now; their room lets the worker reach the one due.
    while (!queue_.empty() && queue_.front().index < due) {
      spare_.push_back(std::move(queue_.front().rgba));
      queue_.pop_front();
    }
    room_.notify_one();
    if (decoded_.wait_until(l, deadline) == std::cv_status::timeout) break;
    pick = newestDue();
  }
  // Looked up again because a timeout leaves the loop with a pick made before older frames were
  // popped.
  pick = newestDue();
  if (pick < 0) return;
  Decoded& d = queue_[pick];
  Texture& t = *texture_;
  t.width = info_.width;
  t.height = info_.height;
  // The texture's former pixels land in the queue entry, and the loop below recycles them. With 3,
  // 4 and 5 queued and 5 due, pick is 2 and all three buffers become spare.
  t.rgba.swap(d.rgba);
  t.opaque = true;
  t.shown.reset();
  ++t.version;
  shownIndex_ = d.index;
  for (int i = 0; i <= pick; ++i) {
    spare_.push_back(std::move(queue_.front().rgba));
    queue_.pop_front();
  }
  room_.notify_one();
}

}  // namespace qm

/*
 * Makes pictures and texts before a frame needs them, and hands each over once. Asking puts a job
 * in a map under its key and in a list that start() posts to the worker; the taking side removes
 * it from the map. Worker and taker race through claim(), and whichever wins makes the job while
 * the other skips it or waits. The maps, the frame number and the byte count are used without a
 * lock, so these methods must be called from one thread; only a job's state is guarded by its
 * mutex.
 */
#include "platform/sdl/draw_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/idle_worker.h"
#include "platform/images.h"
#include "platform/sdl/resample.h"

namespace qm {

namespace {
constexpr uint64_t kKeepFrames = 300;        // not taken in this many frames: the screen went
constexpr size_t kBudgetBytes = 96u << 20;  // asked for no more while this much waits
}  // namespace

struct DrawAhead::Job {
  std::mutex m;
  std::condition_variable cv;
  enum class State { Waiting, Making, Done } state = State::Waiting;
  std::thread::native_handle_type maker{};  // the thread making it, once claimed
  uint64_t askedAt = 0;
  size_t guess = 0;  // bytes it will hold
  // A picture...
  TexturePtr tex;
  Rect rect;
  PictureKey key;
  Image image;
  // ...or a text.
  bool isText = false;
  std::string text;
  TextStyle style;
  TextImage textImage;
  bool made = false;

  // Only the first caller gets true and must then call make() or done(), or a waiter would sleep
  // forever.
  bool claim() {
    std::lock_guard<std::mutex> l(m);
    if (state != State::Waiting) return false;
    state = State::Making;
    maker = currentThread();
    return true;
  }
  // Runs without the lock, since the claim already gives this thread sole use of the job's fields;
  // done() then publishes the results under the mutex. An empty resample leaves made false, which
  // the taker reports as nothing found.
  void make(TextRasterizer* rasterizer) {
    if (isText && rasterizer) {
      textImage = rasterizer->render(text, style);
      made = true;
    } else if (tex) {
      Resampled r = key.border > 0 ? resampleSliced(*tex, rect, key.border, key.dw, key.dh)
                                   : resampleRegion(*tex, rect, key.dw, key.dh);
      made = !r.rgba.empty();
      if (made) image = Image::fromStraight(r.width, r.height, std::move(r.rgba), r.opaque);
    }
    done();
  }
  void done() {
    std::lock_guard<std::mutex> l(m);
    tex.reset();
    state = State::Done;
    cv.notify_all();
  }
  // Call only after a claim was tried: the state is then Making or Done, so maker is set.
  void wait() {
    std::unique_lock<std::mutex> l(m);
    if (state == State::Done) return;
    HurryWhileWaiting hurry(maker);
    cv.wait(l, [&] { return state == State::Done; });
  }
  bool finished() {
    std::lock_guard<std::mutex> l(m);
    return state == State::Done;
  }
};

DrawAhead::DrawAhead() : workerText_(std::make_shared<TextRasterizer>()) {}

DrawAhead::~DrawAhead() {
  // Work not begun is let go; work being made finishes on the worker into nothing.
  for (auto& [k, j] : pictures_)
    if (j->claim()) j->done();
  for (auto& [k, j] : texts_)
    if (j->claim()) j->done();
}

std::shared_ptr<DrawAhead::Job> DrawAhead::queue(std::shared_ptr<Job> job) {
  job->askedAt = frame_;
  askedBytes_ += job->guess;
  unposted_.push_back(job);
  return job;
}

void DrawAhead::askPicture(const PictureKey& key, const TexturePtr& tex, Rect rect) {
  const size_t guess = static_cast<size_t>(key.dw) * key.dh * 4;
  if (!tex || tex->pending || tex->changesEachFrame || pictures_.count(key) || askedBytes_ + guess > kBudgetBytes) return;
  auto job = std::make_shared<Job>();
  job->guess = guess;
  job->tex = tex;
  job->rect = rect;
  job->key = key;
  pictures_[key] = queue(std::move(job));
}

void DrawAhead::askText(const std::string& key, const std::string& text, const TextStyle& style) {
  // An estimate, as the size is unknown before rendering: no wrap width at size 20 counts as 64 *
  // 20 * 4 = 5120 bytes.
  const size_t guess = static_cast<size_t>(std::max(style.wrapWidthPx, 64)) * std::max(style.sizePx, 8) * 4;
  if (text.empty() || texts_.count(key) || askedBytes_ + guess > kBudgetBytes) return;
  auto job = std::make_shared<Job>();
  job->guess = guess;
  job->isText = true;
  job->text = text;
  job->style = style;
  texts_[key] = queue(std::move(job));
}

void DrawAhead::start(ImageCache& worker) {
  for (auto& job : unposted_)
    worker.runBehindFrames([job, text = workerText_] {
      if (job->claim()) job->make(text.get());
    });
  unposted_.clear();
}

template <class Map, class Key>
std::shared_ptr<DrawAhead::Job> DrawAhead::take(Map& jobs, const Key& key, TextRasterizer* here, bool& onWorker) {
  auto it = jobs.find(key);
  if (it == jobs.end()) return nullptr;
  std::shared_ptr<Job> job = std::move(it->second);
  jobs.erase(it);
  // Subtracts exactly what queue() added, keeping the budget in balance.
  askedBytes_ -= job->guess;
  // A failed claim means the worker has begun or finished it, as a job still in the map is
  // otherwise claimed only when dropped.
  onWorker = !job->claim();
  if (!onWorker) job->make(here);
  job->wait();
  return job->made ? job : nullptr;
}

bool DrawAhead::textReady(const std::string& key) const {
  auto it = texts_.find(key);
  return it != texts_.end() && it->second->finished();
}

bool DrawAhead::takePicture(const PictureKey& key, Image& out, bool& onWorker) {
  std::shared_ptr<Job> job = take(pictures_, key, nullptr, onWorker);
  if (job) out = std::move(job->image);
  return job != nullptr;
}

bool DrawAhead::takeText(const std::string& key, TextImage& out, TextRasterizer& here, bool& onWorker) {
  std::shared_ptr<Job> job = take(texts_, key, &here, onWorker);
  if (job) out = std::move(job->textImage);
  return job != nullptr;
}

void DrawAhead::age(uint64_t frame) {
  frame_ = frame;
  auto stale = [&](auto& kv) {
    Job& j = *kv.second;
    // A job asked for at frame 100 is kept through frame 400 and goes at 401.
    if (j.askedAt + kKeepFrames >= frame_) return false;
    if (j.claim()) j.done();
    // One still being made stays, with its bytes counted, until a later call finds it done.
    if (!j.finished()) return false;
    askedBytes_ -= j.guess;
    return true;
  };
  std::erase_if(pictures_, stale);
  std::erase_if(texts_, stale);
}


}  // namespace qm

// One picture made ready ahead on a worker thread: the next level's picture is decoded (and
// scaled to the size it is shown at) while the current level is played, so the level start only
// takes it. One at a time, which caps what it costs in memory.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/texture_fwd.h"

namespace qm {

class PicturePreparer {
 public:
  using Job = std::function<TexturePtr()>;
  PicturePreparer() = default;
  ~PicturePreparer();
  PicturePreparer(const PicturePreparer&) = delete;
  PicturePreparer& operator=(const PicturePreparer&) = delete;

  // Starts making the picture known by key; one made earlier and not taken is let go.
  void prepare(const std::string& key, Job job);
  // The picture made under key: made here when the worker has not begun it, waited for while it
  // is being made; null when nothing was asked for under that key (or it could not be made).
  TexturePtr take(const std::string& key);
  // Waits until the worker is idle; true when a picture is ready under key.
  bool settle(const std::string& key);
  // Lets go of whatever is prepared or being prepared.
  void drop();

 private:
  void run();
  void waitWhileBusy(std::unique_lock<std::mutex>& l);
  std::mutex m_;
  std::condition_variable cv_;
  std::thread worker_;
  std::string key_;  // what was asked for last
  Job job_;          // asked for, not yet started
  bool busy_ = false, stop_ = false;
  TexturePtr ready_;  // made for key_
};

}  // namespace qm

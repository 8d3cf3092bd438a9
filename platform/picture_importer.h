// Imports a player's picture files on a worker thread, so the frame loop never waits for a decode.
//
//   PictureImporter importer(appData, shape, nameRule);
//   importer.add({"/home/me/Photos"});
//   ... each frame: for (auto& o : importer.take()) record(o); show(importer.progress());
//
// Paths may be files or folders. A folder is walked to a small depth; a symbolic link inside it is
// followed only when it leads to a place inside the same folder. Each file is read within a size
// limit and made into a level and a thumbnail, written atomically (thumbnail first, level last),
// so a picture exists whole or not at all. Nothing here logs: outcomes carry their one line, and
// the caller logs them on its own thread. Destroying the importer finishes the picture in hand.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/picture_import.h"

namespace qm {

class PictureImporter {
 public:
  struct Limits {
    size_t maxFiles = 500;  // per add(); the rest of a big folder is left with one line
    size_t maxFileBytes = 64u << 20;
    int maxDepth = 3;  // folders inside a dropped folder, and inside those, ...
    size_t maxEntriesSeen = 20000;  // directory entries looked at per add(), pictures or not
  };
  // The app data names a picture from `sourceName` gets; `note` says why they differ from what the
  // player would expect (renamed), else empty. `taken` tells names already in use.
  struct Names {
    std::string level, thumb, note;
  };
  using NameRule = std::function<Names(const std::string& sourceName, const std::function<bool(const std::string&)>& taken)>;

  struct Outcome {
    std::string source;       // the path as found
    std::string level, thumb;  // app data names, when added
    std::string line;          // what a player reads: refused why, renamed to what, or a limit hit
    bool added = false;
    bool counted = true;  // false for lines about a folder rather than one of its files
  };
  struct Progress {
    int done = 0, total = 0;
    bool busy = false;
  };

  PictureImporter(AppDataFolder folder, LevelShape shape, NameRule names, Limits limits);
  PictureImporter(AppDataFolder folder, LevelShape shape, NameRule names)
      : PictureImporter(std::move(folder), shape, std::move(names), Limits{}) {}
  ~PictureImporter();
  PictureImporter(const PictureImporter&) = delete;
  PictureImporter& operator=(const PictureImporter&) = delete;

  void add(std::vector<std::string> paths);
  Progress progress() const;
  // Outcomes since the last call, in the order the files were done.
  std::vector<Outcome> take();
  // Waits until an outcome is ready or the worker is idle, at most `max` (headless runs step
  // frames in time with it).
  void waitForOutcome(std::chrono::milliseconds max);
  void waitIdle();

 private:
  struct Candidate {
    std::string path, name;
  };
  void run();
  void collect(const std::string& path, std::vector<Candidate>& out, std::vector<Outcome>& notes);
  Outcome importOne(const Candidate& c);

  AppDataFolder folder_;
  LevelShape shape_;
  NameRule names_;
  Limits limits_;

  mutable std::mutex m_;
  std::condition_variable wake_, changed_;
  std::deque<std::vector<std::string>> requests_;
  std::deque<Candidate> queue_;
  std::vector<Outcome> outcomes_;
  std::set<std::string> reserved_;  // names handed out by this importer; the worker's alone
  int done_ = 0, total_ = 0;
  bool working_ = false, stop_ = false;
  std::thread thread_;
};

}  // namespace qm

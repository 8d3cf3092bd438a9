// The generator's progress: the files done of all, the megabytes written and the time left. On a
// terminal one line redrawn at most ten times a second; elsewhere (a log, CI, `make play`'s status)
// a plain line at every tenth of the work.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace qm::artgen {

class Progress {
 public:
  // totalCost: the jobs' cost estimates summed, what the time left is reckoned from. A null out is silent.
  Progress(std::string label, size_t totalJobs, double totalCost, std::FILE* out, bool terminal);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // From any worker thread, once per finished job.
  void jobDone(double cost, uint64_t bytes);
  // Clears the line, so the summary starts on a clean one.
  void finish();
  // The text of the line, for the figures given; empty time left while nothing is done.
  static std::string line(const std::string& label, size_t done, size_t total, uint64_t bytes, double elapsedSec,
                          double costDone, double costTotal);

 private:
  void draw(bool force);
  std::string label_;
  size_t total_;
  double totalCost_;
  std::FILE* out_;  // null: silent
  bool terminal_;
  int lastTenth_ = 0;
  std::mutex mutex_;
  size_t done_ = 0;
  uint64_t bytes_ = 0;
  double costDone_ = 0;
  size_t lastWidth_ = 0;
  std::chrono::steady_clock::time_point started_, lastDraw_;
};

// Whether standard error is a terminal.
bool stderrIsTerminal();

}  // namespace qm::artgen

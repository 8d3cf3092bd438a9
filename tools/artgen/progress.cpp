// The generator's progress line.
#include "tools/artgen/progress.h"

#include <unistd.h>

#include <cmath>

namespace qm::artgen {

// Counts finished jobs and shows them as one line of text. The constructor, jobDone and finish
// take the same mutex, and draw relies on its caller holding it, so draw must not lock again. The
// text is built by line from its arguments alone. Once finish has set out_ to null, later draws
// and a second finish, such as the destructor's, do nothing.
bool stderrIsTerminal() { return ::isatty(::fileno(stderr)) != 0; }

Progress::Progress(std::string label, size_t totalJobs, double totalCost, std::FILE* out, bool terminal)
    : label_(std::move(label)), total_(totalJobs), totalCost_(totalCost), out_(out), terminal_(terminal) {
  started_ = lastDraw_ = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> lock(mutex_);
  draw(true);
}

Progress::~Progress() { finish(); }

std::string Progress::line(const std::string& label, size_t done, size_t total, uint64_t bytes, double elapsedSec,
                           double costDone, double costTotal) {
  char buf[160];
  const int percent = total ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)) : 100;
  int n = std::snprintf(buf, sizeof buf, "artgen: %s %zu/%zu files (%d %%), %.1f MB", label.c_str(), done, total,
                        percent, static_cast<double>(bytes) / (1024.0 * 1024.0));
  std::string out(buf, n > 0 ? static_cast<size_t>(n) : 0);
  // The time left assumes that cost keeps being worked off at the rate so far: 30 s for 25 of 100
  // leaves 90 s, shown as 1:30.
  if (costDone > 0 && costTotal > costDone && done < total) {
    const double left = elapsedSec * (costTotal - costDone) / costDone;
    const long s = std::lround(left);
    std::snprintf(buf, sizeof buf, ", about %ld:%02ld left", s / 60, s % 60);
    out += buf;
  }
  return out;
}

void Progress::jobDone(double cost, uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  bytes_ += bytes;
  costDone_ += cost;
  // The last job forces a draw, or the 100 ms limit could leave the line short of the total.
  draw(done_ == total_);
}

void Progress::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!out_) return;
  if (terminal_) std::fprintf(out_, "\r%*s\r", static_cast<int>(lastWidth_), "");
  std::fflush(out_);
  out_ = nullptr;
}

void Progress::draw(bool force) {
  if (!out_) return;
  const auto now = std::chrono::steady_clock::now();
  const int tenth = total_ ? static_cast<int>(10 * done_ / total_) : 10;
  if (!terminal_) {
    // A short run says nothing beyond its summary.
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    // Tenths passed in the first two seconds are not recorded, so a job finishing later can still
    // print the current one. force has no effect here.
    if (tenth <= lastTenth_ || elapsed < 2) return;
    lastTenth_ = tenth;
    std::fprintf(out_, "%s\n", line(label_, done_, total_, bytes_, elapsed, costDone_, totalCost_).c_str());
    std::fflush(out_);
    return;
  }
  if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  std::string text = line(label_, done_, total_, bytes_, elapsed, costDone_, totalCost_);
  // Spaces cover what a longer earlier line left behind.
  const size_t width = text.size();
  if (width < lastWidth_) text.append(lastWidth_ - width, ' ');
  // The width without padding is kept; finish blanks that many columns.
  lastWidth_ = width;
  std::fprintf(out_, "\r%s", text.c_str());
  std::fflush(out_);
}

}  // namespace qm::artgen

#include "platform/log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace qm {
namespace {
// Lines come from worker threads (pictures and texts made behind the frames, the module loader) as
// well as the frame loop: one line at a time, whole.
struct LogState {
  std::mutex m;
  std::FILE* file = nullptr;
  bool toStderr = true;
  std::vector<std::string> captured;
};
LogState& state() {
  static LogState s;
  return s;
}
constexpr size_t kMaxCaptured = 100000;  // a run that never queries must not grow without end
}  // namespace

namespace {
void write(std::string_view line, bool echo) {
  auto& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (echo && s.toStderr) {
    std::cerr << line << '\n';
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  if (s.captured.size() >= kMaxCaptured) s.captured.erase(s.captured.begin(), s.captured.begin() + kMaxCaptured / 2);
  s.captured.emplace_back(line);
}
}  // namespace

void logLine(std::string_view line) { write(line, true); }
void logTrace(std::string_view line) { write(line, false); }

void setLogFile(const std::string& path) {
  auto& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void setLogToStderr(bool on) {
  std::lock_guard<std::mutex> l(state().m);
  state().toStderr = on;
}

std::vector<std::string> takeLogLines() {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> l(state().m);
  out.swap(state().captured);
  return out;
}

std::vector<std::string> peekLogLines() {
  std::lock_guard<std::mutex> l(state().m);
  return state().captured;
}

void clearLogLines() {
  std::lock_guard<std::mutex> l(state().m);
  state().captured.clear();
}

}  // namespace qm

// Plain-line log: no levels, to stderr and a log file; tests and the driver capture lines. Any
// thread may log.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qm {

void logLine(std::string_view line);
// A trace line the game keeps (log file, captures, the driver's `log`) but does not echo to stderr:
// bare figures and once-a-second re-checks that mean nothing on a player's terminal.
void logTrace(std::string_view line);

// Log file in the app data folder; empty path closes it.
void setLogFile(const std::string& path);
// When false, lines are not echoed to stderr (the driver keeps stdout/stderr clean).
void setLogToStderr(bool on);

// Lines logged since the last call (or since capture started), then forgets them.
std::vector<std::string> takeLogLines();
// Captured lines without forgetting them (a copy).
std::vector<std::string> peekLogLines();
void clearLogLines();

}  // namespace qm

// The script driver: runs the real game headless and answers one JSON object per line per query.
#pragma once
#include <iosfwd>

#include "app/game.h"

namespace qm {

// Reads commands line by line, runs each as soon as it is read and flushes its answer at once.
// Returns the process exit code: non-zero when any command failed.
int runScript(std::istream& in, std::ostream& out, GameOptions options);

}  // namespace qm

// Start-up: the stored switches and counters copied into the global state, once per launch.
#pragma once
#include "state/prefs.h"

namespace qm {

// Reads only; every writer of a mirrored field writes its store key itself.
void copyStoredStateIntoGlobals(Prefs& prefs);

}  // namespace qm

// When the classic mode opens: once a season level or the tenth adventure level is finished.
#pragma once

namespace qm {

class Prefs;

bool zenUnlockEarned(const Prefs& prefs);
// Stores "zenUnlocked" the first time it is earned; true when the mode is open.
bool refreshZenUnlocked(Prefs& prefs);
inline constexpr const char* kZenLockedText = "Finish a season level or adventure level 10 to open classic play";

}  // namespace qm

// The classic unlock: read from the progress the other modes store.
#include "classic/zen_unlock.h"

#include <algorithm>

#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Answers whether classic play is open from stored progress: a current adventure level above 10,
// so 11 qualifies and 10 does not, or a season standing at level 2 or higher. refreshZenUnlocked
// stores a yes, after which the flag alone decides.
bool zenUnlockEarned(const Prefs& prefs) {
  if (prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel) > 10) return true;
  // Seasons 1 to 6 are looked at even when seasonsNumber is smaller.
  for (int season = 1; season <= std::max(StaticFields::seasonsNumber, 6); ++season)
    if (prefs.getInt(keys::seasonCurrentLevel(season), defaults::seasonCurrentLevel) >= 2) return true;
  return false;
}

bool refreshZenUnlocked(Prefs& prefs) {
  if (prefs.getBool(keys::zenUnlocked)) return true;
  if (!zenUnlockEarned(prefs)) return false;
  prefs.setBool(keys::zenUnlocked, true);
  prefs.save();
  return true;
}

}  // namespace qm

// The start-up copy, in the order the start-up loader reads the keys.
#include "state/startup_copy.h"

#include <algorithm>

#include "state/global_state.h"
#include "state/store_keys.h"

namespace qm {

void copyStoredStateIntoGlobals(Prefs& prefs) {
  StaticFields::favoritesCount = prefs.getInt(keys::favoritesCount, defaults::favoritesCount);
  StaticFields::fastModeOn = prefs.getBool(keys::fastModeOn, defaults::fastModeOn);
  StaticFields::vibrateOn = prefs.getBool(keys::vibrateOn, defaults::vibrateOn);
  StaticFields::parallaxOn = prefs.getBool(keys::parallaxOn, defaults::parallaxOn);
  StaticFields::arrowHintOn = prefs.getBool(keys::arrowHintOn, defaults::arrowHintOn);
  StaticFields::soundOn = prefs.getBool(keys::soundOn, defaults::soundOn);
  StaticFields::legendaryUnlockerCount = prefs.getInt(keys::legendaryUnlockerCount, 0);
  StaticFields::availableMasksNumber = prefs.getInt(keys::availableMasksNumber, defaults::availableMasksNumber);
  StaticFields::currentMaskProgress = prefs.getInt(keys::currentMaskProgress, 0);
  StaticFields::totalScore = prefs.getInt(keys::totalScore, 0);
  StaticFields::progressScore = prefs.getInt(keys::scoreProgress, 0);
  StaticFields::isAddDailyToRandom = prefs.getBool(keys::isAddDailyToRandom, false);
  StaticFields::syncEnabled = prefs.getBool(keys::syncEnabled, defaults::syncEnabledAtStart);
  StaticFields::dailyNeedsUpdate = false;
  // Only ever set here: a finished tutorial is never un-finished by a later launch's copy.
  if (prefs.getInt(keys::onboardingProgress, 0) > 0) StaticFields::isOnboardingCompleted = true;
  // Left at 0, the unlocked legendary pictures would vanish from play and the next threshold fall
  // back to the first one until the next unlock.
  StaticFields::legendaryCount = std::max(0, prefs.getInt(keys::legendaryCount, 0));
}

}  // namespace qm

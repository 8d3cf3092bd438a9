// What the two random plays draw from, written once for the pools, the counts and the switches.
// Classic random play ("Random") takes the pictures of the packs switched on in the owned-packs grid,
// the unlocked legendary pictures and, once added, the daily ones. Zen random play (play all) takes
// the solved season levels and the downloaded packs that its settings window leaves switched on.
#pragma once
#include <string>
#include <vector>

#include "state/global_state.h"

namespace qm {

class Prefs;

// The pictures classic random play draws, in this order: the classic pictures whose pack is in
// enabledPacks, the first legendaryCount legendary pictures, the daily ones when dailyAdded.
ImageList classicRandomPictures(const ImageList& pictures, const std::vector<std::string>& enabledPacks,
                                const ImageList& legendary, int legendaryCount, const ImageList& daily,
                                bool dailyAdded);
// The same from the global state and "randomEnabledPacks".
ImageList classicRandomPictures(const Prefs& prefs);
// "of N levels" in the pack selection window and the owned-pack cells, "random of N levels" on the
// pack chooser: one count for the three, of what classic random play draws. With nothing switched
// on it plays like zen random play, so it counts that.
int classicRandomCount(const Prefs& prefs);
std::string ofLevelsText(int count);        // "of " + count + " levels"
std::string randomOfLevelsText(int count);  // "random of " + count + " levels"

// A season takes part when it is season "1" or downloaded, and it is listed in "randomSeasons" or
// its switch was never touched: an available season is on until the player first touches it.
bool seasonInRandomPlay(const std::string& season, bool listed, bool downloaded, bool touched);
// A downloaded pack takes part when it is in "randomOldPacks" or its switch was never touched.
bool packInRandomPlay(bool listed, bool touched);

// A season row: on, off, or locked (not downloaded, or no level solved yet; never season "1").
enum class RandomRowLook { On, Off, Locked };
RandomRowLook seasonRowLook(const std::string& season, bool listed, bool downloaded, bool touched, int frontier);

// What a press on a season or pack row does. The first touch of an untouched row switches it off
// without listing it; later touches list it or take it out of the list.
enum class RandomRowPress { Refused, FirstTouchOff, Add, Remove };
RandomRowPress seasonRowPress(const std::string& season, bool listed, bool downloaded, bool touched, int frontier);
RandomRowPress packRowPress(bool listed, bool touched);
// Stores what an accepted press changes, and saves: the first touch sets touchedKey; later touches
// put the id into the list at listKey (in front when addInFront) or take every copy of it out.
// True when the row shows its tick afterwards.
bool storeRowPress(Prefs& prefs, RandomRowPress press, const std::string& listKey, const std::string& touchedKey,
                   const std::string& id, bool addInFront);

}  // namespace qm

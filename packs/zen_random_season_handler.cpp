// ZenRandomSeasonHandler: the row reads the store each time it shows; a press writes the store and
// has the window count again.
#include "packs/zen_random_season_handler.h"

#include <algorithm>

#include "classic/random_play_rules.h"
#include "classic/zen_textures_loader.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

namespace {

const Color kLockedTitle{174 / 255.f, 174 / 255.f, 174 / 255.f, 1};

struct SeasonSwitch {
  bool listed, downloaded, touched;
  int frontier;
};

// Drawing and pressing both go through this reader, so they judge a season by the same four stored
// values. With nothing stored, the season counts as untouched and its level is the default one.
SeasonSwitch readSwitch(const Prefs& prefs, const std::string& season) {
  return {listHas(prefs.getStringArray(keys::randomSeasons), season),
          listHas(prefs.getStringArray(keys::downloadedSeasons), season),
          prefs.getBool(keys::seasonRandomChanged(season), false),
          prefs.getInt(keys::seasonCurrentLevel(season), defaults::seasonCurrentLevel)};
}

}  // namespace

void ZenRandomSeasonHandler::showRow() {
  Prefs prefs(engine().store());
  SeasonSwitch s = readSwitch(prefs, seasonId);
  RandomRowLook look = seasonRowLook(seasonId, s.listed, s.downloaded, s.touched, s.frontier);
  const bool locked = look == RandomRowLook::Locked;
  if (seasonTitleText && seasonTitleText->text) {
    seasonTitleText->text->color = locked ? kLockedTitle : Color{1, 1, 1, 1};
    // The colour is written straight into the text data, so the element is told that its content
    // changed.
    seasonTitleText->touchContent();
  }
  show(lockIcon, locked);
  show(unlockedLevelsText, !locked);
  // A locked row shows neither tick nor cross, and returns before the count of pictures is worked
  // out.
  if (locked) {
    show(tickIcon, false);
    show(crossIcon, false);
    return;
  }
  showSwitch(look == RandomRowLook::On);
  if (unlockedLevelsText) unlockedLevelsText->setText(levelsCaption(seasonPoolNames(prefs, seasonId).size()));
}

// Reads the store afresh instead of relying on what the row shows. A refused press gives only the
// refusal vibration and writes nothing; other results go to storePress, along with the key of the
// season's changed flag.
void ZenRandomSeasonHandler::OnPressSeason() {
  Engine& e = engine();
  Prefs prefs(e.store());
  SeasonSwitch s = readSwitch(prefs, seasonId);
  RandomRowPress press = seasonRowPress(seasonId, s.listed, s.downloaded, s.touched, s.frontier);
  if (press == RandomRowPress::Refused) {
    vibrateRefusal(e);
    return;
  }
  // Seasons switched on go in front: the list is newest first.
  storePress(prefs, press, keys::randomSeasons, keys::seasonRandomChanged(seasonId), seasonId, true);
}

Json ZenRandomSeasonHandler::inspect() const {
  Json j = switchFields();
  j["seasonId"] = seasonId;
  j["lock"] = isShown(lockIcon);
  j["levels"] = textOf(unlockedLevelsText);
  return j;
}

}  // namespace qm

// SeasonsScreenHandler: the counters and the two ways off the seasons screen.
#include "adventure/seasons_screen_handler.h"

#include "adventure/season_loader.h"
#include "adventure/season_rules.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// The stored star and coin totals are read into two labels when the screen starts, and presses
// either open a season or return to the menu. awake has to find the labels before start fills
// them.
Json SeasonsScreenHandler::inspect() const {
  auto text = textOf;
  return Json{{"starsText", text(starsText)}, {"coinsText", text(coinsText)}};
}

void SeasonsScreenHandler::awake() {
  findElements({{&starsText, "StarsCountText"}, {&coinsText, "CoinsCountText"}});
}

void SeasonsScreenHandler::start() {
  Prefs prefs(engine().store());
  setText(starsText, std::to_string(prefs.getInt(keys::starsCount, 0)));
  setText(coinsText, std::to_string(prefs.getInt(keys::coinsCount, 0)));
}

void SeasonsScreenHandler::OnClickSeason(const std::string& seasonId) {
  Engine& e = engine();
  Prefs prefs(e.store());
  const bool playable = seasonId == "1" || listHas(prefs.getStringArray(keys::downloadedSeasons), seasonId);
  // A season already in the downloaded list is still held back while its loader exists; the light
  // vibration is then the only answer.
  if (!playable || SeasonLoader::find(e, seasonId)) {
    vibrateLight(e);
    return;
  }
  vibratePop(e);
  // Set before the screen opens, so code that runs during openScreen already sees the chosen
  // season.
  StaticFields::currentChosenSeason = seasonId;
  openScreen(e, kAdventureScreen.name);
}

void SeasonsScreenHandler::ReturnToMainMenu() {
  vibrateLight(engine());
  openScreen(engine(), kMainMenu.name);
}

}  // namespace qm

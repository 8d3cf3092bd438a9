// AdventureMenuHandler: the season screen's header, its play button and the unlocked-level panel.
#include "adventure/adventure_menu_handler.h"

#include "adventure/season_pictures.h"
#include "adventure/season_rules.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Fills the season screen from saved progress and handles its presses. start() adds up the chosen
// season's stars and takes the level number left in StaticFields::unlockedSeasonLevel, which
// decides whether the unlocked-level panel is shown. HideUnlockedLevel() fades that panel out in a
// sequence. OnPressPlay() writes the level to play into StaticFields before it opens the gameplay
// screen.
Json AdventureMenuHandler::inspect() const {
  auto text = textOf;
  return Json{{"seasonStarsCountText", text(seasonStarsCountText)},
              {"seasonTitle", text(seasonTitle)},
              {"unlockedLevelPanel", shown(UnlockedLevelPanel)},
              {"unlockedLevelText", text(unlockedLevelText)}};
}

void AdventureMenuHandler::awake() {
  requireHandles({{seasonStarsCountText, "seasonStarsCountText"}, {seasonTitle, "seasonTitle"},
                  {UnlockedLevelPanel, "UnlockedLevelPanel"}, {unlockedLevelText, "UnlockedLevelText"}});
  // A list shorter than three hands over null under the star's name, so the check covers the
  // missing entry without reading past the vector's end.
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = "UnlockedLevelStar" + std::to_string(i + 1);
    requireHandles({{i < unlockedLevelStars.size() ? unlockedLevelStars[i] : nullptr, name.c_str()}});
  }
}

void AdventureMenuHandler::start() {
  const std::string& n = StaticFields::currentChosenSeason;
  Prefs prefs(engine().store());
  const int sum = seasonStarsSum([&](int level) { return prefs.getInt(keys::seasonLevelStars(n, level), 0); });
  setText(seasonStarsCountText, std::to_string(sum));
  setText(seasonTitle, "SEASON " + n);
  // A level that the last season level opened is announced once, then the hand-over is spent.
  const int unlocked = StaticFields::unlockedSeasonLevel;
  StaticFields::unlockedSeasonLevel = 0;
  if (unlocked > 0) {
    setText(unlockedLevelText, "LEVEL " + std::to_string(unlocked) + "\nUNLOCKED!");
    // The stars shown belong to the level before the unlocked one: with level 5 unlocked, level
    // 4's stars are read.
    const int stars = picturesWindowActiveStars(prefs.getInt(keys::seasonLevelStars(n, unlocked - 1), 0));
    showStarRow(engine(), unlockedLevelStars, stars);
    // hidePanel() leaves the opacity at 0, so it is put back before the panel is shown.
    if (UnlockedLevelPanel) UnlockedLevelPanel->setOpacity(1);
  }
  show(UnlockedLevelPanel, unlocked > 0);
}

void AdventureMenuHandler::OnPressPlay() {
  Engine& e = engine();
  const std::string& n = StaticFields::currentChosenSeason;
  Prefs prefs(e.store());
  // A season with no saved progress counts as standing at level 1.
  StaticFields::currentChosenLevel = seasonScreenPlayLevel(prefs.getInt(keys::seasonCurrentLevel(n), 1),
                                                          prefs.getBool(keys::seasonCompleted(n)));
  vibrateLight(e);
  StaticFields::playSeasonLevel = true;
  openScreen(e, kAdventureGameplayScreen.name);
}

void AdventureMenuHandler::HideUnlockedLevel() {
  vibrateLight(engine());
  startSequence(hidePanel());
}

// The panel stays active until the fade has ended, since switching it off first would hide the
// fade.
Sequence AdventureMenuHandler::hidePanel() {
  if (!UnlockedLevelPanel) co_return;
  co_await fadeOpacity(*UnlockedLevelPanel, 1, 0, kHidePanelSec);
  show(UnlockedLevelPanel, false);
}

void AdventureMenuHandler::OnPressBack() {
  vibrateLight(engine());
  openScreen(engine(), kSeasonsScreen.name);
}

}  // namespace qm

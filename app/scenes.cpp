// The game's screens, each registered once under its identity; each subsystem builds its own scene.
#include "adventure/adventure_gameplay_screen.h"
#include "adventure/seasons_screen.h"
#include "app/game.h"
#include "classic/game_screen.h"
#include "menu/main_menu_screen.h"
#include "menu/settings_screen.h"
#include "onboarding/onboarding_screen.h"
#include "pro/hardcore_gameplay_screen.h"
#include "startrack/star_track_screen.h"
#include "state/scenes.h"

namespace qm {

// Game's constructor calls this last, so the table is in place before start() loads scene 0. No
// screen is built here: the engine receives each identity with the function that fills a root
// element.
void registerScenes(Engine& engine) {
  const struct {
    SceneId id;
    void (*build)(Element& root);
  } screens[] = {
      {kMainMenu, buildMainMenuScreen},
      {kOnboardingScreen, buildOnboardingScreen},
      {kGameScreen, buildGameScreen},
      {kAdventureGameplayScreen, buildAdventureGameplayScreen},
      {kAdventureLevelsScreen, buildAdventureLevelsScreen},
      {kHardcoreGameplayScreen, buildHardcoreGameplayScreen},
      {kSeasonsScreen, buildSeasonsScreen},
      {kAdventureScreen, buildAdventureScreen},
      {kSettingsScreen, buildSettingsScreen},
      {kStarTrackScreen, buildStarTrackScreen},
  };
  // The id and the build function come from the same row, so adding a screen takes one new row and
  // no change here.
  for (const auto& s : screens) engine.registerScene(s.id, s.build);
}

}  // namespace qm

// The game's screens by name and number; each subsystem builds its own scene.
#include "adventure/adventure_gameplay_screen.h"
#include "adventure/seasons_screen.h"
#include "app/game.h"
#include "classic/game_screen.h"
#include "menu/main_menu_screen.h"
#include "menu/settings_screen.h"
#include "pro/hardcore_gameplay_screen.h"
#include "startrack/star_track_screen.h"

namespace qm {

void registerScenes(Engine& engine) {
  registerMenuScenes(engine);
  registerClassicScenes(engine);
  registerAdventureScenes(engine);
  registerProScenes(engine);
  registerSeasonScenes(engine);
  registerSettingsScenes(engine);
  registerStarTrackScenes(engine);
}

}  // namespace qm

// The game's screens by name and number; each subsystem builds its own scene.
#include "adventure/adventure_gameplay_screen.h"
#include "app/game.h"
#include "classic/game_screen.h"
#include "content/startup_objects.h"
#include "pro/hardcore_gameplay_screen.h"

namespace qm {

void registerScenes(Engine& engine) {
  engine.registerScene({"MainMenu", 0, [](Element& root) { addStartupObjects(root); }});
  registerClassicScenes(engine);
  registerAdventureScenes(engine);
  registerProScenes(engine);
}

}  // namespace qm

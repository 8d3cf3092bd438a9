// The game's screens by name and number; each subsystem builds its own scene.
#include "app/game.h"
#include "classic/game_screen.h"
#include "content/startup_objects.h"
#include "pro/hardcore_gameplay_screen.h"

namespace qm {

void registerScenes(Engine& engine) {
  engine.registerScene({"MainMenu", 0, [](Element& root) { addStartupObjects(root); }});
  registerClassicScenes(engine);
  registerProScenes(engine);
}

}  // namespace qm

// The game's screens by name and number; each subsystem builds its own scene.
#include "app/game.h"
#include "classic/game_screen.h"

namespace qm {

void registerScenes(Engine& engine) {
  engine.registerScene({"MainMenu", 0, [](Element&) {}});
  registerClassicScenes(engine);
}

}  // namespace qm

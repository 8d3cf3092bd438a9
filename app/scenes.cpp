// The game's screens by name and number; each subsystem builds its own scene.
#include "app/game.h"

#ifdef QM_HAVE_PRO
#include "pro/hardcore_gameplay_screen.h"
#endif

namespace qm {

void registerScenes(Engine& engine) {
  engine.registerScene({"MainMenu", 0, [](Element&) {}});
#ifdef QM_HAVE_PRO
  registerProScenes(engine);
#endif
}

}  // namespace qm

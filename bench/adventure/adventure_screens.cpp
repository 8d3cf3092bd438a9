// Draws the adventure screens at the moments worth a look (a level in play, the arrow, after success,
// the pro unlock, pause, load more, the level map) into PNG files:  adventure_screens OUT_DIR [ASSETS_DIR].
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/adventure_piece_image_loader.h"
#include "app/game.h"
#include "content/level_files.h"
#include "content/startup_objects.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace fs = std::filesystem;
using namespace qm;

// Plays one scripted session of a real game on a throwaway data folder and saves a PNG at each
// stop. Thumbnails, global state and stored progress are prepared before the game starts, because
// the script relies on them. After that time moves only when frames are stepped by hand, so the
// waits between shots choose the moment each one catches. Pointer presses, moves and releases
// stand in for the player, and a level is chosen by setting currentZenLevel before its scene is
// loaded. The exit code is 2 without an output folder, 1 when there is no renderer or a shot
// failed, else 0.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: adventure_screens OUT_DIR [ASSETS_DIR]\n";
    return 2;
  }
  const fs::path out = argv[1];
  const std::string assets = argc > 2 ? argv[2] : (fs::is_directory(QM_ASSETS_FULL) ? QM_ASSETS_FULL : QM_ASSETS_SMALL);
  fs::create_directories(out);
  const fs::path data = fs::temp_directory_path() / ("qm-adventure-screens-" + std::to_string(::getpid()));
  fs::create_directories(data);
  setLogToStderr(false);
  resetGlobalState();
  resetContentStatics();
  // Some downloaded levels, so the map shows locked ones past the package.
  for (int level = 51; level <= 64; ++level) {
    LevelFile thumb = levelFileFor(level, true);
    // The packaged number comes from the level and steps over 10: level 57 gives 57 % 49 = 8 and
    // so picture 9, while level 58 gives 9 and, with the extra one, picture 11. The range used is
    // 3 to 17.
    fs::copy_file(fs::path(assets) / "Season1/Thumbs" / adventureFileName(1 + level % 49 + (level % 49 >= 9), true),
                  data / thumb.fileName, fs::copy_options::overwrite_existing);
  }
  GameOptions o;
  o.dataDir = data.string();
  o.assetsDir = assets;
  o.configPath = (data / "none.json").string();
  int code = 0;
  {
    // The game lives in this inner block so that it is destroyed before its data folder is removed
    // below.
    Game game(o);
    game.http().setOffline(true);
    game.setRenderer(makeOffscreenRenderer(o.screenW, o.screenH));
    if (!game.renderer()) {
      std::cerr << "no off-screen renderer\n";
      return 1;
    }
    game.prefs().setInt(keys::currentAdventureLevel, 30);
    game.prefs().setInt(keys::hardcoreUnlockedInZenNumber, 1);
    // Matches the last thumbnail copied above; level 70, opened later for the load-more shot, lies
    // past it.
    game.prefs().setInt(keys::lastDownloadedClassicLevelNumber, 64);
    game.prefs().save();
    game.start();
    Engine& e = game.engine();
    auto run = [&](double sec) {
      // Seconds are rounded to whole frames: 0.15 gives 9, 0.12 gives 7 (from 7.2), and 1.0 / 60
      // gives exactly one.
      for (long i = 0; i < std::lround(sec * 60); ++i) game.frame(1.0 / 60);
    };
    // Looked up at each call, since scenes are loaded several times and a kept pointer could
    // outlive its component.
    auto piece = [&] { return e.findComponent<AdventurePieceImageLoader>(); };
    auto shot = [&](const std::string& name) {
      // A failed shot only marks the exit code, so the remaining screens are still drawn.
      if (!game.renderer()->saveScreenshot(e, (out / (name + ".png")).string())) code = 1;
    };
    auto tap = [&](const std::string& name) {
      Element* el = e.tryFind(name);
      // A missing button is passed over without an error, and the script goes on to its next shot.
      if (!el) return;
      Vec2 c = el->screenCenter();
      e.pointerPress(c.x, c.y);
      // Press and release fall in separate frames, so the game sees the pointer held down for one
      // update.
      run(1.0 / 60);
      e.pointerRelease(c.x, c.y);
      run(1.0 / 60);
    };
    run(0.5);
    StaticFields::currentZenLevel = 19;
    e.loadScene("AdventureGameplayScreen");
    run(0.15);
    shot("01_glide_in");
    run(1.5);
    shot("02_level_in_play");
    run(6);
    shot("03_arrow_hint");
    // Halfway home, then home.
    Vec2 from = e.find("Mask").screenCenter();
    Vec3 to = piece()->truePosition;
    e.pointerPress(from.x, from.y);
    run(1.0 / 60);
    e.pointerMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    run(0.3);
    shot("04_dragging");
    e.pointerMove(to.x, to.y);
    run(0.3);
    e.pointerRelease(to.x, to.y);
    run(0.12);
    shot("05_success");
    run(0.4);
    shot("05b_praise");
    run(0.8);
    shot("06_next_level");
    // At the frontier, level 20: the notification question, then pro level 2.
    game.prefs().setInt(keys::currentAdventureLevel, 20);
    StaticFields::currentZenLevel = 20;
    e.loadScene("AdventureGameplayScreen");
    run(1);
    from = e.find("Mask").screenCenter();
    to = piece()->truePosition;
    e.pointerPress(from.x, from.y);
    run(1.0 / 60);
    e.pointerMove(to.x, to.y);
    run(0.3);
    e.pointerRelease(to.x, to.y);
    run(1.5);
    shot("07_push_question");
    tap("AllowButton");
    run(2);
    shot("08_pro_unlocked");
    tap("HideNewHardcoreUnlockedButton");
    run(1.5);
    tap("PauseButton");
    run(0.5);
    shot("09_paused");
    tap("ResumeButton");
    StaticFields::currentZenLevel = 70;
    e.loadScene("AdventureGameplayScreen");
    run(0.6);
    shot("10_load_more");
    e.loadScene("AdventureLevelsScreen");
    run(1);
    shot("11_level_map");
    if (auto* map = e.findComponent<AdventureLevelsScreenHandler>()) map->scrollToLevel(41);
    run(0.5);
    shot("12_level_map_locked");
  }
  fs::remove_all(data);
  std::cout << "screens written to " << out.string() << "\n";
  return code;
}

#include "app/window_main.h"

#include <iostream>

#include "platform/log.h"
#include "platform/system_opener.h"
#include "state/prefs.h"

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"

namespace qm {

int runGameWindow(GameOptions opts, const WindowStart& start) {
  Game game(opts);
  if (!game.ok()) {
    std::cerr << game.error() << "\n";
    return 1;
  }
  for (auto& kv : start.storeSets) {
    auto eq = kv.find('=');
    if (eq == std::string::npos) {
      std::cerr << "--set expects KEY=VALUE, got " << kv << "\n";
      return 2;
    }
    std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    try {
      size_t used = 0;
      int n = std::stoi(value, &used);
      if (used == value.size())
        game.prefs().setInt(key, n);
      else
        game.prefs().setString(key, value);
    } catch (const std::exception&) {
      game.prefs().setString(key, value);
    }
  }
  game.prefs().save();
  game.engine().setAudioDevice(makeMixerAudioDevice(game.engine().assets()));
  game.engine().openUrl = [](const std::string& url) { openWithXdgOpen(url); };
  if (start.scene.empty()) {
    game.start();
  } else if (!game.startAt(start.scene)) {
    std::cerr << "no scene named " << start.scene << "\n";
    return 2;
  }
  WindowOptions w;
  // The engine's own frame hook polls HTTP; the window has nothing extra to do before a frame.
  return runWindow(game.engine(), w, [] {});
}

}  // namespace qm

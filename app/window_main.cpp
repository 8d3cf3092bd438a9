#include "app/window_main.h"

#include <chrono>
#include <iostream>

#include "mypictures/my_pictures_import.h"
#include "platform/log.h"
#include "platform/system_opener.h"
#include "state/prefs.h"

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"

namespace qm {

namespace {

// One line that counts up in place. Without a window the log stays off the terminal, so a
// refusal or renaming is kept above the count on a line of its own.
void countingLine(int done, int total, const std::string& line, bool withLines) {
  if (withLines && !line.empty()) std::cerr << "\r" << line << "\x1b[K\n";
  std::cerr << "\rimporting " << done << " of " << total << "\x1b[K" << (withLines ? "" : "\n") << std::flush;
}

}  // namespace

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
  auto importer = [&]() -> MyPicturesImport* { return MyPicturesImport::find(game.engine()); };
  if (!start.importPaths.empty()) {
    if (MyPicturesImport* import = importer()) {
      import->onProgress = [](int done, int total, const std::string& line) { countingLine(done, total, line, false); };
      import->Import(start.importPaths);
    }
  }
  // Pictures and folders dropped on the window go to "My pictures", whatever the screen.
  w.onDrop = [&](std::vector<std::string> paths) {
    if (MyPicturesImport* import = importer()) import->Import(std::move(paths));
  };
  // The engine's own frame hook polls HTTP; the window has nothing extra to do before a frame.
  return runWindow(game.engine(), w, [] {});
}

int runImportOnly(GameOptions opts, const std::vector<std::string>& paths) {
  opts.headless = true;
  setLogToStderr(false);  // the counting line is the terminal's; the log file keeps the rest
  Game game(opts);
  if (!game.ok()) {
    std::cerr << game.error() << "\n";
    return 1;
  }
  game.start();
  game.frame(0);
  MyPicturesImport* import = MyPicturesImport::find(game.engine());
  if (!import) {
    std::cerr << "no importer in this build\n";
    return 1;
  }
  import->onProgress = [](int done, int total, const std::string& line) { countingLine(done, total, line, true); };
  import->Import(paths);
  do {
    game.frame(1.0 / 60);
    import->waitForWorker(std::chrono::seconds(30));
  } while (import->busy());
  std::cerr << "\r" << import->added << " added to My pictures, " << import->refused << " refused\x1b[K\n";
  return import->refused > 0 ? 1 : 0;
}

}  // namespace qm

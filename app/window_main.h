// Running the game in a desktop window.
#pragma once
#include <string>
#include <vector>

#include "app/game.h"

namespace qm {

struct WindowStart {
  std::vector<std::string> storeSets;  // KEY=VALUE written to the store before start (ints, else text)
  std::string scene;                   // open this scene instead of the first one
  std::vector<std::string> importPaths;  // pictures and folders to import into "My pictures"
};

// Imports into "My pictures" without a window, one counting line on the terminal; 0 when every
// file was a picture that was added, 1 when any was refused.
int runImportOnly(GameOptions opts, const std::vector<std::string>& paths);

int runGameWindow(GameOptions opts, const WindowStart& start);

}  // namespace qm

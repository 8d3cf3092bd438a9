// Running the game in a desktop window.
#pragma once
#include <string>
#include <vector>

#include "app/game.h"

namespace qm {

struct WindowStart {
  std::vector<std::string> storeSets;  // KEY=VALUE written to the store before start (ints, else text)
  std::string scene;                   // open this scene instead of the first one
};

int runGameWindow(GameOptions opts, const WindowStart& start);

}  // namespace qm

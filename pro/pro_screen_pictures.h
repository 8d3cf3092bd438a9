// The interface pictures the pro level screen shows, decoded on the idle worker while the menu
// offers pro play, so that opening a level does not decode them on the main thread.
#pragma once
#include <string>
#include <vector>

namespace qm {

class Engine;

// Package paths as the screen asks for them.
const std::vector<std::string>& proScreenPictures();
void prepareProScreenPictures(Engine& e);

}  // namespace qm

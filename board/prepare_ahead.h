// The picture the next screen shows, made ready on the worker while this one runs (one at a time:
// ImageCache holds one prepared picture), so that screen's start only takes it.
#pragma once
#include <string>

namespace qm {

class Engine;

// A package (or app data) picture shown as a screen background or a menu card, `overhang` times
// the screen's size (1.05 the adventure and pro levels and the menu's cards, 1.1 classic): decoded
// and scaled to that size.
void preparePictureAhead(Engine& e, const std::string& path, bool inPackage, float overhang);

}  // namespace qm

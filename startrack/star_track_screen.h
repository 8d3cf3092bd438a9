// The star track "StarTrackScreen": its layout, and its registration with the engine.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kStarTrackScreen = "StarTrackScreen";

void buildStarTrackScreen(Element& root);
void registerStarTrackScenes(Engine& engine);

}  // namespace qm

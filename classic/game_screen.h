// The classic screen "GameScreen" (scene number 1): its layout, and its registration with the engine.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kGameScreen = "GameScreen";
inline constexpr int kGameScreenNumber = 1;

void buildGameScreen(Element& root);
void registerClassicScenes(Engine& engine);

}  // namespace qm

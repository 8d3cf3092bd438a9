// The main menu "MainMenu" (scene number 0, the first scene): its layout, and its registration with the engine.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr int kMainMenuNumber = 0;

void buildMainMenuScreen(Element& root);
void registerMenuScenes(Engine& engine);

}  // namespace qm

// The settings screen (scene number 2): its layout, and its registration with the engine.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kSettingsScreen = "SettingsScreen";
inline constexpr int kSettingsScreenNumber = 2;

void buildSettingsScreen(Element& root);
void registerSettingsScenes(Engine& engine);

}  // namespace qm

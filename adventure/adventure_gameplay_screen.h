// The adventure screen "AdventureGameplayScreen": its layout, and the registration of the adventure scenes.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kAdventureGameplayScreen = "AdventureGameplayScreen";
// The level map on a screen of its own, for the driver and the window until the main menu holds it.
inline constexpr const char* kAdventureLevelsScreen = "AdventureLevelsScreen";

void buildAdventureGameplayScreen(Element& root);
void buildAdventureLevelsScreen(Element& root);
void registerAdventureScenes(Engine& engine);

}  // namespace qm

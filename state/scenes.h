// Every screen the game opens, by the name it is loaded by; the first three carry numbers too.
#pragma once
#include "platform/scene_id.h"

namespace qm {

inline constexpr SceneId kMainMenu{"MainMenu", 0};
inline constexpr SceneId kGameScreen{"GameScreen", 1};
inline constexpr SceneId kSettingsScreen{"SettingsScreen", 2};
// GoToVibroScreen opens number 3; no screen of this game carries it.
inline constexpr int kVibrationSceneNumber = 3;
inline constexpr SceneId kOnboardingScreen{"OnboardingScreen"};
inline constexpr SceneId kStarTrackScreen{"StarTrackScreen"};
inline constexpr SceneId kSeasonsScreen{"SeasonsScreen"};
inline constexpr SceneId kAdventureScreen{"AdventureScreen"};
inline constexpr SceneId kAdventureGameplayScreen{"AdventureGameplayScreen"};
// The level map on a screen of its own, for the driver and the window until the main menu holds it.
inline constexpr SceneId kAdventureLevelsScreen{"AdventureLevelsScreen"};
inline constexpr SceneId kHardcoreGameplayScreen{"HardcoreGameplayScreen"};

}  // namespace qm

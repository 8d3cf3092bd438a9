// The tutorial screen "OnboardingScreen": its layout, and its registration with the engine.
#pragma once

namespace qm {

class Engine;
class Element;

inline constexpr const char* kOnboardingScreen = "OnboardingScreen";

void buildOnboardingScreen(Element& root);
void registerOnboardingScenes(Engine& engine);

}  // namespace qm

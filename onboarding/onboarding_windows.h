// The one-time windows of the main menu with their controller, OnboardingsHandler.
#pragma once

namespace qm {

class Element;
class OnboardingsHandler;

// Adds "OnboardingsHandler" with its three windows (all hidden) to the menu. The tutorial-finished
// window lies over the pro introduction, so when both are due the player sees it first.
OnboardingsHandler& addOnboardingWindows(Element& parent);

}  // namespace qm

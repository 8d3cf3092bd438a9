// The pro level screen "HardcoreGameplayScreen" and the pro level selection window, built from elements.
#pragma once

namespace qm {

class Element;

void buildHardcoreGameplayScreen(Element& root);

// The selection window the main menu opens (hidden until its OpenWindow); returns the window, which
// carries HardcoreSelectLevelHandler.
Element& buildHardcoreSelectWindow(Element& parent);

}  // namespace qm

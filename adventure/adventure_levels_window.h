// The level map window's layout: title bar, scrolling grid, the preview template and the load-more button.
#pragma once

namespace qm {

class Element;

// Builds the window "AdventureLevelsWindow", inactive, into a parent (the main menu, or a screen of its
// own) and returns it; showing it rebuilds the grid (AdventureLevelsScreenHandler).
Element& buildAdventureLevelsWindow(Element& parent);

}  // namespace qm

// The zen panel's layout on the main menu: the shape card, the play buttons of the pack chooser,
// the fast-play switch, and its windows (shape change, the two info screens, the legendary unlock).
#pragma once

namespace qm {

class Element;
class MainCanvasHandler;
struct ScreenBuilder;

// Builds "ZenCanvas" (hidden) under root and hands it to the menu controller.
Element& buildZenCanvas(const ScreenBuilder& b, Element& root, MainCanvasHandler& menu);
// The classic button and its lock label on the main panel.
void addZenButton(const ScreenBuilder& b, Element& mainCanvas, MainCanvasHandler& menu, float y);

}  // namespace qm

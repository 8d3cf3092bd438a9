// The pack selection window of the zen panel: play random, the owned packs and the catalogue in
// one scrolling column, the pack details window over it, and the button that opens it all.
#pragma once

namespace qm {

class ChooseMask;
class Element;
struct ScreenBuilder;

// Builds "SelectPackWindow" (hidden) under the zen panel and hands it to the pack chooser.
Element& buildSelectPackWindow(const ScreenBuilder& b, Element& zen, ChooseMask& choose);
// The zen panel's button into the window, with the new-packs badge; `y` is its centre.
Element& addSelectPackButton(const ScreenBuilder& b, Element& zen, ChooseMask& choose, float y);

}  // namespace qm

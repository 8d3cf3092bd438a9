// The random play settings window's layout; RandomSettingsWindowHandler runs it.
#pragma once

namespace qm {

class Element;
class RandomSettingsWindowHandler;
struct ScreenBuilder;

// Builds "RandomSettingsWindow" (hidden) under parent: a row per season 1 .. seasonsNumber, the
// template of the pack rows, the total and the close button.
RandomSettingsWindowHandler& buildRandomSettingsWindow(const ScreenBuilder& b, Element& parent);

}  // namespace qm

// The menu's two entry points of their own screens: the star track and the settings.
#pragma once

namespace qm {

class Element;
struct ScreenBuilder;

// "StarTrackButton" and "SettingsButton" side by side at height `y` of `main`, with the
// SceneLoader they open their screens through.
void addMenuEntryButtons(const ScreenBuilder& b, Element& main, float y);

}  // namespace qm

// The settings screen "SettingsScreen" (scene number 2): its layout.
#pragma once

namespace qm {

class Element;

void buildSettingsScreen(Element& root);

}  // namespace qm

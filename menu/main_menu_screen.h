// The main menu "MainMenu" (scene number 0, the first scene): its layout.
#pragma once

namespace qm {

class Element;

void buildMainMenuScreen(Element& root);

}  // namespace qm

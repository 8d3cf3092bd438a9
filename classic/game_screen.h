// The classic screen "GameScreen" (scene number 1): its layout.
#pragma once

namespace qm {

class Element;

void buildGameScreen(Element& root);

}  // namespace qm

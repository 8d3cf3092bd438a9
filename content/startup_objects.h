// The start-up objects the main menu brings with it: InitialLoader, GameAssetLoader and the loading screen.
#pragma once

namespace qm {

class Element;

// Adds "InitialLoader" and "GameAssetLoader" (each with its controller) and the loading screen to a
// scene root. Later copies (every return to the main menu) destroy themselves, so start-up runs once.
void addStartupObjects(Element& sceneRoot);

// The content statics back at their process-start values, for several launches in one process.
void resetContentStatics();

}  // namespace qm

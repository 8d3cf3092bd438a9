// The game's service controllers for a run: AdsController, EventLogger and PushInitialize.
#pragma once

namespace qm {

class Engine;

// Creates the three controllers on objects that survive scene loads and starts the events service;
// a screen that brings its own copies later keeps these (the copies destroy themselves).
void createServiceControllers(Engine& engine);

}  // namespace qm

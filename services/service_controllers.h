// The game's service controllers for a run: AdsController, EventLogger and PushInitialize.
#pragma once

namespace qm {

class Engine;

// Creates the three controllers on objects that survive scene loads and starts the events service;
// a screen that brings its own copies later keeps these (the copies destroy themselves). A whole
// game leaves the events service to the start-up (startEvents false), which starts it once online.
void createServiceControllers(Engine& engine, bool startEvents = true);

}  // namespace qm

// The player's switches (sound, vibration, background drift, arrow hint, and the settings' push
// reminders and background downloads): one rule for every screen that shows them, so the pause
// windows and the settings agree on what a press does.
//
//   bool on = flipPlayerSwitch(engine, PlayerSwitch::Sound, {audio.musicSource.get(), nullptr});
//
// A flip writes the store key (saved at once) and its in-memory mirror, then applies the effect
// on the live screen. Vibration and parallax are read at every call and every frame, so their
// mirror is all the effect they need; sound also pauses or resumes the screen's music at once.
#pragma once

namespace qm {

class Engine;
class SoundSource;
class Store;

// FastMode is the classic flow without the well-done panel, switched on the zen panel.
enum class PlayerSwitch { Sound, Vibration, Parallax, ArrowHint, FastMode };

const char* playerSwitchKey(PlayerSwitch s);
// The in-memory mirror in the global state.
bool& playerSwitchMirror(PlayerSwitch s);
// How a switch shows: on exactly when the stored value is 1 (a missing key reads as 1, so a stored
// 2 shows off).
bool playerSwitchShownOn(const Store& store, PlayerSwitch s);

// The sources a sound flip pauses and resumes; either may be absent. The clock is the pro
// countdown's ticking, present only where a countdown runs.
struct SwitchSources {
  SoundSource* music = nullptr;
  SoundSource* clock = nullptr;
};
// The live AudioHandler's music source, no clock.
SwitchSources screenMusicOnly(Engine& engine);

// Stored 1 turns the switch off, anything else turns it on. Returns the new state. A store that
// cannot save keeps the new state in memory for this run (with a log line from the store).
bool flipPlayerSwitch(Engine& engine, PlayerSwitch s, SwitchSources sources);
void setPlayerSwitch(Engine& engine, PlayerSwitch s, bool on, SwitchSources sources);

// Sound off pauses the music and the clock. Sound on resumes them; music that never had a clip
// (the screen opened with sound off) starts as the screen's own music, and a clock with no clip
// starts ticking; a clock that was stopped on purpose stays stopped.
void applySoundSwitch(Engine& engine, bool on, SwitchSources sources);
// The music of the screen on show: the menu's, the adventure and classic music, or the pro music;
// nothing on a screen without music of its own.
void startScreenMusic(Engine& engine);

// Push reminders: "pushOn" is an int; never chosen (-1) and anything but 0 show on. A flip stores 1
// or 0, saves, and switches the push service's subscription. Returns the new state.
bool pushSwitchShownOn(const Store& store);
bool flipPushSwitch(Engine& engine);

// Background downloads as the settings show them: off until "syncEnabled" is written. Setting it
// stores the key and the mirror, saves, and starts or stops the level downloads at once.
bool syncSwitchShownOn(const Store& store);
void setSyncSwitch(Engine& engine, bool on);

}  // namespace qm

// Small steps every pro controller takes: showing, texts, opacities, sound, haptics and screen changes.
#pragma once
#include <string>

#include "feedback/audio_handler.h"
#include "platform/element.h"

namespace qm {

class Engine;
class AudioHandler;
class Prefs;

inline bool shown(const Element* e) { return e && e->activeInHierarchy(); }
inline void setText(Element* e, const std::string& t) {
  if (e) e->setText(t);
}
inline void setOpacity(Element* e, float a) {
  if (e) e->setOpacity(a);
}
// A named element inside a window's own subtree; logged when the window was built without it.
Element* childNamed(Element& root, const std::string& name);

// The screen's sound player, when the screen has one.
AudioHandler* audioOf(Engine& engine);

// Opens a screen with the time scale back at 1, so a window closed at 0 never freezes the next screen.
void openScreen(Engine& engine, const std::string& name);

// Text of the integer part, as the digits and labels show it.
std::string wholeText(float v);

}  // namespace qm

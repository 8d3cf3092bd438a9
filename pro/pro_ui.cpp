// Small steps every pro controller takes.
#include "pro/pro_ui.h"

#include <cmath>

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

// Returns null after logging; shown, setText and setOpacity accept that null, but a direct use of
// the result must test it.
Element* childNamed(Element& root, const std::string& name) {
  Element* e = root.findInChildren(name);
  if (!e) logLine("\"" + root.name() + "\" has no element \"" + name + "\"");
  return e;
}

AudioHandler* audioOf(Engine& engine) { return engine.findComponent<AudioHandler>(); }

void openScreen(Engine& engine, const std::string& name) {
  engine.setTimeScale(1);
  engine.loadScene(name);
}

// Truncates towards zero, so 2.9 gives "2" and −0.5 gives "0"; the integer type keeps decimals out
// of the text.
std::string wholeText(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace qm

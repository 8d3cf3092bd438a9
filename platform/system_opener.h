// The system's opener for addresses such as "mailto:": every request is recorded on the engine (so
// headless runs and tests see it); the desktop back end also hands it to xdg-open.
#pragma once
#include <string>

namespace qm {

class Engine;

// Records the address and, when the back end installed one, passes it to the system opener.
void openWithSystem(Engine& engine, const std::string& url);

// Runs `xdg-open URL` as a child process with an argument list, never through a shell, and reaps
// it in the background. False (with a log line) when the address holds a control character or
// could be read as an option, or the opener cannot be started.
bool openWithXdgOpen(const std::string& url);

}  // namespace qm

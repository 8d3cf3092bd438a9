// Script driver commands for the player's own pictures:
//   import PATH…            imports files and folders, stepping frames until it is done; answers
//                           {"imported": N, "refused": M}
//   import --no-wait PATH…  starts the import and returns at once (to watch its progress)
//   import wait             steps frames until a running import is done; answers as above
//   remove-picture NAME     forgets one of the pack's pictures
// A path holding spaces is written in double quotes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

class Engine;

// The words of a command's rest of line: split at white space, "..." kept whole.
std::vector<std::string> splitPaths(const std::string& text);

// nullopt for words it does not know; {"error": ...} for bad use. `frame` steps one frame.
std::optional<Json> myPicturesDriverCommand(Engine& engine, const std::vector<std::string>& words,
                                            const std::string& rest, const std::function<void()>& frame);

}  // namespace qm

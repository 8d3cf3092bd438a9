// Script driver commands of the services: `events`, and `ads show true|false` to show an advert.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

class Engine;

// The answer to a command, or nullopt for words it does not know. Bad arguments answer
// {"error": ...}.
std::optional<Json> servicesDriverCommand(Engine& engine, const std::vector<std::string>& words);

}  // namespace qm

// The script driver's store commands: set, get, delete and dump of progress store keys.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "state/prefs.h"

namespace qm {

// words is the command line split on whitespace, starting with "store":
//   store set KEY TYPE VALUE   writes and saves; no answer
//   store get KEY TYPE         {"key":KEY,"value":…}; a missing scalar is null, a missing array []
//   store delete KEY           deletes and saves; no answer
//   store dump                 {"store":{KEY:value,…}} with every stored key as stored
// TYPE is int, float, string, bool, intarray or stringarray; arrays are JSON arrays. VALUE is
// words[4..] joined by single spaces, so a text keeps its words but not runs of spaces.
// Returns the answer, or nullopt: with *error empty on a silent success, set on a failure.
std::optional<Json> runStoreCommand(Prefs& prefs, const std::vector<std::string>& words, std::string* error);

}  // namespace qm

// The engine's JSON reader and writer; game code uses qm::Json and never the library's own header.
#pragma once
#include <nlohmann/json.hpp>

namespace qm {
using Json = nlohmann::json;
}  // namespace qm

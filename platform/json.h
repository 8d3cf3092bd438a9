// The engine's JSON reader and writer; game code uses qm::Json and never the library's own header.
//
// Text from outside (server answers, settings, push answers, driver arguments, stored arrays) goes
// through parseJson, which bounds size and nesting before the library sees it: a document nested
// deeper than kJsonMaxDepth is refused, so nothing recursive (dump, compare, copy) ever runs deep.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qm {
using Json = nlohmann::json;

inline constexpr int kJsonMaxDepth = 64;                 // far above any answer or setting we read
inline constexpr size_t kJsonMaxBytes = size_t{16} << 20;  // larger than any list the server sends

struct JsonLimits {
  size_t maxBytes = kJsonMaxBytes;
  int maxDepth = kJsonMaxDepth;
};

// Nesting depth of the arrays and objects in a text (0 for a scalar), in one linear pass that skips
// strings; counting stops at limit + 1. Brackets out of balance are left to the parser to report.
int jsonNestingDepth(std::string_view text, int limit);

// Empty when the text is within the limits, else why not ("nested deeper than 64 levels").
std::string jsonBoundsProblem(std::string_view text, const JsonLimits& limits = {});

// Parses text from outside; never throws. Malformed, too large or too deep text gives nullopt and
// the reason in *error.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr, const JsonLimits& limits = {});

}  // namespace qm

// Bounded JSON reading for text that arrives from outside.
#include "platform/json.h"

namespace qm {

int jsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is used up whatever it is, so an escaped quote does not
      // end the string and a bracket after it stays uncounted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // With a limit of 64 the 65th nested bracket returns 65 here, and the rest of the text is
      // not read.
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::string jsonBoundsProblem(std::string_view text, const JsonLimits& limits) {
  // Size is checked first, so the depth scan never walks more than maxBytes characters.
  if (text.size() > limits.maxBytes)
    return "JSON text of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
           std::to_string(limits.maxBytes);
  if (jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return "JSON nested deeper than " + std::to_string(limits.maxDepth) + " levels";
  return {};
}

std::optional<Json> parseJson(std::string_view text, std::string* error, const JsonLimits& limits) {
  std::string why = jsonBoundsProblem(text, limits);
  if (why.empty()) {
    try {
      return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  // Reached only on a refusal or a parse failure; a successful parse leaves *error untouched.
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace qm

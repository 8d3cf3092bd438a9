// Text made safe for URLs: percent-encoding of UTF-8 bytes, for query values and single path segments.
#pragma once
#include <string>

namespace qm {

// Query-value escaping: letters, digits and "-._~" stay, a space becomes "+", every other byte
// becomes %XX (upper-case hex). "a b+c" → "a+b%2Bc".
std::string escapeUrl(const std::string& text);

// One path segment that no server can read as more than one: only letters, digits, "-", "_" and
// "~" stay; everything else, "." and "/" included, becomes %XX. So "../a" → "%2E%2E%2Fa", and ""
// stays "" (callers decide whether an empty segment may be sent).
std::string encodePathSegment(const std::string& text);

}  // namespace qm

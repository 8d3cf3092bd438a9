// The one list envelope and the short float form.
#include "state/json_helper.h"

#include <charconv>
#include <cmath>

namespace qm {

std::string fixJson(const std::string& value) { return "{\"Items\":" + value + "}"; }

Json jsonFloat(float v) {
  if (!std::isfinite(v)) return nullptr;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  double shortest = v;
  // from_chars, not strtod: the reading must not follow the process locale.
  if (ec == std::errc()) std::from_chars(buf, end, shortest);
  return shortest;
}

}  // namespace qm

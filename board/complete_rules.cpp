// Level-complete arithmetic.
#include "board/complete_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

// Formats the solve time and supplies the steps and pauses of two count-ups, one for whole numbers
// and one for seconds. A caller feeds each returned value back in until it equals the target,
// waiting the matching pause between steps.
std::string wellDoneTime(float seconds) {
  long long ms = std::llround(std::max(0.f, seconds) * 1000.0);
  long long minutes = ms / 60000, secs = (ms / 1000) % 60, millis = ms % 1000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld.%02lld'%03lld", minutes, secs, millis);
  return buf;
}

int countUpStep(int value, int target) {
  if (value >= target) return target;
  // Widened so that a far negative value can't overflow the subtraction. Counting from 0 to 1234
  // goes 1000, 1100, 1200, 1210, 1220, 1230, 1234.
  long long remaining = static_cast<long long>(target) - value;
  if (remaining > 1000) return value + 1000;
  if (remaining > 100) return value + 100;
  if (remaining <= 10) return target;
  return value + 10;
}

float countUpPause(float durationSec, int target, int start) {
  float span = static_cast<float>(static_cast<long long>(target) - start);
  if (span <= 0) return 0.3f;
  return std::clamp(durationSec / span, 0.1f, 0.3f);
}

float timeCountUpStep(float value, float target) {
  if (value >= target) return target;
  float remaining = target - value;
  if (remaining > 1) return value + 1;
  if (remaining > 0.1f) return value + 0.1f;
  if (remaining > 0.01f) return value + 0.01f;
  // Returning the target itself ends the count exactly, whatever rounding the 0.1 and 0.01 steps
  // gathered.
  return target;
}

float timeCountUpPause(float durationSec, float target, float start) {
  float span = (target - start) * 50;
  if (span <= 0) return 0.3f;
  return std::clamp(durationSec / span, 0.1f, 0.3f);
}

}  // namespace qm

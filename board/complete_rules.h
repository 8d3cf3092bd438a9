// The arithmetic of the level-complete flow: the well-done panel's count-ups, its time format, and
// the bonus window's sums. Pure, so the flow's timing is tested by tables.
#pragma once
#include <string>

namespace qm {

// "{0:D2}.{1:D2}'{2:D3}": minutes, seconds, milliseconds (negative times show as zero).
std::string wellDoneTime(float seconds);

// Whole-number count-up: the next value after `value` on the way to `target`.
int countUpStep(int value, int target);
// Its pause between steps: duration ÷ (target − start), between 0.1 s and 0.3 s.
float countUpPause(float durationSec, int target, int start);

// Time count-up: the next value (seconds) on the way to `target`.
float timeCountUpStep(float value, float target);
float timeCountUpPause(float durationSec, float target, float start);

// Bonus window: the sum shown after a watched advert, and what the store gains on top of the
// prizes it already holds.
inline long long tripledBonus(int sum) { return 3LL * sum; }
inline long long bonusTopUp(int sum) { return 2LL * sum; }
inline constexpr int kLevelsPerBonus = 5;

}  // namespace qm

/*
 * Works out prizes and star distances from an index or a count alone, with no stored state. The
 * scroll handler uses the star functions to end its slides on multiples of five.
 */
#include "startrack/star_track_rules.h"

namespace qm {

StarTrackPrize starTrackPrize(int k) {
  StarTrackPrize p;
  p.starsNeeded = startrack::kStarsPerItem * (k + 1);
  if (k == 7) {
    p.prizeTitle = "trail";
    p.trailTitle = startrack::kTrailName;
  } else if (k == 9) {
    p.prizeTitle = "zen";
  } else if (k >= 10 && k % 2 == 0) {
    p.prizeTitle = "shape";
    p.shapeNumber = k / 2 - 4;
  } else {
    p.prizeTitle = "coins";
    // k = 0 to 3 give 1000 to 4000 coins, later coin items 5000.
    p.coinsCount = k < 4 ? 1000 * (k + 1) : 5000;
  }
  return p;
}

float getPercentOfNextReward(int stars) {
  // In C++ % keeps the sign, so 5 is added and reduced again: -3 gives 2, and so 0.4.
  int r = ((stars % 5) + 5) % 5;
  return r == 0 ? 1.0f : r * 0.2f;
}

int starsToNextReward(int current) { return 5 - ((current % 5) + 5) % 5; }

bool rewardBetween(int from, int to) {
  if (to <= from) return false;
  return from + starsToNextReward(from) <= to;
}

}  // namespace qm

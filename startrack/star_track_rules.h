// The star track's arithmetic: the 40 prizes, one every five stars, and how far the track moves
// between two star counts.
#pragma once
#include <string>

namespace qm {

namespace startrack {
inline constexpr int kItems = 40;
inline constexpr int kStarsPerItem = 5;
inline constexpr float kStepSec = 1.5f;      // one slide and one count-up
inline constexpr float kRewardPauseSec = 2;  // after a prize is granted
inline constexpr const char* kTrailName = "STARS";
}  // namespace startrack

struct StarTrackPrize {
  std::string prizeTitle;  // "coins", "trail", "shape" or "zen"
  int starsNeeded = 0;
  int coinsCount = 0;     // coins only
  int shapeNumber = -1;   // shape only: the index in the shape collection
  std::string trailTitle; // trail only
};

// Item k (0-based, 0 … 39). Items 10, 12, … 38 show shapes 1 … 15.
StarTrackPrize starTrackPrize(int k);

// 1.0 on a multiple of five, else the share of the way to the next item (0.2 … 0.8). Negative
// counts behave like their distance below the next multiple.
float getPercentOfNextReward(int stars);

// Stars from `current` up to the next multiple of five: 1 … 5, 5 on a multiple.
int starsToNextReward(int current);

// Whether a multiple of five lies in (from, to].
bool rewardBetween(int from, int to);

}  // namespace qm

// The star track's prize table and step arithmetic.
#include <gtest/gtest.h>

#include "startrack/star_track_rules.h"

namespace qm {
namespace {

// Checks the track's rules against literal rows: item k costs 5 * (k + 1) stars and carries one
// prize, and a star count is measured against the next multiple of five.
TEST(StarTrackRules, PrizeTable) {
  struct Row {
    int k;
    const char* title;
    int stars, coins, shape;
  };
  const Row rows[] = {{0, "coins", 5, 1000, -1},  {3, "coins", 20, 4000, -1}, {4, "coins", 25, 5000, -1},
                      {6, "coins", 35, 5000, -1}, {7, "trail", 40, 0, -1},    {8, "coins", 45, 5000, -1},
                      {9, "zen", 50, 0, -1},      {10, "shape", 55, 0, 1},    {11, "coins", 60, 5000, -1},
                      {12, "shape", 65, 0, 2},    {38, "shape", 195, 0, 15},  {39, "coins", 200, 5000, -1}};
  for (const Row& r : rows) {
    StarTrackPrize p = starTrackPrize(r.k);
    EXPECT_EQ(p.prizeTitle, r.title) << r.k;
    EXPECT_EQ(p.starsNeeded, r.stars) << r.k;
    EXPECT_EQ(p.coinsCount, r.coins) << r.k;
    EXPECT_EQ(p.shapeNumber, r.shape) << r.k;
  }
  EXPECT_EQ(starTrackPrize(7).trailTitle, "STARS");
  int shapes = 0;
  // Walks the whole table, since the rows above only sample it. The last shape sampled is number
  // 15, so 15 in total fits numbering from 1 without gaps.
  for (int k = 0; k < startrack::kItems; ++k) shapes += starTrackPrize(k).prizeTitle == "shape";
  EXPECT_EQ(shapes, 15);
}

TEST(StarTrackRules, StepsBetweenCounts) {
  struct Row {
    int stars;
    float percent;
    int toNext;
  };
  // On a multiple of five a full step lies ahead: 1.0 and 5, not 0. 12 leaves 2 of 5, so 0.4 and 3
  // to go; -3 wraps to the same remainder.
  const Row rows[] = {{0, 1.0f, 5}, {1, 0.2f, 4}, {4, 0.8f, 1}, {5, 1.0f, 5}, {12, 0.4f, 3}, {14, 0.8f, 1}, {-3, 0.4f, 3}};
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(getPercentOfNextReward(r.stars), r.percent) << r.stars;
    EXPECT_EQ(starsToNextReward(r.stars), r.toNext) << r.stars;
  }
  EXPECT_TRUE(rewardBetween(0, 5));
  EXPECT_TRUE(rewardBetween(38, 40));
  EXPECT_FALSE(rewardBetween(12, 14));
  EXPECT_FALSE(rewardBetween(10, 10));
  EXPECT_FALSE(rewardBetween(14, 12));
}

}  // namespace
}  // namespace qm

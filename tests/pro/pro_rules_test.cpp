// Table tests of the pro arithmetic: piece size, points, stars, level end, cut layout, angle,
// bonus spawn statistics, stock and option rules, cell locks and the results and cross buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/random.h"
#include "pro/pro_rules.h"

using namespace qm;

// With the option on, the side is the screen height divided by 6 + 0.5 * turn: 2340 / 6.5 = 360 px
// in turn 1 and 2340 / 11, about 213 px, in turn 10. With it off the divisor stays 6, which gives
// 390 px in each listed turn.
TEST(ProPiece, SideShrinksByTurnOnlyWithTheSizeOption) {
  struct Case {
    int turn;
    bool size;
    float divisor;
  };
  const int H = 2340;
  for (Case c : {Case{1, true, 6.5f}, Case{5, true, 8.5f}, Case{10, true, 11}, Case{1, false, 6}, Case{5, false, 6},
                 Case{10, false, 6}}) {
    EXPECT_FLOAT_EQ(proPieceSidePx(H, c.turn, c.size), H / c.divisor) << "turn " << c.turn << " size " << c.size;
  }
  for (int turn = 1; turn < 10; ++turn)
    EXPECT_GT(proPieceSidePx(H, turn, true), proPieceSidePx(H, turn + 1, true)) << "turn " << turn;
}

TEST(ProScore, PointsFallWithTheSecondsUsed) {
  struct Case {
    float passed;
    int points;
  };
  // The values fit 1500 minus the whole part of 25 * seconds squared, with a floor of 500. At 6.32
  // s the penalty is 998.56, cut to 998, which leaves 502; at 6.33 s it is 1001, which would leave
  // 499 and is raised to 500.
  for (Case c : {Case{0, 1500}, Case{2, 1400}, Case{3, 1275}, Case{6.32f, 502}, Case{6.33f, 500}, Case{7, 500},
                 Case{40, 500}}) {
    EXPECT_EQ(turnPoints(c.passed), c.points) << c.passed << " s";
  }
}

TEST(ProScore, StoredStarsAndShownStarsPutTheBoundariesOnOppositeSides) {
  struct Case {
    float time;
    int stored;
    int shown;
  };
  // The stored count needs less than 30 s for three stars and less than 45 s for two, while the
  // shown count still grants them at 30 and 45 exactly. At 60 s it turns round: one star is stored
  // but none is shown. A changed comparison in either function would move one of these rows.
  for (Case c : {Case{10, 3, 3}, Case{29.9f, 3, 3}, Case{30, 2, 3}, Case{30.1f, 2, 2}, Case{44.9f, 2, 2},
                 Case{45, 1, 2}, Case{45.1f, 1, 1}, Case{59.9f, 1, 1}, Case{60, 1, 0}, Case{60.02f, 0, 0}}) {
    EXPECT_EQ(levelStars(c.time, true), c.stored) << c.time << " s";
    EXPECT_EQ(shownStars(c.time), c.shown) << c.time << " s";
  }
  // A level that ran out or was given up earns nothing, even when the countdown's sum stopped under 60 s.
  for (float t : {5.f, 29.9f, 59.999f, 60.f}) EXPECT_EQ(levelStars(t, false), 0) << t << " s";
}

TEST(ProLevelEnd, CountdownRunningOutInTurnFour) {
  LevelEndInput in;
  // The sum is 4175, the points of three finished turns; the fourth was cut off, so three turns
  // are shown. Coins are a tenth of the score with the fraction dropped, 417.
  in.score = 1400 + 1275 + 1500;
  in.turn = 4;
  in.completed = false;
  in.totalTimeSec = 60.01f;
  in.storedStars = 1;

  in.storedBest = 9000;
  LevelEndResult r = levelEnd(in);
  EXPECT_EQ(r.turnsShown, 3);
  EXPECT_EQ(r.coins, 417);
  EXPECT_EQ(r.stars, 0);
  EXPECT_FALSE(r.storeStars);
  EXPECT_FALSE(r.raiseCompletedLevels);
  EXPECT_FALSE(r.storeBest);
  EXPECT_EQ(r.best, 9000);

  in.storedBest = 4000;
  r = levelEnd(in);
  EXPECT_TRUE(r.storeBest);
  EXPECT_EQ(r.best, 4175);
}

TEST(ProLevelEnd, BestAndStarsOnlyForStrictlyBetterAndCompletedLevels) {
  struct Case {
    int score, storedBest;
    bool completed;
    float time;
    int storedStars;
    bool storeBest, storeStars, raise;
  };
  // Score and stars are judged separately, each against its own stored value, and only a strictly
  // greater one is stored. The count of completed levels rises only when three stars replace
  // fewer, so the first row does not count the same level twice.
  const Case cases[] = {
      {12000, 12000, true, 25, 3, false, false, false},  // a tie is no record; 3 stars again raise nothing
      {12001, 12000, true, 25, 2, true, true, true},     // first three-star result
      {8000, 12000, true, 40, 2, false, false, false},   // equal stars are not stored again
      {8000, 0, true, 40, 1, true, true, false},         // two stars replace one, no level passed
      {15000, 0, false, 20, 0, true, false, false},      // given up: score counts, stars do not
  };
  for (const Case& c : cases) {
    LevelEndInput in{c.score, 10, c.completed, c.time, c.storedBest, c.storedStars};
    LevelEndResult r = levelEnd(in);
    EXPECT_EQ(r.storeBest, c.storeBest) << c.score << " vs " << c.storedBest;
    EXPECT_EQ(r.storeStars, c.storeStars) << c.time << " s, stored " << c.storedStars;
    EXPECT_EQ(r.raiseCompletedLevels, c.raise) << c.time << " s, stored " << c.storedStars;
    EXPECT_EQ(r.turnsShown, c.completed ? 10 : 9);
  }
}

TEST(ProLevelEnd, ResumeTurnOutsideTheLevelStartsFromTurnOne) {
  // Values outside 1 to 10 are not clamped to the nearest end: 11 becomes 1, not 10.
  for (auto [stored, turn] : std::map<int, int>{{-3, 1}, {0, 1}, {1, 1}, {7, 7}, {10, 10}, {11, 1}, {500, 1}})
    EXPECT_EQ(sanitizeResumeTurn(stored), turn) << stored;
}

TEST(ProCut, FullSizePictureKeepsTheFormulaAndTheHoleOnThePicture) {
  const int W = 1080, H = 2340;
  Crop crop = cropToAspect(static_cast<float>(H) / W, 2048, 3072);
  ASSERT_TRUE(crop.fullHeight);
  EXPECT_NEAR(crop.width, 3072 / (2340.f / 1080), 0.01);
  float side = proPieceSidePx(H, 1, true);  // canvasScale 1: canvas units are pixels
  ProCutLayout l = proCutLayout(W, H, 1, crop.width, crop.height, side, side);
  EXPECT_FALSE(l.fitted);
  // e converts screen pixels to picture pixels with the picture drawn 5 % taller than the screen:
  // 3072 / 2457 is about 1.25, so the 360 px piece cuts about 450 picture pixels. The x range then
  // runs from about 134 to 834 and the y range from about 144 to 1908.
  float e = 3072 / (H * 1.05f);
  EXPECT_FLOAT_EQ(l.e, e);
  EXPECT_NEAR(l.x.lo, e * 0.05f * W * 0.5f + 100, 1e-3);
  EXPECT_NEAR(l.x.hi, crop.width - side * e - l.x.lo, 1e-3);
  EXPECT_NEAR(l.y.lo, e * 0.03f * H * 0.5f + 100, 1e-3);
  EXPECT_NEAR(l.y.hi, 3072 - side * e - H / 6 - side * 0.5f - l.y.lo, 1e-3);
  // Both corners of the range put the hole wholly on the screen.
  for (float px : {l.x.lo, l.x.hi})
    for (float py : {l.y.lo, l.y.hi}) {
      Vec3 t = proTruePosition(px, py, l, W, H);
      EXPECT_GT(t.x - side / 2, 0);
      EXPECT_LT(t.x + side / 2, W);
      EXPECT_GT(t.y - side / 2, 0);
      EXPECT_LT(t.y + side / 2, H - H / 10) << "the hole stays clear of the top strip";
    }
}

TEST(ProCut, SmallPictureKeepsTheCutInsideThePicture) {
  const int W = 1080, H = 2340;
  Crop crop = cropToAspect(static_cast<float>(H) / W, 256, 384);
  float side = proPieceSidePx(H, 1, true);
  // The full-size formula cannot hold here: the crop is about 177 wide and a cut about 56, so a
  // lower bound of 104 would leave an upper one near 17, below it. The layout reports this as
  // fitted and chooses a range that keeps its ends in order.
  ProCutLayout l = proCutLayout(W, H, 1, crop.width, crop.height, side, side);
  EXPECT_TRUE(l.fitted);
  float cut = side * l.e;
  EXPECT_GE(l.x.lo, 0);
  EXPECT_GE(l.y.lo, 0);
  EXPECT_LE(l.x.hi + cut, crop.width + 1e-3);
  EXPECT_LE(l.y.hi + cut, crop.height + 1e-3);
  EXPECT_LE(l.x.lo, l.x.hi);
  EXPECT_LE(l.y.lo, l.y.hi);
}

TEST(ProCut, CropBranches) {
  // A tall screen shows a landscape picture's full height; a wide one shows a tall picture's full width.
  Crop tall = cropToAspect(2, 300, 200);
  EXPECT_TRUE(tall.fullHeight);
  EXPECT_FLOAT_EQ(tall.width, 100);
  EXPECT_FLOAT_EQ(tall.height, 200);
  Crop wide = cropToAspect(0.5f, 200, 300);
  EXPECT_FALSE(wide.fullHeight);
  EXPECT_FLOAT_EQ(wide.width, 200);
  EXPECT_FLOAT_EQ(wide.height, 100);
  Crop none = cropToAspect(2, 0, 0);
  EXPECT_EQ(none.width, 0);
}

TEST(ProCut, SizeBonusGrowsTheCutAroundItsCentre) {
  float a = 360, b = 360, e = 1.25f, cs = 1;
  // The cut is 360 * 1.25 = 450 wide and grows to 540, so its left edge moves from 500 to 455 and
  // its centre stays at 725.
  Rect r = expandedCut(500, 700, a, b, e, cs);
  EXPECT_FLOAT_EQ(r.w, 1.2f * a * e);
  EXPECT_FLOAT_EQ(r.h, 1.2f * b * e);
  EXPECT_FLOAT_EQ(r.x + r.w / 2, 500 + a * e / 2);
  EXPECT_FLOAT_EQ(r.y + r.h / 2, 700 + b * e / 2);
}

TEST(ProPiece, AngleIsTheDirectionTowardTheTruePlace) {
  struct Case {
    Vec3 p, t;
    float deg;
  };
  // Angles run counterclockwise from the positive x axis in the range from 0 up to 360, so a
  // direction down and left is 225 rather than the -135 that atan2 would give. A piece already on
  // its place gets 0.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 0},   {{0, 0, 0}, {1, 1, 0}, 45},    {{0, 0, 0}, {0, 1, 0}, 90},
      {{1, 0, 0}, {0, 1, 0}, 135}, {{1, 0, 0}, {0, 0, 0}, 180},   {{1, 1, 0}, {0, 0, 0}, 225},
      {{0, 1, 0}, {0, 0, 0}, 270}, {{0, 1, 0}, {1, 0, 0}, 315},   {{2, 2, 0}, {2, 2, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GetAngle(c.p, c.t), c.deg, 1e-3) << c.p.x << "," << c.p.y << " -> " << c.t.x << "," << c.t.y;
}

TEST(ProPiece, NearnessHint) {
  // The opacity is 0.5 + 0.4 * the argument, which is capped at 1: 0.5 gives 0.7, and 3 gives the
  // same 0.9 as 1.
  EXPECT_FLOAT_EQ(pieceNearnessOpacity(0), 0.5f);
  EXPECT_FLOAT_EQ(pieceNearnessOpacity(0.5f), 0.7f);
  EXPECT_FLOAT_EQ(pieceNearnessOpacity(1), 0.9f);
  EXPECT_FLOAT_EQ(pieceNearnessOpacity(3), 0.9f);
}

TEST(ProBonus, SpawnsAboutEveryOtherTurnInTheAllowedAreaWithEvenKinds) {
  const int W = 1080, H = 2340, turns = 6000;
  Random random(20240501);
  int spawned = 0;
  std::map<std::string, int> kinds;
  std::map<int, int> values;
  for (int i = 0; i < turns; ++i) {
    auto s = rollBonusSpawn(random, W, H);
    if (!s) continue;
    ++spawned;
    ++kinds[s->kind];
    ++values[s->value];
    EXPECT_GE(s->x, W / 10);
    EXPECT_LE(s->x, W - W / 10);
    EXPECT_GE(s->y, H / 8);
    EXPECT_LE(s->y, H - H / 3);
  }
  // Binomial: 3 standard deviations are about 2 % of the turns and 3.5 % of a kind's share.
  EXPECT_NEAR(spawned / double(turns), 0.5, 0.02);
  ASSERT_EQ(kinds.size(), 3u);
  for (auto& [kind, n] : kinds) EXPECT_NEAR(n / double(spawned), 1 / 3.0, 0.035) << kind;
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values.begin()->first, 1);
  EXPECT_EQ(values.rbegin()->first, 3);
}

TEST(ProBonus, StockPressAndTitles) {
  EXPECT_EQ(stockPress(false, 0), StockPress::Refill);
  EXPECT_EQ(stockPress(false, -2), StockPress::Refill);
  EXPECT_EQ(stockPress(false, 3), StockPress::Use);
  // The flag is tested before the stock, so a press is ignored with three left and also with none
  // left, where it would otherwise ask for a refill.
  EXPECT_EQ(stockPress(true, 3), StockPress::Ignored);
  EXPECT_EQ(stockPress(true, 0), StockPress::Ignored);
  // Titles and kinds must map back and forth without loss, since two of the three names differ:
  // extend is titled resize and radar is titled compass.
  for (const char* kind : kBonusKinds) EXPECT_EQ(kindOfStockTitle(stockTitleOf(kind)), kind);
  EXPECT_EQ(stockTitleOf("extend"), "resize");
  EXPECT_EQ(stockTitleOf("radar"), "compass");
  EXPECT_EQ(stockTitleOf("freeze"), "freeze");
}

TEST(ProOptions, OneOptionAlwaysStaysOn) {
  struct Case {
    bool self, other, value, refused;
  };
  // Turning an option off is refused when the other is off too: the value then stays true and
  // refused is set. Turning one on goes through whatever the other is.
  for (Case c : {Case{false, true, true, false}, Case{false, false, true, false}, Case{true, true, false, false},
                 Case{true, false, true, true}}) {
    OptionToggle t = toggleOption(c.self, c.other);
    EXPECT_EQ(t.value, c.value) << c.self << c.other;
    EXPECT_EQ(t.refused, c.refused) << c.self << c.other;
  }
}

TEST(ProSelection, CellLocksWithTwoLevelsPassed) {
  const CellLock expected[] = {CellLock::Open,         CellLock::Open,      CellLock::Open,
                               CellLock::NextToUnlock, CellLock::Padlocked, CellLock::Padlocked};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(cellLock(j, 2), expected[j]) << "cell " << j + 1;
  EXPECT_EQ(cellLock(0, 0), CellLock::Open);
  EXPECT_EQ(cellLock(1, 0), CellLock::NextToUnlock);
}

TEST(ProResults, ButtonsFollowTheCounters) {
  struct Case {
    const char* what;
    int stars;
    ProgressCounters c;
    bool next, replay, menu, ad, hint;
  };
  // The first frontier row and the last row differ only in the first two counters, 3 and 0 against
  // 36 and 35, and that alone takes the ad button away. Replay appears in the rows below three
  // stars and menu in the three-star rows.
  const Case cases[] = {
      {"one level, failed", 0, {1, 1, 0, 35, 1}, false, true, false, false, true},
      {"two stars at the frontier", 2, {3, 0, 1, 35, 2}, false, true, false, true, false},
      {"two stars behind the frontier", 2, {3, 0, 2, 35, 1}, true, true, false, false, false},
      {"two stars with the next one locked further", 2, {5, 0, 1, 35, 3}, false, true, false, false, false},
      {"three stars on the last level", 3, {3, 0, 2, 35, 3}, false, false, true, false, true},
      {"three stars with a next level", 3, {3, 0, 0, 35, 1}, true, false, true, false, false},
      {"three stars after 35 adventure levels", 3, {36, 35, 5, 35, 2}, false, false, true, false, false},
      {"two stars at the frontier after 35 adventure levels", 2, {36, 35, 1, 35, 2}, false, true, false, false, false},
  };
  for (const Case& k : cases) {
    ResultsButtons b = resultsButtons(k.stars, k.c);
    EXPECT_EQ(b.next, k.next) << k.what;
    EXPECT_EQ(b.replay, k.replay) << k.what;
    EXPECT_EQ(b.menu, k.menu) << k.what;
    EXPECT_EQ(b.adUnlock, k.ad) << k.what;
    EXPECT_EQ(b.hint, k.hint) << k.what;
    EXPECT_EQ(b.perfectHeader, k.stars == 3) << k.what;
    EXPECT_EQ(b.getThreeStars, k.stars < 3) << k.what;
    EXPECT_EQ(b.littleMenu, k.stars < 3) << k.what;
  }
  EXPECT_EQ(unlockHintText(1), "FINISH <b>LEVEL 20</b> IN <b>ZEN</b> MODE\nTO UNLOCK NEW <b>PRO</b> LEVEL");
}

TEST(ProResults, CrossWindowOffersNextOnlyWhenTheListHoldsOne) {
  struct Case {
    const char* what;
    ProgressCounters c;
    bool ad, next;
  };
  // The counters of the first, second and last rows also stand in the results table and give the
  // same ad and next values there with two stars.
  const Case cases[] = {
      {"at the frontier", {3, 0, 1, 35, 2}, true, false},
      {"behind the frontier", {3, 0, 2, 35, 1}, false, true},
      {"beyond the frontier", {3, 0, 0, 35, 2}, false, false},
      {"passed last level", {1, 0, 1, 35, 1}, false, false},
      {"frontier after 35 adventure levels", {36, 35, 1, 35, 2}, false, false},
  };
  for (const Case& k : cases) {
    CrossButtons b = crossButtons(k.c);
    EXPECT_EQ(b.unlockForAd, k.ad) << k.what;
    EXPECT_EQ(b.next, k.next) << k.what;
  }
}

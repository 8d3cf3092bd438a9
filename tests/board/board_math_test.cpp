// Table tests of the board's arithmetic: layout, tolerance, score, prize, records and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "board/board_math.h"

using namespace qm;

// Feeds fixed inputs to the board functions and compares the results with numbers worked out by
// hand. The layout tests follow the order of a level start: backgroundWindowShape chooses the part
// of the picture to show, pieceLayout turns it into ranges for the start place and the cut, and
// truePlaceOf maps a cut corner back to the screen. The remaining tests are mostly tables of
// inputs and expected values, with limits tried on both sides.
TEST(BoardLayout, PhoneOf1080x2340AtCanvasScale1) {
  const int W = 1080, H = 2340;
  float side = pieceSideCanvasUnits(H, 1);
  EXPECT_FLOAT_EQ(side, 390);
  EXPECT_EQ(backgroundSizeCanvasUnits(W, H, 1), (Vec2{1188, 2574}));
  // A full-size portrait picture: 2048 × 3072, so the window spans its full height.
  WindowShape shape = backgroundWindowShape(W, H, 2048, 3072);
  PieceLayout l = pieceLayout(W, H, 1, shape.width, shape.height, side, side, side, side);
  EXPECT_EQ(l.startX, (PlaceRange{303, 777}));
  EXPECT_EQ(l.startY, (PlaceRange{390, 1950}));
  EXPECT_FALSE(l.marginsOnScreen);
  // The cut keeps 100·s texture pixels clear of the on-screen window, and ⌊H/5⌋ more at the top.
  float overhangX = l.d * 0.05f * W, overhangY = l.d * 0.05f * H;
  EXPECT_NEAR(l.cutX.lo, overhangX + 100, 1e-3);
  EXPECT_NEAR(shape.width - (l.cutX.hi + l.cutSide), overhangX + 100, 1e-3);
  EXPECT_NEAR(l.cutY.lo, overhangY + 100, 1e-3);
  EXPECT_NEAR(shape.height - (l.cutY.hi + l.cutSide), overhangY + 100 + H / 5, 1e-2);
  // The true place is the centre of the cut as it lies on the enlarged background.
  Vec3 lowest = truePlaceOf(l.cutX.lo, l.cutY.lo, l, W, H, 1, side, side);
  EXPECT_NEAR(lowest.x, 100 / l.d + 195, 1e-2);
  EXPECT_NEAR(lowest.y, 100 / l.d + 195, 1e-2);
}

TEST(BoardLayout, StartPlaceTooCloseOnBothAxesIsRedrawn) {
  struct Case {
    Vec3 start;
    bool redraw;
  } cases[] = {
      {{500, 1000, 0}, true},   // 0 px away
      {{890, 1390, 0}, true},   // 390 px on both axes: still within
      {{891, 1000, 0}, false},  // far enough on x
      {{500, 1391, 0}, false},  // far enough on y
      {{110, 610, 0}, true},
  };
  // Both limits are inclusive and both axes must be within them for a redraw. The last case lies
  // 390 below the true place on both axes, which shows that the distance is taken without its
  // sign.
  for (auto& c : cases) EXPECT_EQ(startTooClose(c.start, {500, 1000, 0}, 390, 390), c.redraw) << c.start.x << "," << c.start.y;
}

TEST(BoardLayout, CropBranches) {
  // Landscape picture on a portrait screen: full height, random horizontal window.
  WindowShape wide = backgroundWindowShape(1080, 2340, 2000, 1000);
  EXPECT_TRUE(wide.fullHeight);
  EXPECT_FLOAT_EQ(wide.height, 1000);
  // The window takes the screen's proportions: 1000 / 2.1667 is about 461.5 wide, which leaves
  // about 1538.5 texture pixels to slide along x. placeWindow puts the offset on that free axis
  // and zero on the other.
  EXPECT_NEAR(wide.width, 1000 / (2340.f / 1080.f), 1e-3);
  EXPECT_NEAR(wide.freeMargin, 2000 - wide.width, 1e-3);
  BackgroundWindow w = placeWindow(wide, 123);
  EXPECT_FLOAT_EQ(w.marginX, 123);
  EXPECT_FLOAT_EQ(w.marginY, 0);
  // A picture narrower than the screen's proportions: full width, random vertical window.
  WindowShape tall = backgroundWindowShape(1080, 2340, 500, 2000);
  EXPECT_FALSE(tall.fullHeight);
  EXPECT_FLOAT_EQ(tall.width, 500);
  // Here the width is the limit: 500 × 2.1667 gives a window about 1083.3 high, inside the
  // picture's 2000.
  EXPECT_NEAR(tall.height, 500 * 2340.f / 1080.f, 1e-2);
  BackgroundWindow v = placeWindow(tall, 77);
  EXPECT_FLOAT_EQ(v.marginX, 0);
  EXPECT_FLOAT_EQ(v.marginY, 77);
  // Both keep the screen's proportions.
  EXPECT_NEAR(wide.height / wide.width, 2340.f / 1080.f, 1e-4);
  EXPECT_NEAR(tall.height / tall.width, 2340.f / 1080.f, 1e-4);
}

TEST(BoardLayout, PictureSmallerThanTheScreenStillHasItsTruePlaceOnScreen) {
  const int W = 1080, H = 2340;
  float side = pieceSideCanvasUnits(H, 1);
  WindowShape shape = backgroundWindowShape(W, H, 256, 384);
  PieceLayout l = pieceLayout(W, H, 1, shape.width, shape.height, side, side, side, side);
  // The window is 384 texture pixels high on a background 2574 high, so 100 texture pixels would
  // cover about 670 on the screen. Two such margins do not fit into 1080, hence margins measured
  // in screen pixels.
  EXPECT_TRUE(l.marginsOnScreen);
  ASSERT_LE(l.cutX.lo, l.cutX.hi);
  ASSERT_LE(l.cutY.lo, l.cutY.hi);
  for (float fx : {0.f, 1.f})
    for (float fy : {0.f, 1.f}) {
      // Factors 0 and 1 pick the ends of both cut ranges, so the four extreme corners are tried.
      // The piece's edges, 195 from its centre, must stay 100 px inside the screen, with a further
      // 468 px kept free at the top; the 0.1 absorbs float rounding.
      Vec3 p = truePlaceOf(lerp(l.cutX.lo, l.cutX.hi, fx), lerp(l.cutY.lo, l.cutY.hi, fy), l, W, H, 1, side, side);
      EXPECT_GE(p.x - 195, 99.9f);
      EXPECT_LE(p.x + 195, W - 99.9f);
      EXPECT_GE(p.y - 195, 99.9f);
      EXPECT_LE(p.y + 195, H - 99.9f - H / 5);
    }
}

TEST(Placement, ToleranceIsASquareOfATenthOfTheScaledWidth) {
  float t = successTolerance(1, 1080);
  EXPECT_FLOAT_EQ(t, 108);
  Vec3 home{540, 1170, 0};
  struct Case {
    float dx, dy;
    // The limit itself still counts: 108 on both axes passes, while 109 on a single axis fails.
    bool ok;
  } cases[] = {{100, 100, true},  {-100, -100, true}, {108, -108, true}, {109, 0, false},
               {0, -109, false}, {109, 109, false},   {0, 0, true}};
  for (auto& c : cases)
    EXPECT_EQ(isWithinTolerance({home.x + c.dx, home.y + c.dy, 0}, home, t), c.ok) << c.dx << "," << c.dy;
  // A circle of radius 108 would refuse the corner at (100, 100); the square takes it.
  EXPECT_GT(std::hypot(100.f, 100.f), t);
  EXPECT_FLOAT_EQ(successTolerance(0.5f, 1080), 54);
}

TEST(Score, LevelScoreAndCoinPrizeTable) {
  struct Case {
    float factor, seconds;
    float score;
    int prize;
  } cases[] = {
      {1, 1, 10000, 114}, {1.5f, 1, 15000, 171}, {0.7f, 1, 7000, 79}, {1, 2.5f, 4000, -1},
      {1, 10, 1000, 10},  {1, 0.5f, 20000, 139},  {1, 2, 5000, 76},   {1, 3, 3334, 51},
      {1, 5, 2000, 29},   {1, 8, 1250, 20},       {1, 9, 1112, 11},   {1, 30, 334, 10},
      {0.7f, 60, 117, 7}, {0, 1, 0, 0},           {0, 30, 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_FLOAT_EQ(levelScore(c.factor, c.seconds), c.score) << c.factor << " × " << c.seconds << " s";
    if (c.prize >= 0) {
      EXPECT_EQ(coinsPrize(c.factor, c.seconds), c.prize) << c.factor << " × " << c.seconds << " s";
    }
  }
  EXPECT_EQ(scoreText(10000), "10000");
  EXPECT_EQ(scoreText(0), "0");
  // Zero seconds leaves no finite quotient, so the text has to stop at the largest signed 32-bit
  // integer.
  EXPECT_EQ(scoreText(levelScore(1, 0)), "2147483647") << "an instant solve must still be a whole number";
}

TEST(Score, BestScoreRules) {
  struct Case {
    int stored, score;
    // A stored 0 means no best score yet, so even 0 points make a record. After that the score
    // must be strictly higher.
    bool record;
  } cases[] = {{0, 0, true}, {0, 500, true}, {4000, 4000, false}, {4000, 3999, false}, {4000, 4001, true}};
  for (auto& c : cases) EXPECT_EQ(isNewRecord(c.stored, c.score), c.record) << c.stored << " vs " << c.score;
}

TEST(Score, LegendaryThresholds) {
  // The threshold stops growing at index 4; higher indexes stay at 100000.
  int expected[] = {10000, 25000, 50000, 75000, 100000, 100000, 100000};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(presentNeededScore(k), expected[k]) << k;
}

TEST(Texts, TotalScoreGroupsOnlyAboveFourDigits) {
  struct Case {
    long long n;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},           {1234, "1234"},          {12345, "12 345"},
               {123456, "123 456"}, {1234567, "1 234 567"}, {1000000, "1 000 000"}, {2147483647, "2 147 483 647"}};
  for (auto& c : cases) EXPECT_EQ(FormatTotalScore(c.n), c.text);
}

TEST(Texts, StopwatchAndElapsedTime) {
  EXPECT_EQ(stopwatchText(0), "00'000");
  EXPECT_EQ(stopwatchText(3.456f), "03'456");
  // As a float 3.05 is slightly below its decimal value, about 3.04999995, so cutting off digits
  // carelessly would show 049.
  EXPECT_EQ(stopwatchText(3.05f), "03'050") << "five hundredths, not fifty";
  EXPECT_EQ(stopwatchText(3.005f), "03'005");
  EXPECT_EQ(stopwatchText(61.25f), "01'250") << "seconds part only, as a time span shows it";
  EXPECT_EQ(elapsedText(0), "00:00:00");
  EXPECT_EQ(elapsedText(3723), "01:02:03");
  // 90000 s is one day of 86400 s plus 3600 s, and just the remaining hour appears.
  EXPECT_EQ(elapsedText(90000), "01:00:00") << "whole days are not shown";
}

TEST(Smoothing, CriticallyDampedStepConvergesWithoutOvershoot) {
  // The velocity v is read and updated by smoothDamp, so one variable must live across all the
  // steps. Sixty steps make one second, twenty times the smoothing time of 0.05 s.
  Vec3 v{}, p{0, 0, 0}, target{3, -2, 0};
  float prevDist = 1e9f;
  for (int i = 0; i < 60; ++i) {
    p = smoothDamp(p, target, v, 0.05f, 1.f / 60);
    float dist = length(target - p);
    EXPECT_LE(dist, prevDist);
    EXPECT_LE(p.x, 3.f);
    EXPECT_GE(p.y, -2.f);
    prevDist = dist;
  }
  EXPECT_LT(prevDist, 1e-4f);
  // One step by hand: ω = 40, x = ω·dt, k = 1/(1 + x + 0.48x² + 0.235x³).
  Vec3 vel{};
  Vec3 out = smoothDamp({0, 0, 0}, {1, 0, 0}, vel, 0.05f, 0.01f);
  float x = 0.4f, k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  // The offset from the target is -1, so tmp = 40 · -1 · 0.01 = -0.4. With k of about 0.6703 the
  // position becomes 1 - 1.4k, about 0.062, and the velocity 16k, about 10.7.
  float tmp = (0 + 40 * -1.f) * 0.01f;
  EXPECT_NEAR(out.x, 1 + (-1 + tmp) * k, 1e-5);
  EXPECT_NEAR(vel.x, (0 - 40 * tmp) * k, 1e-4);
  // A step that would pass the target lands on it and stops.
  Vec3 fast{1000, 0, 0};
  // Without the stop, the same formula would give x = 4, k of about 0.036 and a position near 4.4,
  // well past 1. The velocity must be cleared as well, or the next step would start with the old
  // speed.
  Vec3 landed = smoothDamp({0, 0, 0}, {1, 0, 0}, fast, 0.05f, 0.1f);
  EXPECT_EQ(landed, (Vec3{1, 0, 0}));
  EXPECT_EQ(fast, (Vec3{}));
}

TEST(TrackerDateTime, RoundTripsAndRefusesJunk) {
  std::time_t now = std::time(nullptr);
  std::string text = formatTrackerDateTime(now);
  auto back = parseTrackerDateTime(text);
  // Stops the test before an empty result is dereferenced below.
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, now);
  // Besides plain junk, the list has a month and an hour out of range, a date without its time,
  // and a valid text with one extra character, so the whole string has to match.
  for (const char* bad : {"", "yesterday", "2024-13-01 00:00:00", "2024-01-01 25:00:00", "2024-01-01", "2024-01-01 10:00:00x"})
    EXPECT_FALSE(parseTrackerDateTime(bad)) << bad;
}

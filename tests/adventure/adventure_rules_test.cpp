// Table tests of the adventure arithmetic: after-level decisions, the success square, crops, the cut, the arrow, the map list.
#include <gtest/gtest.h>

#include <set>

#include "adventure/adventure_rules.h"

using namespace qm;

namespace {

const char* name(AfterLevel a) {
  switch (a) {
    case AfterLevel::UnlockPro: return "UnlockPro";
    case AfterLevel::ReplayNext: return "ReplayNext";
    case AfterLevel::NextLevel: return "NextLevel";
    case AfterLevel::WaitForDownload: return "WaitForDownload";
    case AfterLevel::PathFinished: return "PathFinished";
  }
  return "?";
}

TEST(AfterLevel, FrontierCases) {
  struct Case {
    const char* what;
    int frontier, played, lastDownloaded, unlockedInZen;
    AfterLevelDecision expected;
  };
  const std::vector<Case> cases = {
      {"first finish of 10 unlocks pro level 1", 10, 10, 50, 0, {AfterLevel::UnlockPro, 1, 0}},
      {"20 at the frontier unlocks pro level 2", 20, 20, 50, 1, {AfterLevel::UnlockPro, 2, 0}},
      {"an unlock happens once per multiple of 10", 20, 20, 50, 2, {AfterLevel::NextLevel, 0, 21}},
      {"replaying 10 at frontier 40 walks on to 11", 40, 10, 50, 4, {AfterLevel::ReplayNext, 0, 11}},
      {"replaying 39 at frontier 40 walks on to the frontier", 40, 39, 50, 4, {AfterLevel::ReplayNext, 0, 40}},
      {"replaying 30 with its unlock missing still unlocks nothing", 40, 30, 50, 0, {AfterLevel::ReplayNext, 0, 31}},
      {"121 with 121 downloaded waits", 121, 121, 121, 12, {AfterLevel::WaitForDownload, 0, 0}},
      {"121 with 125 downloaded goes on to 122", 121, 121, 125, 12, {AfterLevel::NextLevel, 0, 122}},
      {"49 with the package only goes on to 50", 49, 49, 50, 4, {AfterLevel::NextLevel, 0, 50}},
      {"50 at the end of the package unlocks pro level 5", 50, 50, 50, 4, {AfterLevel::UnlockPro, 5, 0}},
      {"350 unlocks pro level 35", 350, 350, 350, 34, {AfterLevel::UnlockPro, 35, 0}},
      {"350 after its unlock is the end", 350, 350, 350, 35, {AfterLevel::PathFinished, 0, 0}},
      {"349 with everything downloaded goes on to 350", 349, 349, 350, 34, {AfterLevel::NextLevel, 0, 350}},
  };
  for (const auto& c : cases) {
    AfterLevelDecision got = decideAfterLevel(c.frontier, c.played, c.lastDownloaded, c.unlockedInZen);
    EXPECT_EQ(got, c.expected) << c.what << ": got " << name(got.what) << " k=" << got.proLevel
                               << " next=" << got.nextLevel;
  }
}

TEST(AfterLevel, AfterTheProUnlockWindow) {
  struct Case {
    int proLevel, frontier, lastDownloaded;
    AfterUnlock expected;
  };
  const std::vector<Case> cases = {
      {1, 10, 50, AfterUnlock::BackToMenu},     // the pro mode introduction follows on the menu
      {1, 10, 10, AfterUnlock::BackToMenu},     // level 11 is packaged; nothing to wait for
      {2, 20, 50, AfterUnlock::NextLevel},      // 21 is there
      {5, 50, 50, AfterUnlock::WaitForDownload},
      {6, 60, 61, AfterUnlock::NextLevel},
      {6, 60, 60, AfterUnlock::WaitForDownload},
      {35, 350, 350, AfterUnlock::PathFinished},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decideAfterProUnlock(c.proLevel, c.frontier, c.lastDownloaded), c.expected)
        << "k=" << c.proLevel << " frontier " << c.frontier << " downloaded " << c.lastDownloaded;
}

TEST(Tolerance, HalfTheClassicSquareAndOnePixelMoreFails) {
  struct Case {
    float canvasScale;
    int screenW;
    float tolerance;
  };
  for (const Case& c : std::vector<Case>{{1, 1080, 54}, {0.5f, 540, 13.5f}, {2, 2160, 216}}) {
    const float T = adventureTolerance(c.canvasScale, c.screenW);
    EXPECT_FLOAT_EQ(T, c.tolerance);
    const Vec3 home{400, 900, 0};
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) {
        EXPECT_TRUE(isWithinTolerance({home.x + sx * T, home.y + sy * T, 0}, home, T)) << T;
        EXPECT_FALSE(isWithinTolerance({home.x + sx * (T + 1), home.y, 0}, home, T)) << T;
        EXPECT_FALSE(isWithinTolerance({home.x, home.y + sy * (T + 1), 0}, home, T)) << T;
      }
    // A square, not a circle: the corner is in although it is farther than T away.
    EXPECT_TRUE(isWithinTolerance({home.x + T, home.y + T, 0}, home, T));
  }
}

// The adventure crop is the board's window with the screen's proportions.
TEST(Crop, ScreenAspectExamples) {
  struct Case {
    int W, H;
    float w, h;
    float cropW, cropH, freeMargin;
    bool fullHeight;
  };
  const std::vector<Case> cases = {
      {1080, 2340, 1500, 2000, 923.08f, 2000, 576.92f, true},  // q = 2.1667 > 1.3333
      {1080, 1920, 3000, 2000, 1125, 2000, 1875, true},
      {1080, 1920, 1000, 3000, 1000, 1777.78f, 1222.22f, false},  // a tall picture: full width
      {1080, 1620, 2000, 3000, 2000, 3000, 0, false},             // same proportions: nothing free
  };
  for (const auto& c : cases) {
    WindowShape got = backgroundWindowShape(c.W, c.H, c.w, c.h);
    EXPECT_NEAR(got.width, c.cropW, 0.01f) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_NEAR(got.height, c.cropH, 0.01f);
    EXPECT_NEAR(got.freeMargin, c.freeMargin, 0.01f);
    EXPECT_EQ(got.fullHeight, c.fullHeight);
  }
}

TEST(PieceLayout, FullSizePictureOnAPhone) {
  // 2048 × 3072 on 1080 × 2340 (s = 1): the crop is 1417.85 × 3072.
  const float cropW = 3072 / (2340.f / 1080), cropH = 3072;
  auto l = adventurePieceLayout(1080, 2340, 1, cropW, cropH);
  const float e = 3072 / 2457.f;
  EXPECT_NEAR(l.e, e, 1e-4);
  EXPECT_NEAR(l.side, 2340 / 7.f, 1e-3);
  EXPECT_NEAR(l.cutSide, 2340 / 7.f * e, 1e-2);
  EXPECT_NEAR(l.cutX.lo, e * 27 + 100, 1e-2);
  EXPECT_NEAR(l.cutX.hi, cropW - l.cutSide - (e * 27 + 100), 1e-2);
  EXPECT_NEAR(l.cutY.lo, e * 58.5f + 100, 1e-2);
  EXPECT_NEAR(l.cutY.hi, 3072 - l.cutSide - 468 - 2340 / 14.f, 1e-2);

  // The true place of the lowest, leftmost cut: its centre on the background that overhangs by 2.5 %.
  Vec3 p = adventureTruePosition(l.cutX.lo, l.cutY.lo, l, 1080, 2340);
  EXPECT_NEAR(p.x, l.cutX.lo / e - 27 + 2340 / 14.f, 1e-2);
  EXPECT_NEAR(p.y, l.cutY.lo / e - 58.5f + 2340 / 14.f, 1e-2);
  // The piece is then fully on screen, 100 texture pixels in from the edge.
  EXPECT_GT(p.x - l.side / 2, 0);
  EXPECT_GT(p.y - l.side / 2, 0);
  // And the highest cut keeps its top under the glide's end by ⌊H/5⌋ texture pixels or more.
  Vec3 top = adventureTruePosition(l.cutX.hi, l.cutY.hi, l, 1080, 2340);
  EXPECT_LT(top.y + l.side / 2, glideEnd(1080, 2340).y);
}

TEST(PieceLayout, SmallPictureStaysInsideItsCrop) {
  // A 256 × 384 test picture on a phone: the margins in texture pixels exceed the picture, so the
  // ranges would run backwards; they are held inside the crop instead.
  struct Case {
    int W, H;
    float s, cropW, cropH;
  };
  for (const Case& c : std::vector<Case>{{1080, 2340, 1, 177.23f, 384}, {540, 960, 0.5f, 256, 455.1f},
                                         {1080, 2340, 1, 40, 60}}) {
    auto l = adventurePieceLayout(c.W, c.H, c.s, c.cropW, c.cropH);
    EXPECT_LE(l.cutX.lo, l.cutX.hi);
    EXPECT_LE(l.cutY.lo, l.cutY.hi);
    EXPECT_GE(l.cutX.lo, 0);
    EXPECT_GE(l.cutY.lo, 0);
    if (l.cutSide <= c.cropW) {
      EXPECT_LE(l.cutX.hi + l.cutSide, c.cropW + 1e-3);
    }
    if (l.cutSide <= c.cropH) {
      EXPECT_LE(l.cutY.hi + l.cutSide, c.cropH + 1e-3);
    }
  }
}

TEST(Glide, FromAboveTheTopEdgeToJustUnderIt) {
  EXPECT_EQ(glideStart(1080, 2340), (Vec3{540, 2808, 0}));
  EXPECT_NEAR(glideEnd(1080, 2340).y, 2340 - 360, 1e-3);
  EXPECT_EQ(glideEnd(1080, 2340).x, 540);
}

TEST(Arrow, PointsFromThePieceTowardsTheTarget) {
  struct Case {
    float tx, ty, angle;
  };
  const std::vector<Case> cases = {{1, 0, 0},    {1, 1, 45},   {0, 1, 90},  {-1, 1, 135}, {-1, 0, 180},
                                   {-1, -1, 225}, {0, -1, 270}, {1, -1, 315}, {2, 1, 26.565f}};
  for (const auto& c : cases) EXPECT_NEAR(arrowAngleDeg(0, 0, c.tx, c.ty), c.angle, 1e-3) << c.tx << "," << c.ty;
  // Only the difference counts.
  EXPECT_NEAR(arrowAngleDeg(10, 20, 9, 19), 225, 1e-3);
}

TEST(Nearness, MoreTransparentCloserToItsPlace) {
  struct Case {
    float d, opacity;
  };
  for (const Case& c : std::vector<Case>{{0, 0.5f}, {0.5f, 0.7f}, {1, 0.9f}, {1.01f, 0.9f}, {40, 0.9f}})
    EXPECT_NEAR(nearnessOpacity(c.d), c.opacity, 1e-6) << c.d;
}

TEST(OriginCrop, KeepsTheCellProportions) {
  struct Case {
    float w, h, aspect;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {256, 384, 1.5f, {0, 0, 256, 384}},  // same proportions: the whole thumbnail
      {256, 384, 1, {0, 0, 256, 256}},     // a square cell: the full width
      {256, 384, 2, {0, 0, 192, 384}},     // a taller cell: the full height
      {384, 256, 1.5f, {0, 0, 170.667f, 256}},
  };
  for (const auto& c : cases) {
    Rect r = originCropToAspect(c.w, c.h, c.aspect);
    EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.w << "x" << c.h << " r=" << c.aspect;
    EXPECT_NEAR(r.h, c.expected.h, 1e-3);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
  }
}

TEST(LevelMapList, WhichLevelsAreShownAndLocked) {
  auto all = [](int) { return true; };
  // First launch: the package's 50, only level 1 open and gold.
  auto first = levelMapCells(1, 50, all);
  ASSERT_EQ(first.size(), 50u);
  EXPECT_EQ(first[0], (LevelMapCell{1, false, true}));
  for (size_t i = 1; i < first.size(); ++i) EXPECT_TRUE(first[i].locked) << first[i].level;

  // Frontier 37 with 120 downloaded and level 77's thumbnail missing: a gap, not an empty cell.
  auto cells = levelMapCells(37, 120, [](int i) { return i != 77; });
  ASSERT_EQ(cells.size(), 119u);
  std::set<int> shown;
  for (const auto& c : cells) {
    shown.insert(c.level);
    EXPECT_EQ(c.locked, c.level > 37) << c.level;
    EXPECT_EQ(c.frontier, c.level == 37) << c.level;
  }
  EXPECT_EQ(shown.count(77), 0u);
  EXPECT_EQ(*shown.begin(), 1);
  EXPECT_EQ(*shown.rbegin(), 120);
  for (size_t i = 1; i < cells.size(); ++i) EXPECT_LT(cells[i - 1].level, cells[i].level);

  // Nothing past the path's end, whatever the store says.
  EXPECT_EQ(levelMapCells(1, 100000, all).size(), 350u);
  EXPECT_TRUE(levelMapCells(1, 0, all).empty());
}

}  // namespace

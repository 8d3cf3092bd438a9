// The adventure mode's pure arithmetic.
#include "adventure/adventure_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qm {
namespace {

// Keeps [lo, hi] inside [0, maxLo]; an empty range shrinks to its lower end.
PlaceRange holdInside(PlaceRange r, float maxLo) {
  // A crop smaller than the cut gives a negative maxLo. Raising it to zero keeps std::clamp's
  // lower bound from passing its upper one, which would be undefined behaviour.
  maxLo = std::max(0.f, maxLo);
  r.lo = std::clamp(r.lo, 0.f, maxLo);
  // hi is clamped against the lo corrected just above, so the order matters: with maxLo 500, a
  // range of 300 to 200 becomes 300 to 300.
  r.hi = std::clamp(r.hi, r.lo, maxLo);
  return r;
}

}  // namespace

AdventurePieceLayout adventurePieceLayout(int screenW, int screenH, float canvasScale, float cropW, float cropH) {
  const float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  AdventurePieceLayout l;
  l.side = H / 7;
  l.e = cropH / (H + 0.05f * H);
  l.cutSide = l.side * l.e;
  const float cx = l.e * 0.05f * W * 0.5f + 100 * canvasScale;
  const float cy = l.e * 0.05f * H * 0.5f + 100 * canvasScale;
  const float topBar = static_cast<float>(screenH / 5);  // integer division of the pixel height
  // The range holds the cut's lower left corner, so the upper end gives up the cut's own side as
  // well as the margin.
  l.cutX = holdInside({cx, cropW - l.cutSide - cx}, cropW - l.cutSide);
  l.cutY = holdInside({cy, cropH - l.cutSide - topBar - l.side / 2}, cropH - l.cutSide);
  return l;
}

Vec3 adventureTruePosition(float cutX, float cutY, const AdventurePieceLayout& l, int screenW, int screenH) {
  const float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  // A crop of zero height makes e zero, and the division below would have no finite result; the
  // screen centre stands in.
  if (l.e <= 0) return {W / 2, H / 2, 0};
  // Dividing by e turns texture pixels into screen pixels, 2.5 % of the screen is the overhang of
  // the enlarged background, and half a side leads from corner to centre. With W = 1000, H = 1400,
  // e = 0.5 and cutX = 100, x is 200 - 25 + 100 = 275.
  return {cutX / l.e - 0.025f * W + l.side / 2, cutY / l.e - 0.025f * H + l.side / 2, 0};
}

Vec3 glideStart(int screenW, int screenH) {
  const float H = static_cast<float>(screenH);
  return {screenW / 2.f, H + H / 5, 0};
}

Vec3 glideEnd(int screenW, int screenH) {
  const float H = static_cast<float>(screenH);
  return {screenW / 2.f, H - H / 6.5f, 0};
}

float adventureTolerance(float canvasScale, int screenW) { return successTolerance(canvasScale, screenW) * 0.5f; }

float arrowAngleDeg(float px, float py, float tx, float ty) {
  constexpr float kDeg = 57.29577951308232f;
  // Absolute differences keep b between 0 and 90; the branches below turn it into the right
  // quadrant. A piece at (0, 100) with its target at (100, 0) has b = 45 and gets 315.
  const float b = std::atan2(std::fabs(py - ty), std::fabs(px - tx)) * kDeg;
  if (py > ty && px > tx) return b + 180;
  if (py > ty) return 360 - b;
  if (px > tx) return 180 - b;
  return b;
}

// Both branches give 0.9 at d = 1, so the opacity does not jump there.
float nearnessOpacity(float d) { return d <= 1 ? 0.5f + 0.4f * d : 0.9f; }

AfterLevelDecision decideAfterLevel(int frontier, int played, int lastDownloaded, int unlockedInZen) {
  const int L = frontier;
  // Level 20 just solved with one pro level open unlocks pro level 2. With two already open the
  // test fails and the normal progression below applies.
  if (L < kProUnlockBelow && L % 10 == 0 && L == played && unlockedInZen < L / 10)
    return {AfterLevel::UnlockPro, unlockedInZen + 1, 0};
  if (played != L) return {AfterLevel::ReplayNext, 0, played + 1};
  // The comparison is strict: a frontier equal to lastDownloaded has no next level on the device
  // yet and falls through to the wait.
  if (L != kAdventureLastLevel && L < lastDownloaded) return {AfterLevel::NextLevel, 0, L + 1};
  if (L < kAdventureLastLevel) return {AfterLevel::WaitForDownload, 0, 0};
  return {AfterLevel::PathFinished, 0, 0};
}

AfterUnlock decideAfterProUnlock(int proLevel, int frontier, int lastDownloaded) {
  if (proLevel == 1) return AfterUnlock::BackToMenu;
  // The path's last level counts as finished even when lastDownloaded is larger; below it, a
  // frontier of 20 with 20 downloaded waits.
  if (frontier >= lastDownloaded || frontier == kAdventureLastLevel)
    return frontier >= kAdventureLastLevel ? AfterUnlock::PathFinished : AfterUnlock::WaitForDownload;
  return AfterUnlock::NextLevel;
}

Rect originCropToAspect(float textureW, float textureH, float aspect) {
  if (textureW <= 0 || textureH <= 0 || aspect <= 0) return {0, 0, std::max(0.f, textureW), std::max(0.f, textureH)};
  // A 1000 by 1000 texture shown at aspect 2 is cut to 500 by 1000; at aspect 0.5 the line below
  // gives 1000 by 500.
  if (aspect > textureH / textureW) return {0, 0, textureH / aspect, textureH};
  return {0, 0, textureW, aspect * textureW};
}

LevelMapCell levelMapCell(int level, int frontier) { return {level, frontier < level, frontier == level}; }

std::vector<LevelMapCell> levelMapCells(int frontier, int lastDownloaded, const std::function<bool(int)>& hasThumbnail) {
  std::vector<LevelMapCell> cells;
  const int last = std::min(lastDownloaded, kAdventureLastLevel);
  for (int i = 1; i <= last; ++i)
    if (hasThumbnail(i)) cells.push_back(levelMapCell(i, frontier));
  return cells;
}

std::string toCapitals(const std::string& text) {
  std::string out = text;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace qm

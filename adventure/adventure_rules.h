// The adventure mode's pure arithmetic (the crop is the board's): the piece's cut and true place, the glide, the success square,
// the arrow, what comes after a level, and which levels the level map shows.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/board_math.h"
#include "platform/math.h"

namespace qm {

// The path has 350 levels; every tenth below 360 unlocks a pro level (10 → 1 … 350 → 35).
inline constexpr int kAdventureLastLevel = 350;
inline constexpr int kProUnlockBelow = 360;
// The arrow hint appears this long after a piece is set.
inline constexpr double kArrowHintDelaySec = 7.0;

// Where the square piece may be cut from the crop. Design note: the background is drawn at 1.05 times
// the screen, so e texture pixels make one screen pixel; the cut keeps 2.5 % of the screen plus 100·s
// texture pixels clear of every edge, and ⌊H/5⌋ + A/2 more at the top, where the piece glides in.
// Those last two are screen pixels taken from texture pixels, as the game always has; on a picture
// smaller than the screen the ranges can come out empty or reach outside the crop, so both are held
// inside the crop ([0, crop − cut]) and an empty range shrinks to its lower end.
struct AdventurePieceLayout {
  float e = 0;        // texture pixels per screen pixel of the background
  float side = 0;     // A = B = H/7, screen pixels
  float cutSide = 0;  // A·e, texture pixels
  PlaceRange cutX, cutY;  // lower left corner of the cut, texture pixels from the crop's lower left
};
AdventurePieceLayout adventurePieceLayout(int screenW, int screenH, float canvasScale, float cropW, float cropH);

// The centre of the cut as it lies on the enlarged background, screen pixels (z = 0).
Vec3 adventureTruePosition(float cutX, float cutY, const AdventurePieceLayout& layout, int screenW, int screenH);

// The glide in: from above the top edge to just under it, screen pixels.
Vec3 glideStart(int screenW, int screenH);
Vec3 glideEnd(int screenW, int screenH);

// Half the classic square: T = s·W·0.05 pixels on each axis (judged by isWithinTolerance).
float adventureTolerance(float canvasScale, int screenW);

// The arrow's angle in degrees from the piece (px, py) towards the target (tx, ty).
float arrowAngleDeg(float px, float py, float tx, float ty);
// The piece grows more transparent as it nears its place: 0.5 + 0.4·d within one world unit, else 0.9.
float nearnessOpacity(float worldDistance);

// What follows a solved level. frontier is "currentAdventureLevel", played is the level just solved.
enum class AfterLevel { UnlockPro, ReplayNext, NextLevel, WaitForDownload, PathFinished };
struct AfterLevelDecision {
  AfterLevel what = AfterLevel::PathFinished;
  int proLevel = 0;   // UnlockPro: the pro level k that the unlock opens
  int nextLevel = 0;  // ReplayNext, NextLevel: the level to show next
  bool operator==(const AfterLevelDecision&) const = default;
};
AfterLevelDecision decideAfterLevel(int frontier, int played, int lastDownloaded, int unlockedInZen);

// What follows the pro-unlocked window once it is closed.
enum class AfterUnlock { BackToMenu, NextLevel, WaitForDownload, PathFinished };
AfterUnlock decideAfterProUnlock(int proLevel, int frontier, int lastDownloaded);

// A rectangle from the texture's origin with the aspect ratio r = height / width of where it is
// shown: the full height when r > texture height / width, else the full width.
Rect originCropToAspect(float textureW, float textureH, float aspect);

// One cell of the level map.
struct LevelMapCell {
  int level = 0;
  bool locked = false;    // beyond the frontier
  bool frontier = false;  // tinted gold
  bool operator==(const LevelMapCell&) const = default;
};
// Levels 1 … lastDownloaded (at most the path's end) whose thumbnail is there; a level without one
// leaves a gap in the numbering, not an empty cell.
std::vector<LevelMapCell> levelMapCells(int frontier, int lastDownloaded, const std::function<bool(int)>& hasThumbnail);
// One cell by itself, for a build that goes level by level.
LevelMapCell levelMapCell(int level, int frontier);

std::string toCapitals(const std::string& text);

}  // namespace qm

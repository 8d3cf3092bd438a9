// The board's pure arithmetic: layout rectangles, the success square, score, coin prize, number and time texts.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/math.h"

namespace qm {

// The part of the picture shown as the background, in texture pixels from the picture's lower left.
struct BackgroundWindow {
  float marginX = 0, marginY = 0, width = 0, height = 0;
  bool fullHeight = false;
};

// Which side of the picture the window spans; the free margin is drawn by the caller from the range
// [0, freeMargin].
struct WindowShape {
  float width = 0, height = 0, freeMargin = 0;
  bool fullHeight = false;
};
// A window with the screen's proportions: the picture's full height when the screen is relatively
// taller than the picture, else its full width.
WindowShape backgroundWindowShape(int screenW, int screenH, float textureW, float textureH);
BackgroundWindow placeWindow(const WindowShape& shape, float margin);
// The scale a w × h picture is drawn at when its window covers coverW × coverH screen pixels:
// what a copy of it made ahead is scaled to.
float windowDrawScale(float coverW, float coverH, int w, int h);

// The piece is a square of H/6 screen pixels whatever the shape; in canvas units.
float pieceSideCanvasUnits(int screenH, float canvasScale);
// The background is 10 % larger than the screen each way (it overhangs every edge by 5 %).
Vec2 backgroundSizeCanvasUnits(int screenW, int screenH, float canvasScale);

struct PlaceRange {
  float lo = 0, hi = 0;
  bool operator==(const PlaceRange&) const = default;
};

// Where the piece may be cut from the window and where it may first be shown. Design note: the cut
// keeps 100·s texture pixels clear of the on-screen part of the window on every side and ⌊H/5⌋ more
// at the top, so the true place is never under the heads-up bar or at an edge the finger cannot reach.
struct PieceLayout {
  float d = 0;             // texture pixels per screen pixel on the background
  float cutSide = 0;       // texture pixels
  PlaceRange cutX, cutY;        // lower left corner of the cut, from the window's lower left
  PlaceRange startX, startY;    // screen pixels
  // The margins are texture pixels, sized for pictures at least as large as the screen. A smaller
  // picture cannot keep them (its cut range would be empty and the true place off the screen), so
  // there the same margins are measured in screen pixels instead.
  bool marginsOnScreen = false;
};
// maskW/maskH: the piece mask's size in canvas units; backW/backH: the piece backing's.
PieceLayout pieceLayout(int screenW, int screenH, float canvasScale, float windowW, float windowH, float maskW,
                        float maskH, float backW, float backH);
// The centre of the cut as it lies on the enlarged background, screen pixels.
Vec3 truePlaceOf(float cutX, float cutY, const PieceLayout& layout, int screenW, int screenH, float canvasScale,
                 float maskW, float maskH);
// A start place this close to the true place on both axes is drawn again. The comparison uses the
// mask's size in canvas units against screen-pixel distances, as the game always has.
bool startTooClose(Vec3 start, Vec3 truePlace, float maskW, float maskH);

// Success is a square of canvasScale·W·0.1 pixels around the true place, not a circle.
float successTolerance(float canvasScale, int screenW);
bool isWithinTolerance(Vec3 drop, Vec3 truePlace, float tolerance);

// ceil(factor · (1/t) · 10000) in single precision.
float levelScore(float factor, float timerSec);
// Scores are whole numbers; they print without a decimal point.
std::string scoreText(float score);
// The coin prize: a cubic falling with time, floored at factor·10.
int coinsPrize(float factor, float timerSec);
// The legendary threshold for the next unlock.
int presentNeededScore(int legendaryCount);
// A tie is no record; the first solve (nothing stored) always is.
bool isNewRecord(int stored, int score);

// Numbers of more than four digits in groups of three separated by single spaces.
std::string FormatTotalScore(int64_t n);
// The stopwatch text "SS'mmm": the seconds part and the milliseconds part, two digits at least.
std::string stopwatchText(float timerSec);
// Elapsed time as HH:MM:SS; whole days are not shown.
std::string elapsedText(float seconds);

// Smooth-damp: the critically damped step toward target; never overshoots.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTimeSec, float dtSec);

// The play-time tracker's date and time text: local time "YYYY-MM-DD HH:MM:SS", written and read here only.
std::string formatTrackerDateTime(std::time_t t);
std::optional<std::time_t> parseTrackerDateTime(const std::string& text);

// Hints shared by the modes that point at the true place.
// Direction from (px, py) towards (tx, ty) in degrees, counter-clockwise from the x axis, in [0, 360].
float directionAngleDeg(float px, float py, float tx, float ty);
// The waiting piece grows more see-through as it nears its place: 0.5 + 0.4·d within one world unit, else 0.9.
float nearnessOpacity(float worldDistance);

}  // namespace qm

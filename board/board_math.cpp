// The board's pure arithmetic; every controller that lays out, judges or scores a level calls these.
#include "board/board_math.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/clock.h"

namespace qm {

// Pure functions that turn screen, picture and timer values into layout, hit tests, scores, prizes
// and display texts. For a level, backgroundWindowShape fits a window to the screen, placeWindow
// fixes it at a margin, pieceLayout gives the ranges for cut and start, and truePlaceOf turns a
// chosen cut into the screen point that startTooClose and isWithinTolerance compare against.
// Nothing is stored between calls; smoothDamp keeps its motion in the caller's velocity.
// Randomness also stays outside: the functions return ranges and take the drawn values back.
WindowShape backgroundWindowShape(int screenW, int screenH, float textureW, float textureH) {
  WindowShape s;
  float screenRatio = static_cast<float>(screenH) / static_cast<float>(screenW);
  // A 1080 × 1920 screen has ratio 1.78, so a 2048 × 2048 picture keeps its full height, is cut to
  // 1152 wide and leaves 896 pixels of free margin in x.
  if (screenRatio > textureH / textureW) {
    s.height = textureH;
    s.width = textureH / screenRatio;
    s.freeMargin = textureW - s.width;
    s.fullHeight = true;
  } else {
    s.width = textureW;
    s.height = screenRatio * textureW;
    s.freeMargin = textureH - s.height;
    s.fullHeight = false;
  }
  return s;
}

BackgroundWindow placeWindow(const WindowShape& shape, float margin) {
  BackgroundWindow w;
  w.width = shape.width;
  w.height = shape.height;
  w.fullHeight = shape.fullHeight;
  if (shape.fullHeight)
    w.marginX = margin;
  else
    w.marginY = margin;
  return w;
}

float pieceSideCanvasUnits(int screenH, float canvasScale) { return static_cast<float>(screenH) / 6.f / canvasScale; }

float windowDrawScale(float coverW, float coverH, int w, int h) {
  if (w <= 0 || h <= 0) return 1;
  // The larger ratio makes both sides cover: 540 × 480 over 1080 × 1920 needs 2 and 4, so it is
  // drawn at 4 and overflows in width.
  return std::max(coverW / static_cast<float>(w), coverH / static_cast<float>(h));
}

Vec2 backgroundSizeCanvasUnits(int screenW, int screenH, float canvasScale) {
  float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
  return {(w + 0.1f * w) / canvasScale, (h + 0.1f * h) / canvasScale};
}

PieceLayout pieceLayout(int screenW, int screenH, float s, float windowW, float windowH, float maskW, float maskH,
                        float backW, float backH) {
  float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  PieceLayout l;
  // The window is stretched over 1.1 screen heights, so a window 2112 high on a 1920 screen gives
  // d = 1.
  l.d = windowH / (H + 0.1f * H);
  l.cutSide = l.d * s * maskW;
  auto cutRanges = [&](float unit) {
    // The first term is the 5 % overhang hidden beyond the screen edge, in texture pixels; only
    // the second scales with unit.
    float mX = l.d * (0.1f * W) * 0.5f + 100 * s * unit;
    l.cutX = {mX, windowW - l.d * (s * maskW) - mX};
    float mY = l.d * (0.1f * H) * 0.5f + 100 * s * unit;
    l.cutY = {mY, windowH - l.d * (s * maskH) - static_cast<float>(screenH / 5) * unit - mY};
  };
  cutRanges(1);
  // An inverted range on either axis redoes both, so x and y share one unit. With H = 1920, s = 1,
  // a mask of 320 and windowH = 528, d is 0.25 and cutY runs from 124 to -60; in screen units it
  // becomes 49 to 303.
  if (l.cutX.lo > l.cutX.hi || l.cutY.lo > l.cutY.hi) {
    l.marginsOnScreen = true;
    cutRanges(l.d);
  }
  float sX = static_cast<float>(screenW / 10) + s * backW * 0.5f;
  l.startX = {sX, W - sX};
  float sY = s * backH;
  l.startY = {sY, H - sY};
  return l;
}

// Undoes the background's enlargement: dividing by d gives pixels on the background, 5 % of the
// screen comes off for the overhang, and half the mask moves from corner to centre. With d = 1, W
// = 1080 and s · maskW = 320, cutX 154 lands at x = 260.
Vec3 truePlaceOf(float cutX, float cutY, const PieceLayout& l, int screenW, int screenH, float s, float maskW,
                 float maskH) {
  float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  return {cutX / l.d - 0.05f * W + s * maskW * 0.5f, cutY / l.d - 0.05f * H + s * maskH * 0.5f, 0};
}

bool startTooClose(Vec3 start, Vec3 truePlace, float maskW, float maskH) {
  return std::fabs(start.x - truePlace.x) <= maskW && std::fabs(start.y - truePlace.y) <= maskH;
}

float successTolerance(float canvasScale, int screenW) { return canvasScale * static_cast<float>(screenW) * 0.1f; }

bool isWithinTolerance(Vec3 drop, Vec3 truePlace, float tolerance) {
  return std::fabs(drop.x - truePlace.x) <= tolerance && std::fabs(drop.y - truePlace.y) <= tolerance;
}

// A zero timer gives infinity for a positive factor, which scoreText caps. Rounding is upward:
// factor 1 and 3 s give 3333.33, so 3334.
float levelScore(float factor, float timerSec) {
  float inverse = 1.f / timerSec;
  float raw = factor * (inverse * 10000.f);
  return std::ceil(raw);
}

std::string scoreText(float score) {
  // A level solved in no measurable time would score without bound; the text stays a whole number.
  if (std::isnan(score) || score <= 0) return "0";
  // As a float the int maximum rounds up to 2147483648, so whatever passes this test fits the cast
  // below; infinity is caught here too.
  if (score >= static_cast<float>(std::numeric_limits<int>::max())) return std::to_string(std::numeric_limits<int>::max());
  return std::to_string(static_cast<long long>(score));
}

// With factor 1 the cubic gives 169 at 0 s and 29 at 5 s; at 10 s it is already -7, so the floor
// of 10 applies.
int coinsPrize(float factor, float t) {
  float p = std::ceil(-0.5159f * t * t * t + 9.8413f * t * t - 64.4f * t + 168.6f);
  float scaled = std::trunc(factor * p);
  float floor10 = factor * 10.f;
  // A NaN time makes this comparison false and yields the floor; the finite check then stops an
  // infinite or NaN prize from reaching the int cast.
  float prize = scaled > floor10 ? scaled : floor10;
  if (!std::isfinite(prize)) return 0;
  return static_cast<int>(prize);
}

int presentNeededScore(int legendaryCount) {
  static constexpr int kScores[5] = {10000, 25000, 50000, 75000, 100000};
  if (legendaryCount >= 0 && legendaryCount < 5) return kScores[legendaryCount];
  return 100000;
}

bool isNewRecord(int stored, int score) { return stored == 0 || stored < score; }

std::string FormatTotalScore(int64_t n) {
  std::string rest = std::to_string(n);
  bool grouped = rest.size() > 4;
  std::string suffix;
  // Groups are taken from the right and put in front of suffix. Four digits pass through here too
  // but get no space: 1234 stays 1234, while 12345 becomes 12 345.
  while (rest.size() > 3) {
    std::string last = rest.substr(rest.size() - 3);
    rest.erase(rest.size() - 3);
    suffix = (grouped ? " " : "") + last + suffix;
  }
  return rest + suffix;
}

std::string stopwatchText(float timerSec) {
  // Written as a negation so that NaN also becomes zero.
  if (!(timerSec > 0)) timerSec = 0;
  // Rounding happens once, before the split, so the milliseconds can't reach 1000: 1.9996 s
  // becomes 2000 ms and reads 02'000.
  long long ms = std::llround(static_cast<double>(timerSec) * 1000.0);
  int seconds = static_cast<int>((ms / 1000) % 60);
  int millis = static_cast<int>(ms % 1000);
  char buf[32];
  // Three digits always: with two, 3.05 s would read as 03'50, like three and a half seconds.
  std::snprintf(buf, sizeof buf, "%02d'%03d", seconds, millis);
  return buf;
}

std::string elapsedText(float seconds) {
  long long total = static_cast<long long>(seconds);
  int h = static_cast<int>((total / 3600) % 24), m = static_cast<int>((total / 60) % 60), sec = static_cast<int>(total % 60);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, sec);
  return buf;
}

// The caller must keep velocity between frames and pass it back, and smoothTimeSec must not be
// zero. From rest at 0 towards 1 with 0.2 s and dt 0.02, k is about 0.819, the step reaches about
// 0.017 and velocity becomes about 1.64.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTimeSec, float dt) {
  float omega = 2.f / smoothTimeSec;
  float x = omega * dt;
  float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 tmp = (velocity + change * omega) * dt;
  velocity = (velocity - tmp * omega) * k;
  Vec3 out = target + (change + tmp) * k;
  Vec3 toTarget = target - current, past = out - target;
  // A positive dot product means the step went past the target, so it lands there exactly and
  // drops its speed; otherwise the leftover velocity would carry it on next frame.
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
    out = target;
    velocity = {};
  }
  return out;
}

std::string formatTrackerDateTime(std::time_t t) { return formatSystemTime(t, "%Y-%m-%d %H:%M:%S", false); }

std::optional<std::time_t> parseTrackerDateTime(const std::string& text) {
  std::tm tm{};
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: a clean string fills six fields, while one more character,
  // even a space, makes seven and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

float directionAngleDeg(float px, float py, float tx, float ty) {
  constexpr float kDeg = 57.29577951308232f;
  // The acute angle from the x axis, 0 to 90; the signs of the differences then choose the
  // quadrant. From (0, 0), the target (-1, -1) gives 45 + 180 = 225 and (1, -1) gives 360 - 45 =
  // 315.
  const float b = std::atan2(std::fabs(py - ty), std::fabs(px - tx)) * kDeg;
  if (py > ty && px > tx) return b + 180;
  if (py > ty) return 360 - b;
  if (px > tx) return 180 - b;
  return b;
}

float nearnessOpacity(float d) { return d <= 1 ? 0.5f + 0.4f * d : 0.9f; }

}  // namespace qm

// The pro mode's pure arithmetic.
#include "pro/pro_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"

namespace qm {

// The divisor depends on the turn alone, so the side follows the screen height. With the option
// off the turn is ignored.
float proPieceScaleFactor(int turn, bool sizeEnabled) {
  const float initial = 6;
  if (!sizeEnabled) return initial;
  // Each turn adds half a step: turn 4 gives 6 + 2 = 8. The cap of 12 is reached at turn 12, so
  // turns 1 to 10 never meet it.
  return std::min(initial + 0.5f * static_cast<float>(turn), 12.f);
}

float proPieceSidePx(int screenH, int turn, bool sizeEnabled) {
  return static_cast<float>(screenH) / proPieceScaleFactor(turn, sizeEnabled);
}

Crop cropToAspect(float aspect, float textureW, float textureH) {
  Crop c;
  if (textureW <= 0 || textureH <= 0 || aspect <= 0) return c;
  // A 1000 × 500 texture has the ratio 0.5. Aspect 1 is taller, so the crop is 500 × 500 at full
  // height; aspect 0.25 gives 1000 × 250 at full width.
  if (aspect > textureH / textureW) {
    c.width = textureH / aspect;
    c.height = textureH;
    c.fullHeight = true;
  } else {
    c.width = textureW;
    c.height = aspect * textureW;
  }
  return c;
}

ProCutLayout proCutLayout(int screenW, int screenH, float cs, float imageW, float imageH, float pieceW, float pieceH) {
  float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  ProCutLayout l;
  // The background counts as 5 % taller than the screen: with H = 2000 and a picture 2100 high, e
  // is 1.
  l.e = imageH / (H + 0.05f * H);
  l.pw = cs * pieceW;
  l.ph = cs * pieceH;
  float marginX = l.e * 0.05f * W * 0.5f + 100 * cs;
  // Half of the 5 % overhang, turned into texture pixels, plus a fixed border. The upper end also
  // gives up the piece's width, because the range holds its lower left corner.
  l.x = {marginX, imageW - l.pw * l.e - marginX};
  float marginY = l.e * 0.03f * H * 0.5f + 100 * cs;
  l.y = {marginY, imageH - l.ph * l.e - static_cast<float>(screenH / 6) - l.pw * 0.5f - marginY};
  if (l.x.hi < l.x.lo) {
    // The max keeps hi from falling below lo: a piece wider than the picture leaves 0 as the one
    // possible place.
    l.x = {0, std::max(0.f, imageW - l.pw * l.e)};
    l.fitted = true;
  }
  if (l.y.hi < l.y.lo) {
    l.y = {0, std::max(0.f, imageH - l.ph * l.e)};
    l.fitted = true;
  }
  return l;
}

Vec3 proTruePosition(float pieceX, float pieceY, const ProCutLayout& l, int screenW, int screenH) {
  float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  if (l.e <= 0) return {};
  // Undoes the cut's scale, takes off the overhang of 2.5 % per side and moves from corner to
  // centre. With W = 1000, e = 1 and pw = 200, pieceX 300 gives 300 − 25 + 100 = 375.
  return {pieceX / l.e - 0.025f * W + l.pw / 2, pieceY / l.e - 0.025f * H + l.ph / 2, 0};
}

Rect expandedCut(float currentPieceX, float currentPieceY, float a, float b, float e, float cs) {
  Rect r;
  r.w = e * cs * 1.2f * a;
  r.h = e * cs * 1.2f * b;
  // For e = cs = 1, a = 100 and a corner at 50, the width is 120 and x is 50 + 50 − 60 = 40, so 10
  // pixels are added on either side.
  r.x = currentPieceX + cs * a * e * 0.5f - r.w * 0.5f;
  r.y = currentPieceY + cs * b * e * 0.5f - r.h * 0.5f;
  return r;
}

float GetAngle(Vec3 p, Vec3 t) {
  // The absolute differences give an angle from 0 to 90, which the tests below move to its
  // quadrant. From (0, 0) to (1, −1) it is 45, then 360 − 45 = 315. Equal points give 0.
  float b = std::atan2(std::fabs(p.y - t.y), std::fabs(p.x - t.x)) * 57.29578f;
  if (p.y > t.y && p.x > t.x) return b + 180;
  if (p.y > t.y) return 360 - b;
  if (p.x > t.x) return 180 - b;
  return b;
}

float pieceNearnessOpacity(float d) { return d <= 1 ? 0.5f + 0.4f * d : 0.9f; }

int turnPoints(float passedSec) {
  // The penalty grows with the square of the time: 2 s cost 100 points and leave 1400.
  float penalty = std::min(passedSec * passedSec * 25.f, 1000.f);
  return 1500 - static_cast<int>(std::trunc(penalty));
}

int levelStars(float t, bool completed) {
  if (!completed) return 0;
  if (t < 30) return 3;
  if (t < 45) return 2;
  if (t <= 60) return 1;
  return 0;
}

int shownStars(float t) {
  // Capped at 30, so a level finished faster lights no more than one finished in 30 s. At 40 s
  // there are 20 left, which gives 2 stars.
  float timeLeft = std::min(30.f, 60.f - t);
  if (timeLeft >= 30) return 3;
  if (timeLeft >= 15) return 2;
  if (timeLeft > 0) return 1;
  return 0;
}

LevelEndResult levelEnd(const LevelEndInput& in) {
  LevelEndResult r;
  // An unfinished level stopped during its current turn, whose piece was not placed.
  r.turnsShown = in.completed ? in.turn : in.turn - 1;
  r.best = in.storedBest;
  if (in.score > in.storedBest) {
    r.best = in.score;
    r.storeBest = true;
  }
  r.coins = in.score / 10;
  r.stars = levelStars(in.totalTimeSec, in.completed);
  // Only an improvement is stored, and the counter below depends on it, so repeating a three-star
  // level does not raise the counter again.
  r.storeStars = in.completed && r.stars > in.storedStars;
  r.raiseCompletedLevels = r.storeStars && r.stars == 3;
  return r;
}

int sanitizeResumeTurn(int storedTurn) { return storedTurn >= 1 && storedTurn <= kProTurns ? storedTurn : 1; }

Rect bonusSpawnArea(int W, int H) {
  // Whole-number divisions: 1080 × 1920 gives x from 108 to 972 and y from 240 to 1280.
  float x0 = static_cast<float>(W / 10), x1 = static_cast<float>(W - W / 10);
  float y0 = static_cast<float>(H / 8), y1 = static_cast<float>(H - H / 3);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<BonusSpawn> rollBonusSpawn(Random& random, int W, int H) {
  if (!(random.range(0, 1) < 0.5f)) return std::nullopt;
  Rect area = bonusSpawnArea(W, H);
  BonusSpawn s;
  s.x = random.range(area.x, area.x + area.w);
  s.y = random.range(area.y, area.y + area.h);
  // The index relies on rangeInt leaving out its upper bound, as kBonusKinds has three entries; by
  // the same rule the value is 1 to 3.
  s.kind = kBonusKinds[random.rangeInt(0, 3)];
  s.value = random.rangeInt(1, 4);
  return s;
}

std::string stockTitleOf(const std::string& kind) {
  if (kind == "extend") return "resize";
  if (kind == "radar") return "compass";
  return kind;
}

std::string kindOfStockTitle(const std::string& title) {
  if (title == "resize") return "extend";
  if (title == "compass") return "radar";
  return title;
}

StockPress stockPress(bool bonusTaken, int storedCount) {
  // Tested before the count, so after a use even an empty stock does not refill.
  if (bonusTaken) return StockPress::Ignored;
  return storedCount <= 0 ? StockPress::Refill : StockPress::Use;
}

OptionToggle toggleOption(bool self, bool other) {
  if (!self) return {true, false};
  if (other) return {false, false};
  return {true, true};
}

CellLock cellLock(int index, int C) {
  // With C = 4, cells 0 to 4 are open, 5 is next to unlock and 6 onwards are padlocked.
  if (C >= index) return CellLock::Open;
  return index - C == 1 ? CellLock::NextToUnlock : CellLock::Padlocked;
}

ResultsButtons resultsButtons(int starsCount, const ProgressCounters& c) {
  ResultsButtons b;
  bool hasNext = c.N >= c.pos + 1;
  bool beforeLastGift = c.N < c.R;
  if (starsCount == 3) {
    b.perfectHeader = true;
    b.getThreeStars = b.littleMenu = b.replay = b.adUnlock = false;
    b.menu = true;
    b.next = hasNext && beforeLastGift;
    b.hint = !b.next && beforeLastGift;
    return b;
  }
  b.getThreeStars = true;
  b.replay = true;
  b.next = b.menu = false;
  if (hasNext) {
    // With N = 6, C = 3 and R = 35, pos 4 offers the advert, pos 3 offers next and pos 5 neither.
    if (beforeLastGift && c.pos == c.C + 1) {
      b.adUnlock = true;
    } else {
      b.adUnlock = false;
      b.next = c.pos <= c.C;
    }
  } else {
    b.adUnlock = false;
    b.hint = beforeLastGift;
  }
  return b;
}

std::string unlockHintText(int Z) {
  return "FINISH <b>LEVEL " + std::to_string(Z * 10 + 10) + "</b> IN <b>ZEN</b> MODE\nTO UNLOCK NEW <b>PRO</b> LEVEL";
}

CrossButtons crossButtons(const ProgressCounters& c) {
  CrossButtons b;
  bool hasNext = c.N >= c.pos + 1;
  // The same split as the branch below three stars in resultsButtons; change both together.
  if (c.pos == c.C + 1 && c.N < c.R && hasNext) {
    b.unlockForAd = true;
  } else {
    b.next = c.pos < c.C + 1 && hasNext;
  }
  return b;
}

}  // namespace qm

// The pro mode's pure arithmetic: piece size and cut, turn points, stars, level end, bonus spawn,
// stock and option rules, the results and cross window buttons.
#pragma once
#include <optional>
#include <string>

#include "platform/math.h"

namespace qm {

class Random;

inline constexpr int kProTurns = 10;

// --- The piece -------------------------------------------------------------------------------

// H ÷ factor is the piece side in screen pixels. With the size option the piece shrinks from
// H/6.5 in turn 1 to H/11 in turn 10; without it every turn is H/6.
float proPieceScaleFactor(int turn, bool sizeEnabled);
float proPieceSidePx(int screenH, int turn, bool sizeEnabled);

// The part of the picture shown, starting at its lower left corner: the full height when the
// target is relatively taller than the picture, else the full width. aspect = target height ÷ width.
struct Crop {
  float width = 0, height = 0;
  bool fullHeight = false;
};
Crop cropToAspect(float aspect, float textureW, float textureH);

struct CutRange {
  float lo = 0, hi = 0;
};
// Where the lower left corner of this turn's cut may lie, in texture pixels, and the numbers the
// true place needs. Design note: the margins mix texture and screen pixels (the top strip where the
// piece waits is subtracted in screen pixels), which only works for pictures about as large as the
// screen; for a smaller picture a range comes out empty, and then the cut may lie anywhere inside
// the picture rather than outside it.
struct ProCutLayout {
  float e = 0;       // texture pixels per screen pixel of the background
  float pw = 0, ph = 0;  // the piece in screen pixels
  CutRange x, y;
  bool fitted = false;  // a range was empty and was replaced by the whole picture
};
ProCutLayout proCutLayout(int screenW, int screenH, float canvasScale, float imageW, float imageH, float pieceW,
                          float pieceH);
// The centre of the hole on the screen, in screen pixels.
Vec3 proTruePosition(float pieceX, float pieceY, const ProCutLayout& l, int screenW, int screenH);
// The enlarged cut of the size bonus: 1.2 times the piece, grown around the centre of the cut.
Rect expandedCut(float currentPieceX, float currentPieceY, float pieceW, float pieceH, float e, float canvasScale);

// Direction from p to t in degrees, counter-clockwise from the x axis, in [0, 360].
float GetAngle(Vec3 p, Vec3 t);

// Opacity of the waiting piece: more see-through as it nears its place (0.5 exactly on it).
float pieceNearnessOpacity(float distanceWorld);

// --- Points, stars, level end ----------------------------------------------------------------

// 1500 for a piece placed at once, 500 from about 6.32 s on.
int turnPoints(float passedSec);

// Stars a level stores: 3 under 30 s, 2 under 45 s, 1 up to 60 s. A level that was not completed
// (countdown run out, or given up) earns none: the countdown's float sum may stop a hair under 60,
// and a level given up after a few seconds must not count as a perfect one.
int levelStars(float totalTimeSec, bool completed);
// Stars the results window lights along its slider: 3 up to 30 s, 2 up to 45 s, 1 below 60 s.
int shownStars(float totalTimeSec);

struct LevelEndInput {
  int score = 0;
  int turn = 1;  // currentImagesSolvesNumber
  bool completed = false;
  float totalTimeSec = 0;
  int storedBest = 0;
  int storedStars = 0;
};
struct LevelEndResult {
  int turnsShown = 0;  // pieces placed
  int best = 0;
  bool storeBest = false;
  int coins = 0;
  int stars = 0;
  bool storeStars = false;
  bool raiseCompletedLevels = false;  // the first three-star result of this level
};
LevelEndResult levelEnd(const LevelEndInput& in);

// A stored resume turn outside 1 … 10 cannot be played (a level past its tenth turn would never
// end by placement); it starts from turn 1.
int sanitizeResumeTurn(int storedTurn);

// --- Bonuses ---------------------------------------------------------------------------------

inline constexpr const char* kBonusKinds[3] = {"freeze", "extend", "radar"};

struct BonusSpawn {
  float x = 0, y = 0;  // screen pixels
  std::string kind;
  int value = 1;
};
// About every other call spawns one: x in [W div 10, W − W div 10], y in [H div 8, H − H div 3].
std::optional<BonusSpawn> rollBonusSpawn(Random& random, int screenW, int screenH);
Rect bonusSpawnArea(int screenW, int screenH);

// The stock button's title for a collectable kind and back ("extend" ↔ "resize", "radar" ↔ "compass").
std::string stockTitleOf(const std::string& kind);
std::string kindOfStockTitle(const std::string& title);

enum class StockPress { Ignored, Refill, Use };
// One stock use per opening of the screen; an empty stock refills to 3 and uses nothing.
StockPress stockPress(bool bonusTaken, int storedCount);
inline constexpr int kStockRefill = 3;

// --- Options panel ---------------------------------------------------------------------------

struct OptionToggle {
  bool value = true;
  bool refused = false;
};
// Switching an option off is refused while the other one is off too: one always stays on.
OptionToggle toggleOption(bool self, bool other);

// --- Level selection -------------------------------------------------------------------------

enum class CellLock { Open, NextToUnlock, Padlocked };
// Cell j (0-based) is open when j ≤ C; the first closed one shows the "next to unlock" label.
CellLock cellLock(int index, int completedLevels);

// --- Results and cross windows ---------------------------------------------------------------

struct ProgressCounters {
  int N = 0;    // "unlockedHardcoreLevelsNumber"
  int Z = 0;    // "hardcoreUnlockedInZenNumber"
  int C = 0;    // "completedLevelsCount"
  int R = 35;   // "rewardsReceived" + 35
  int pos = 0;  // imageNumberInList
};

struct ResultsButtons {
  bool perfectHeader = false;
  bool getThreeStars = false;
  bool littleMenu = true;
  bool replay = false;
  bool menu = false;
  bool next = false;
  bool adUnlock = false;
  bool hint = false;
};
ResultsButtons resultsButtons(int starsCount, const ProgressCounters& c);
std::string unlockHintText(int Z);

struct CrossButtons {
  bool unlockForAd = false;
  bool next = false;
};
// Next is offered only when the list holds a level after this one, as in the results window.
CrossButtons crossButtons(const ProgressCounters& c);

}  // namespace qm

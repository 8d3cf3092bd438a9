// Classic progress rules.
#include "board/progress_rules.h"

#include <algorithm>


namespace qm {

int legendaryThreshold(int legendaryCount) {
  // A negative count also falls through to 100000, so a damaged stored value cannot index outside
  // the table.
  if (legendaryCount >= 0 && legendaryCount < static_cast<int>(kLegendaryScoresToUnlock.size()))
    return kLegendaryScoresToUnlock[static_cast<size_t>(legendaryCount)];
  return 100000;
}

LegendaryStep legendaryStep(int progress, int levelScore, int legendaryCount) {
  // Sums in 64 bits: a stored progress near the top of int must not wrap into a negative bar.
  long long p = static_cast<long long>(progress) + std::max(0, levelScore);
  const int need = legendaryThreshold(legendaryCount);
  // Meeting the threshold exactly counts: 9800 plus 500 with nothing unlocked is 10300, which
  // passes 10000 and leaves 300.
  bool reached = p >= need;
  if (reached) p -= need;
  return {static_cast<int>(std::min<long long>(p, 2'000'000'000)), reached};
}

ShapeStep shapeStep(int progress, int offeredShapes, int totalShapes) {
  if (offeredShapes >= totalShapes) return {progress, false, false};
  // The finished level is counted before the test, so 19 becomes 20, unlocks a shape and leaves 0.
  int b = std::max(0, progress) + 1;
  bool unlock = b >= kLevelsPerShape;
  if (unlock) b -= kLevelsPerShape;
  return {b, unlock, true};
}

int offeredShapeCount(int availableMasksNumber, int unlockedMasksNumber, int totalShapes) {
  long long n = static_cast<long long>(std::max(1, availableMasksNumber)) + std::max(0, unlockedMasksNumber);
  // The lower bound drops to 0 when there are no shapes, because clamp needs its bounds in order.
  return static_cast<int>(std::clamp<long long>(n, std::min(1, totalShapes), totalShapes));
}

}  // namespace qm

// The arithmetic of classic progress: legendary thresholds, the shape progress every 20 levels,
// and how many shapes are offered. Pure: the controllers store.
#pragma once
#include <array>

namespace qm {

inline constexpr std::array<int, 5> kLegendaryScoresToUnlock{10000, 25000, 50000, 75000, 100000};
inline constexpr int kLevelsPerShape = 20;

// The score the next legendary picture needs: the table by unlocked count, 100000 past its end.
int legendaryThreshold(int legendaryCount);

// One solved level's effect on the legendary progress. The threshold is paid once per level
// whatever is left over, and also when there is no picture left to unlock (the progress wraps).
struct LegendaryStep {
  int progress;
  bool reachedThreshold;
};
LegendaryStep legendaryStep(int progress, int levelScore, int legendaryCount);

// One well-done level's effect on the shape progress: at 20 a shape unlocks and the count starts
// again; with every shape offered nothing moves.
struct ShapeStep {
  int progress;
  bool unlocksShape;
  bool moved;
};
ShapeStep shapeStep(int progress, int offeredShapes, int totalShapes);

// Shapes the grids offer: the first shape, one per classic unlock beyond it ("availableMasksNumber",
// stored default 1) and one per star-track unlock ("unlockedMasksNumber"), at most all of them.
int offeredShapeCount(int availableMasksNumber, int unlockedMasksNumber, int totalShapes);

}  // namespace qm

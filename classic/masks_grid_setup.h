// The shape grid: one cell per offered shape, rebuilt each time the grid is shown.
#pragma once
#include <vector>

#include "platform/component.h"
#include "state/global_state.h"

namespace qm {

class Element;
class Prefs;

class MasksGridSetup : public Component {
 public:
  const char* className() const override { return "MasksGridSetup"; }
  Json inspect() const override;

  // Removes the old cells and lays out new ones in rows; the shapes are set one frame later.
  void UpdateMasksGrid();
  // The height the rows laid out last take, centred in the grid's box.
  float usedHeight() const { return usedHeight_; }

  Element* cellTemplate = nullptr;
  MaskList masksArray;
  MaskList filteredMasksArray;
  std::vector<Element*> imagesObjectsArray;
  Element* chosenFactorText = nullptr;
  int columns = 4;
  float cellSize = 200, gap = 28;

 private:
  Sequence setCellsNextFrame();
  float usedHeight_ = 0;
};

// The shapes the grids offer, in collection order.
MaskList offeredShapes(const Prefs& prefs);

}  // namespace qm

// The owned packs in the pack selection window: the three fixed cells (the starter pack, the
// legendary pictures, the packaged pictures) and one cell per downloaded pack of the catalogue.
#pragma once
#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;

class PurchasedPacksGridSetup : public Component {
 public:
  static constexpr const char* kFixedCells[] = {"Basic Pack", "LegendaryPanel", "JPG PACK"};

  const char* className() const override { return "PurchasedPacksGridSetup"; }
  Json inspect() const override;
  void onEnable() override { Refresh(); }
  void update() override;
  // Builds the downloaded packs' cells again.
  void Refresh();

  Element* purchasedPackPrefab = nullptr;
  Element* BasicAddedBackground = nullptr;
  Element* BasicRandomImage = nullptr;
  Vec2 cellSize{476, 440};
  float gap = 32;
  int columns = 2;

 private:
  uint64_t shownMyPictures_ = 0;  // the "My pictures" lists the cells were built from
};

}  // namespace qm

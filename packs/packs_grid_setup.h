// The pack catalogue: one cell per listed pack that is not on the device yet, built each time the
// pack selection window opens once the piece shapes are loaded.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;

class PacksGridSetup : public Component {
 public:
  const char* className() const override { return "PacksGridSetup"; }
  Json inspect() const override;
  void onEnable() override;
  void update() override;
  // "or choose" shows while the catalogue lists a pack that is not on the device, hidden ones too.
  void ShowOrChooseLabel();

  Element* packPrefab = nullptr;
  Element* PurchasePackWindow = nullptr;
  Element* PurchaseProcessScreen = nullptr;
  Element* orChooseLabel = nullptr;
  Element* newPacksLabel = nullptr;
  Vec2 cellSize{984, 380};
  float gap = 32;

 private:
  Sequence buildWhenLoaded();
  void build();
};

}  // namespace qm

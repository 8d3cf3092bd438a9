// A grid with one cell per pack of the global pack list.
#pragma once
#include "platform/component.h"
#include "state/global_state.h"

namespace qm {

class Element;

class PopulateGrid : public Component {
 public:
  const char* className() const override { return "PopulateGrid"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  Element* cellTemplate = nullptr;
  PackList packs;  // taken when the grid is created; an absent list is an empty one
  Element* LoadingScreen = nullptr;
};

}  // namespace qm

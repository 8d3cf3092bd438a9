// The pack selection window of the pack chooser: the owned packs with their random switches, and how
// many pictures classic random play draws from them.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class SelectPackWindowHandler : public Component {
 public:
  const char* className() const override { return "SelectPackWindowHandler"; }
  Json inspect() const override;
  void onEnable() override { SetRandomCount(); }

  void SetRandomCount();

  Element* PacksGrid = nullptr;
  Element* allLevelsInSelect = nullptr;
};

}  // namespace qm

// The pack selection window of the pack chooser: the owned packs with their random switches, and how
// many pictures classic random play draws from them.
#pragma once
#include "content/random_pool_watch.h"
#include "platform/component.h"

namespace qm {

class Element;

class SelectPackWindowHandler : public Component, public RandomPoolWatcher {
 public:
  const char* className() const override { return "SelectPackWindowHandler"; }
  Json inspect() const override;
  void onEnable() override { SetRandomCount(); }
  void randomPoolChanged() override { SetRandomCount(); }

  void SetRandomCount();

  Element* PacksGrid = nullptr;
  Element* allLevelsInSelect = nullptr;
};

}  // namespace qm

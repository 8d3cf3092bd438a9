// A downloaded pack's row in the random play settings window: untouched (on), switched off, or
// switched on again.
#pragma once
#include <string>

#include "packs/random_row_switch.h"
#include "state/records.h"

namespace qm {

class Element;

class RandomPackPrefabHandler : public RandomRowSwitch {
 public:
  const char* className() const override { return "RandomPackPrefabHandler"; }
  Json inspect() const override;
  void start() override { showStored(); }

  void SetupOldPack(const PackPtr& packModel);
  void OnPressPack();

  Element* packTitle = nullptr;
  Element* packLevelsCountText = nullptr;
  std::string packId;

 private:
  void showStored();
};

// The title as a row shows it: ASCII letters in upper case, every other byte as it is, so a title
// in any script stays readable.
std::string upperCaseTitle(const std::string& title);

}  // namespace qm

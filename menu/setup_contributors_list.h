// SetupContributorsList: the about window's list of picture authors, rebuilt each time it shows.
#pragma once
#include <vector>

#include "platform/component.h"

namespace qm {

class ScrollView;

class SetupContributorsList : public Component {
 public:
  static constexpr float kRowHeight = 90;
  static constexpr float kLogoHeight = 200;
  // Author lists come from the server: a longer one shows this many rows.
  static constexpr size_t kMaxRows = 500;

  const char* className() const override { return "SetupContributorsList"; }
  Json inspect() const override;
  void onEnable() override;

  void RenderContributors();

  Element* contributorPrefab = nullptr;  // inactive template of one row
  Element* logoPrefab = nullptr;         // inactive template of the maker's logo
  Element* content = nullptr;            // where the rows go, top down
  ScrollView* scroll = nullptr;          // told the list's height; may be absent

 private:
  std::vector<Element*> added_;
};

}  // namespace qm

// PopulateStarTrack: makes the 40 reward items of the track from the item template.
#pragma once
#include "platform/component.h"

namespace qm {

class PopulateStarTrack : public Component {
 public:
  // Canvas units from one track child's centre to the next.
  static constexpr float kItemSpacing = 330;

  const char* className() const override { return "PopulateStarTrack"; }
  Json inspect() const override;
  void start() override;

  // One item per prize inside the track content, then tells the scroll handler the grid is there.
  void PopulatePrizes();

  Element* StarTrackItemPrefab = nullptr;  // inactive template
  Element* content = nullptr;              // the track content: the start element, then the items
};

}  // namespace qm

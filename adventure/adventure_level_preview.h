// AdventureLevelPreview: one thumbnail of the level map; a tap replays an unlocked level.
#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class AdventureLevelPreview : public Component {
 public:
  const char* className() const override { return "AdventureLevelPreview"; }
  Json inspect() const override;

  // The thumbnail (none while it is still to come) cut from its origin to the cell's proportions.
  void SetupImage(const TexturePtr& texture, Vec2 cellSize, int levelNumber, bool isAvailable);
  // The thumbnail arriving later, or going (none) when the cell is far out of sight.
  void SetThumbnail(const TexturePtr& texture);
  bool hasThumbnail() const;
  void OnPressLevel();

  int levelNumber = 0;
  bool isAvailable = false;

  // The template's parts: the thumbnail is the first child of the second child, the lock the third.
  Element* thumbnail() const;
  Element* lockOverlay() const;

 private:
  Vec2 cell_{};
};

}  // namespace qm

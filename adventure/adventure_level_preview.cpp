// AdventureLevelPreview: the thumbnail's crop, and the replay of an unlocked level.
#include "adventure/adventure_level_preview.h"

#include "adventure/adventure_rules.h"
#include "feedback/vibro_handler.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/scenes.h"

namespace qm {

// Turns one cell of the level map into a thumbnail that can be tapped. SetupImage stores the
// level, its lock state and the cell size, and SetThumbnail then crops a picture to that size's
// proportions or clears it; pictures may come and go many times after one set-up. The parts are
// found by their position among the template's children, so reordering the template breaks them. A
// tap hands the level to the adventure screen through StaticFields.
Json AdventureLevelPreview::inspect() const {
  return Json{{"levelNumber", levelNumber}, {"isAvailable", isAvailable}, {"hasThumbnail", hasThumbnail()}};
}

Element* AdventureLevelPreview::thumbnail() const {
  Element* holder = element().child(1);
  return holder ? holder->child(0) : nullptr;
}

Element* AdventureLevelPreview::lockOverlay() const { return element().child(2); }

bool AdventureLevelPreview::hasThumbnail() const {
  Element* t = thumbnail();
  return t && t->sprite() && t->sprite()->texture;
}

void AdventureLevelPreview::SetupImage(const TexturePtr& texture, Vec2 cellSize, int number, bool available) {
  levelNumber = number;
  isAvailable = available;
  // Stored before SetThumbnail runs, because the crop reads it.
  cell_ = cellSize;
  SetThumbnail(texture);
}

void AdventureLevelPreview::SetThumbnail(const TexturePtr& texture) {
  Element* t = thumbnail();
  if (!t) return;
  if (!texture || texture->width <= 0 || texture->height <= 0) {
    t->setSprite(nullptr);
    return;
  }
  // Height over width: a cell of 300 by 450 gives 1.5. A cell without a width counts as square,
  // which avoids dividing by zero.
  float r = cell_.x > 0 ? cell_.y / cell_.x : 1;
  t->setSprite(Sprite::cut(texture, originCropToAspect(static_cast<float>(texture->width),
                                                       static_cast<float>(texture->height), r)));
}

void AdventureLevelPreview::OnPressLevel() {
  Engine& e = engine();
  if (!isAvailable) {
    vibrateRefusal(e);
    return;
  }
  vibrateLight(e);
  // Replaying leaves the frontier where it is; the adventure screen walks on from here.
  StaticFields::currentZenLevel = levelNumber;
  // The level has to be set before this, since the adventure screen reads currentZenLevel when it
  // starts.
  e.loadScene(kAdventureGameplayScreen.name);
}

}  // namespace qm

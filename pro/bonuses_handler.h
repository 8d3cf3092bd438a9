// Collectable bonuses: spawns about every other turn somewhere on the screen and counts every bonus
// used in this level play, collected or taken from the stock.
#pragma once
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;
class Engine;

class BonusesHandler : public Component {
 public:
  const char* className() const override { return "BonusesHandler"; }
  Json inspect() const override;
  void awake() override;

  // The rectangle is not used: a bonus may lie over the waiting piece or over its place.
  void TrySpawnBonus(Rect puzzleRect);
  void AddPickedBonus() { pickedBonusesCount += 1; }
  // At every turn's start and at the level's end.
  void RemoveAllBonuses();

  Element* bonusPrefab = nullptr;
  Element* bonusesCanvas = nullptr;
  std::unique_ptr<SoundSource> audioSource;
  Element* currentLevelLabel = nullptr;
  // Handed to every bonus: the piece it collides with and the canvas its icon flies off over.
  Element* pieceCollider = nullptr;
  Element* flightCanvas = nullptr;
  int pickedBonusesCount = 0;
  int spawnedBonusesCount = 0;
};

// The effect of a bonus kind ("freeze", "extend" or "radar"): the turn label shows its message.
void applyBonusEffect(Engine& engine, const std::string& kind);

}  // namespace qm

// BonusesHandler: the spawn rule is a pure function; this places the bonus and gives it its kind.
#include "pro/bonuses_handler.h"

#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "pro/bonus_handler.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"

namespace qm {

// Places collectable bonuses on this element and counts them. awake() finds the prefab and the
// elements a bonus needs; TrySpawnBonus() rolls for a spawn, clones the prefab and starts the copy
// with SetupBonus(), after which its BonusHandler runs its own expiry and collection. Picked
// bonuses are reported back through AddPickedBonus(), and applyBonusEffect() serves both collected
// and stock bonuses.
void BonusesHandler::awake() {
  bonusesCanvas = &element();
  bonusPrefab = element().findInChildren("BonusPrefab");
  findElements({{&currentLevelLabel, "CurrentTurnLabel"}, {&pieceCollider, BonusHandler::kPieceCollider},
                {&flightCanvas, "Canvas"}});
  audioSource = std::make_unique<SoundSource>(engine());
}

Json BonusesHandler::inspect() const {
  Json live = Json::array();
  for (auto& c : element().children())
    if (auto* b = c->getComponent<BonusHandler>(); b && !c->destroyed()) {
      Vec2 p = c->screenCenter();
      live.push_back(Json{{"title", b->title}, {"value", b->value}, {"x", p.x}, {"y", p.y}, {"bonusTaken", b->bonusTaken}});
    }
  return Json{{"pickedBonusesCount", pickedBonusesCount}, {"spawnedBonusesCount", spawnedBonusesCount}, {"bonuses", live}};
}

void BonusesHandler::TrySpawnBonus(Rect) {
  Engine& e = engine();
  auto spawn = rollBonusSpawn(e.random(), e.screenWidth(), e.screenHeight());
  // No spawn rolled is an ordinary outcome; a missing prefab also ends here, after the roll has
  // been made.
  if (!spawn || !bonusPrefab) return;
  Vec3 world = e.screenToWorld({spawn->x, spawn->y, 0});
  world.z = 0;
  auto copy = bonusPrefab->clone("Bonus");
  copy->setActive(true);
  Element& bonus = bonusesCanvas->adopt(std::move(copy));
  bonus.setPosition(world);
  auto& handler = bonus.addComponent<BonusHandler>();
  // SetupBonus() takes neither of these. Without pieceCollider the overlap check in the bonus's
  // update() is skipped, and without flightCanvas the icon stays on the bonus.
  handler.pieceCollider = pieceCollider;
  handler.flightCanvas = flightCanvas;
  handler.SetupBonus(spawn->kind, spawn->value, audioSource.get(), currentLevelLabel);
  spawnedBonusesCount += 1;
  if (auto* a = audioOf(e)) a->PlaySound(a->DropComeSound, 1);
}

void BonusesHandler::RemoveAllBonuses() {
  for (auto& c : element().children())
    if (c->getComponent<BonusHandler>()) c->destroy();
}

// An unknown kind, or a level without the component concerned, has no effect.
void applyBonusEffect(Engine& e, const std::string& kind) {
  if (kind == "freeze") {
    if (auto* t = e.findComponent<HardcoreTimerHandler>()) t->FreezeTime();
  } else if (kind == "extend") {
    if (auto* p = e.findComponent<HardcorePieceImageLoader>()) p->ExpandPuzzle();
  } else if (kind == "radar") {
    if (auto* p = e.findComponent<HardcorePieceImageLoader>()) p->ActivateRadar();
  }
}

}  // namespace qm

// BonusHandler: appearance and expiry run side by side; collection stops both and flies the icon off.
#include "pro/bonus_handler.h"

#include <algorithm>

#include "board/piece_mover_drag_script.h"
#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/texture.h"
#include "pro/bonuses_handler.h"
#include "pro/pro_ui.h"

namespace qm {

Json BonusHandler::inspect() const {
  return Json{{"title", title}, {"value", value}, {"bonusTaken", bonusTaken}, {"opacity", element().opacity()}};
}

void BonusHandler::SetupBonus(const std::string& t, int v, SoundSource* source, Element* label) {
  title = t;
  value = v;
  audioSource = source;
  currentLevelLabel = label;
  const std::string& icon = title == "freeze" ? FreezeIcon : title == "extend" ? ExpandIcon : RadarIcon;
  if (Element* child = element().child(1))
    if (TexturePtr tex = engine().images().asset(icon)) child->setSprite(Sprite::whole(tex, icon));
  appearance = startSequence(appear());
  expiry = startSequence(expire());
}

Sequence BonusHandler::appear() {
  Element* back = element().child(0);
  Element* icon = element().child(1);
  if (!back || !icon) co_return;
  back->setOpacity(0);
  icon->setOpacity(0);
  co_await wait(0.5);
  Sequence grow = fade(0, 1, 0.2f, [back](float k) {
    back->setLocalScale({k, k, 0});
    back->setOpacity(k);
  });
  co_await grow;
  iconAppearance = startSequence(appearIcon());
}

Sequence BonusHandler::appearIcon() {
  Element* icon = element().child(1);
  icon->setOpacity(1);
  Sequence grow = fade(0, 1, 0.2f, [icon](float k) { icon->setLocalScale({k, k, 0}); });
  co_await grow;
  if (icon->animator) {
    icon->animator->playing = true;
    if (!icon->animator->states.empty()) icon->playState(icon->animator->states.front().name);
  }
}

Sequence BonusHandler::expire() {
  co_await wait(3);
  if (auto* a = audioOf(engine())) a->PlayDropFadeSound();
  for (int blink = 0; blink < 2; ++blink) co_await fadeOpacity(element(), 0, 1, 0.2f);
  element().destroy();
}

bool BonusHandler::pieceDragged() const {
  auto* mover = engine().componentOn<PieceMoverDragScript>("MoverPanel");
  return mover && mover->dragging;
}

void BonusHandler::update() {
  if (bonusTaken) return;
  Engine& e = engine();
  // A finger on the bonus collects it, whether it pressed there or slid onto it; the press itself
  // still reaches the board underneath.
  if (e.pointerHeld() || e.pointerDownThisFrame())
    if (element().screenRect().contains(e.pointerPosition())) {
      TakeBonus();
      return;
    }
  // A piece that already lay over the bonus when the drag began has no overlap start to report.
  if (pieceDragged())
    if (pieceCollider && pieceCollider->screenRect().overlaps(element().screenRect()))
      TakeBonus();
}

void BonusHandler::onOverlapEnter(Element& other) {
  if (bonusTaken || other.name() != kPieceCollider) return;
  if (pieceDragged()) TakeBonus();
}

void BonusHandler::TakeBonus() {
  if (bonusTaken) return;
  bonusTaken = true;
  Engine& e = engine();
  vibratePop(e);
  if (auto* a = audioOf(e)) a->PlaySound(title == "freeze" ? FreezeSound : title == "extend" ? ExpandSound : CompassSound, 1);
  applyBonusEffect(e, title);
  if (auto* bonuses = e.findComponent<BonusesHandler>()) bonuses->AddPickedBonus();
  Element* icon = element().child(1);
  if (icon && flightCanvas) icon->setParent(flightCanvas, true);
  stopSequence(expiry);
  stopSequence(appearance);
  stopSequence(iconAppearance);
  if (icon && icon->parent() != &element()) flyingIcon_ = icon;
  startSequence(flyOff(flyingIcon_));
}

Sequence BonusHandler::flyOff(Element* icon) {
  Element& bonus = element();
  if (icon) icon->setOpacity(1);
  bonus.setOpacity(1);
  bonus.collider = false;
  Vec3 start = icon ? icon->position() : Vec3{};
  Vec3 target = currentLevelLabel ? currentLevelLabel->position() : start;
  Vec3 s = bonus.localScale();
  Element* b = &bonus;
  // Half a second: the icon flies to the level label while the bonus swells to three times its size.
  Sequence fly = fade(0, 1, 0.5f, [icon, b, start, target, s](float k) {
    if (icon) {
      Vec3 p = start + (target - start) * k;
      icon->setPosition({p.x, p.y, 0});
      icon->setOpacity(1 - k);
    }
    b->setLocalScale({s.x + 2 * s.x * k, s.y + 2 * s.y * k, 0});
    b->setOpacity(1 - k);
  });
  co_await fly;
  bonus.destroy();
}

void BonusHandler::onDestroy() {
  // The icon left the bonus for its flight; it goes with the bonus, even when a new turn cuts the flight short.
  if (flyingIcon_ && !flyingIcon_->destroyed()) flyingIcon_->destroy();
  flyingIcon_ = nullptr;
}

}  // namespace qm

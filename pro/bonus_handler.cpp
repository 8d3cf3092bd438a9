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
  float x = 0;
  for (;;) {
    co_await nextFrame();
    x += engine().deltaTime() / 0.2f;
    float k = std::min(x, 1.f);
    back->setLocalScale({k, k, 0});
    back->setOpacity(k);
    if (x >= 1) break;
  }
  iconAppearance = startSequence(appearIcon());
}

Sequence BonusHandler::appearIcon() {
  Element* icon = element().child(1);
  icon->setOpacity(1);
  float x = 0;
  for (;;) {
    co_await nextFrame();
    x += engine().deltaTime() / 0.2f;
    float k = std::min(x, 1.f);
    icon->setLocalScale({k, k, 0});
    if (x >= 1) break;
  }
  if (icon->animator) {
    icon->animator->playing = true;
    if (!icon->animator->states.empty()) icon->playState(icon->animator->states.front().name);
  }
}

Sequence BonusHandler::expire() {
  co_await wait(3);
  if (auto* a = audioOf(engine())) a->PlayDropFadeSound();
  for (int blink = 0; blink < 2; ++blink) {
    float f = 0;
    for (;;) {
      co_await nextFrame();
      f += engine().deltaTime() / 0.2f;
      element().setOpacity(std::min(f, 1.f));
      if (f >= 1) break;
    }
  }
  element().destroy();
}

bool BonusHandler::pieceDragged() const {
  Element* panel = engine().tryFind("MoverPanel");
  auto* mover = panel ? panel->getComponent<PieceMoverDragScript>() : nullptr;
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
    if (Element* piece = e.tryFind(kPieceCollider); piece && piece->screenRect().overlaps(element().screenRect()))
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
  Element* canvas = e.tryFind("Canvas");
  if (icon && canvas) icon->setParent(canvas, true);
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
  float t = 0;
  for (;;) {
    co_await nextFrame();
    t += 2 * engine().deltaTime();
    float k = std::min(t, 1.f);
    if (icon) {
      Vec3 p = start + (target - start) * k;
      icon->setPosition({p.x, p.y, 0});
      icon->setOpacity(1 - k);
    }
    bonus.setLocalScale({s.x + 2 * s.x * k, s.y + 2 * s.y * k, 0});
    bonus.setOpacity(1 - k);
    if (t >= 1) break;
  }
  bonus.destroy();
}

void BonusHandler::onDestroy() {
  // The icon left the bonus for its flight; it goes with the bonus, even when a new turn cuts the flight short.
  if (flyingIcon_ && !flyingIcon_->destroyed()) flyingIcon_->destroy();
  flyingIcon_ = nullptr;
}

}  // namespace qm

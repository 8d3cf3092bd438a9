// HandHandler: the show, move and hide legs as one loop, so the endless cycle never nests deeper.
#include "board/hand_handler.h"

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "state/global_state.h"

namespace qm {

namespace {
Vec3 world(Vec2 p) { return {p.x, p.y, 0}; }
}  // namespace

void HandHandler::awake() {
  if (!arrow) arrow = element().findInChildren("arrow");
  if (!arrow) arrow = engine().tryFind("arrow");
}

void HandHandler::onEnable() { element().setPosition(world(HandHandlerStatics::startPoint)); }

Json HandHandler::inspect() const {
  Vec3 p = element().position();
  return Json{{"position", {p.x, p.y, p.z}}, {"opacity", element().opacity()},
              {"arrow", isShown(arrow)}, {"running", runningSequences() > 0}};
}

Sequence HandHandler::cycle() {
  Element* hand = &element();
  for (;;) {
    co_await fadeOpacity(*hand, 0, 1, 0.2f);
    // The path's ends are read every frame: the level may move them while the hand is on its way.
    Sequence along = fade(0, 1, 1, [hand](float t) {
      Vec3 from = world(HandHandlerStatics::endPoint), to = world(HandHandlerStatics::startPoint);
      hand->setPosition(from + (to - from) * t);
    }, {.fromThisFrame = true});
    co_await along;
    co_await fadeOpacity(*hand, 1, 0, 0.2f);
    hand->setPosition(world(HandHandlerStatics::endPoint));
    co_await wait(1);
  }
}

void HandHandler::ShowAndStartMoving() {
  if (arrow) arrow->setActive(true);
  stopAllSequences();
  element().setPosition(world(HandHandlerStatics::startPoint));
  startSequence(cycle());
}

void HandHandler::HideHand() {
  if (arrow) arrow->setActive(false);
  element().setOpacity(0);
  stopAllSequences();
}

void HandHandler::handAnim() {
  if (arrow) arrow->setActive(true);
  stopAllSequences();
  element().playState("hand");
}

}  // namespace qm

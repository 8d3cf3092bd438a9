// ScoreTextPrefabHandler: the label's own sequences, so the label ends itself when they finish.
#include "board/score_text_prefab_handler.h"

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/fade.h"

namespace qm {

void ScoreTextPrefabHandler::awake() {
  Element* group = element().child(1);
  if (!CoinsText && group) CoinsText = group->child(1);
}

Json ScoreTextPrefabHandler::inspect() const {
  Element* praise = element().child(0);
  Element* c = CoinsText;
  return Json{{"praise", praise && praise->text ? praise->text->text : ""},
              {"coins", c && c->text ? c->text->text : ""},
              {"coinsVisible", c && c->activeSelf()}};
}

void ScoreTextPrefabHandler::ShowOrHideCoins(bool isVisible) {
  if (CoinsText) CoinsText->setActive(isVisible);
}

void ScoreTextPrefabHandler::Play() { startSequence(grow()); }

Sequence ScoreTextPrefabHandler::grow() {
  Element* praise = element().child(0);
  Element* group = element().child(1);
  if (!praise || !group) co_return;
  float t = 0;
  bool coinsStarted = false, fadeStarted = false;
  while (t < 1) {
    t += engine().deltaTime();
    praise->setLocalScale(2 * clamp01(t));
    if (t >= 0.4f && !coinsStarted) {
      coinsStarted = true;
      group->setActive(true);
      startSequence(coins());
    }
    if (t >= 0.65f && !fadeStarted) {
      fadeStarted = true;
      startSequence(fadeOpacity(*praise, 1, 0, 0.3f));
    }
    co_await nextFrame();
  }
}

Sequence ScoreTextPrefabHandler::coins() {
  Element* group = element().child(1);
  float t = 0;
  while (t < 0.8f) {
    t += engine().deltaTime();
    group->setLocalScale(2 * clamp01(t));
    co_await nextFrame();
  }
  // The group keeps growing while it fades.
  SequenceHandle fading = startSequence(fadeOpacity(*group, 1, 0, 0.2f));
  while (isRunning(fading)) {
    co_await nextFrame();
    t += engine().deltaTime();
    group->setLocalScale(2 * clamp01(t));
  }
  element().destroy();
}

}  // namespace qm

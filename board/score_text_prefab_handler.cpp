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
              {"coinsVisible", isShown(c)}};
}

void ScoreTextPrefabHandler::ShowOrHideCoins(bool isVisible) {
  if (CoinsText) CoinsText->setActive(isVisible);
}

void ScoreTextPrefabHandler::Play() { startSequence(grow()); }

// The word grows to twice its size over a second and fades out over 0.3 s from 0.65 s on; the coins
// come in at 0.4 s.
Sequence ScoreTextPrefabHandler::grow() {
  Element* praise = element().child(0);
  Element* group = element().child(1);
  if (!praise || !group) co_return;
  float grown = 0;
  float* progress = &grown;
  auto coinsDue = [progress] { return *progress >= 0.4f; };
  Sequence word = popAndFade(*praise, 2, 1, 0.65f, 0.3f, {.fromThisFrame = true}, progress);
  Sequence both = all(std::move(word), when(coinsDue, coins()));
  co_await both;
}

// The coins grow for 0.8 s and go on growing while they fade out over 0.2 s; then the label goes.
Sequence ScoreTextPrefabHandler::coins() {
  Element* group = element().child(1);
  group->setActive(true);
  co_await popAndFade(*group, 2, 1, 0.8f, 0.2f, {.fromThisFrame = true});
  element().destroy();
}

}  // namespace qm

// AdventurePieceImageLoader, the end of a season: the season completed window slides in.
#include "adventure/adventure_piece_image_loader.h"

#include "adventure/season_complete_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "state/global_state.h"

namespace qm {

void AdventurePieceImageLoader::FinishSeason() {
  auto* handler = engine().componentOn<SeasonCompleteHandler>("SeasonCompleteWindow");
  if (!handler) {
    logLine("adventure: no season completed window on this screen");
    return;
  }
  handler->SetFields(StaticFields::currentChosenSeason);
  if (rig.interface) rig.interface->setActive(false);
  Element* window = &handler->element();
  window->setActive(true);
  if (Element* confetti = window->findInChildren("SeasonCompleteConfetti")) confetti->playParticles();
  startSequence(slideIn(*window));
}

Sequence AdventurePieceImageLoader::slideIn(Element& window) {
  // Linear, from where it stands to the world origin.
  Element* w = &window;
  const Vec3 from = w->position();
  Sequence slide = glide(from, Vec3{}, kSeasonWindowSlideSec, [w](Vec3 p) { w->setPosition(p); });
  co_await slide;
}

}  // namespace qm

// LevelProgressBar: the shared step count and its slider, filled by the one fade helper.
#include "feedback/level_progress_bar.h"

#include "platform/element.h"
#include "platform/fade.h"
#include "state/global_state.h"

namespace qm {

void LevelProgressBar::awake() {
  LevelProgressBarStatics::currentProgress = 0;
  element().setSliderValue(0);
}

Json LevelProgressBar::inspect() const {
  return Json{{"currentProgress", LevelProgressBarStatics::currentProgress},
              {"value", element().slider ? element().slider->value : 0.f}};
}

void LevelProgressBar::ProgressPiece() {
  LevelProgressBarStatics::currentProgress += 1;
  Element* bar = &element();
  float start = bar->slider ? bar->slider->value : 0.f;
  float target = LevelProgressBarStatics::currentProgress / 5.f;
  // t grows by twice the frame time: half a second from the current fill to the new one.
  startSequence(fade(start, target, 0.5f, [bar](float v) { bar->setSliderValue(v); }));
}

}  // namespace qm

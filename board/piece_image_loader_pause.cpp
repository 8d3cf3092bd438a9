// PieceImageLoader, pause: the game clock stands still, the stopwatch stops and the piece hides
// while the pause window (with its switch panel) or the shape window is open.
#include "board/level_ui.h"
#include "board/piece_image_loader.h"
#include "board/time_manager.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"

namespace qm {

using namespace levelui;

void PieceImageLoader::restorePieceOpacity() {
  for (Element* e : rig.parts.travelling()) e->setOpacity(1);
}

void PieceImageLoader::OnPausePress(bool isFromWellDone) {
  Engine& e = engine();
  isPausedFromWellDone = isFromWellDone;
  vibrateLight(e);
  // The well-done panel stands in for the heads-up when the pause comes from it.
  rig.pause(e, PauseWindow);
  if (isFromWellDone) {
    show(WellDone, false);
    show(rig.interface, false);
  }
  if (timeManager) timeManager->StopTimer();
}

void PieceImageLoader::OnResumePress() {
  Engine& e = engine();
  // A solved piece stays hidden: only a level still in play gets its piece back.
  if (gameOn) restorePieceOpacity();
  vibrateLight(e);
  rig.resume(e, PauseWindow);
  if (isPausedFromWellDone) {
    show(rig.interface, false);
    show(WellDone, true);
  }
  if (timeManager) timeManager->StartTimer();
}

void PieceImageLoader::OpenWindow() {
  show(MaskChooseWindow, true);
  vibrateLight(engine());
}

void PieceImageLoader::CloseWindow(bool isBack) {
  Engine& e = engine();
  show(MaskChooseWindow, false);
  if (isShown(PauseWindow) && !isBack) {
    rig.resume(e, PauseWindow);
    // A level still in play gets its piece and its stopwatch back: a frozen stopwatch would score
    // the rest of the level as if no time passed.
    if (gameOn) {
      restorePieceOpacity();
      if (timeManager) timeManager->StartTimer();
    }
  }
  vibrateLight(e);
}

}  // namespace qm

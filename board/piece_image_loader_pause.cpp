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
  for (Element* e : {pieceMask, PieceBackground, animImage, PieceBackgroundMask, MaskPopBack})
    if (e) e->setOpacity(1);
}

void PieceImageLoader::OnPausePress(bool isFromWellDone) {
  Engine& e = engine();
  isPausedFromWellDone = isFromWellDone;
  for (Element* el : {pieceMask, PieceBackground, animImage, PieceBackgroundMask, MaskPopBack})
    if (el) el->setOpacity(0);
  vibrateLight(e);
  show(PauseWindow, true);
  show(isFromWellDone ? WellDone : Interface, false);
  if (timeManager) timeManager->StopTimer();
  e.setTimeScale(0);
}

void PieceImageLoader::OnResumePress() {
  Engine& e = engine();
  // A solved piece stays hidden: only a level still in play gets its piece back.
  if (gameOn) restorePieceOpacity();
  show(isPausedFromWellDone ? WellDone : Interface, true);
  vibrateLight(e);
  e.setTimeScale(1);
  if (timeManager) timeManager->StartTimer();
  show(PauseWindow, false);
}

void PieceImageLoader::OpenWindow() {
  show(MaskChooseWindow, true);
  vibrateLight(engine());
}

void PieceImageLoader::CloseWindow(bool isBack) {
  Engine& e = engine();
  show(MaskChooseWindow, false);
  if (PauseWindow && PauseWindow->activeSelf() && !isBack) {
    show(PauseWindow, false);
    show(Interface, true);
    e.setTimeScale(1);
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

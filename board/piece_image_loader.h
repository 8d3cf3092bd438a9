// The classic level controller on "ImagePiece": cuts and places the piece, judges the drop, runs the
// success sequence and keeps the picture's best score.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/level_controller.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

// Carries a level from the dropped piece to the next picture through coroutines that share this
// controller's fields. A finished level goes on through the fast or the well-done continuation,
// and both use scoreUpdate, which moves the totals and may open the legendary window. Sequences
// and buttons meet in plain flags: a sequence raises one with its window and stays suspended until
// a button handler lowers it. The element pointers start null, and findFlowElements fills those of
// the level-complete flow.
class Element;
class ImageLoader;
class TimeManager;

class PieceImageLoader : public LevelController {
 public:
  using LevelController::LevelController;
  const char* className() const override { return "PieceImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void update() override;

  // The window of the picture in texture pixels; scale is the canvas scale. fullHeight is not used.
  void SetPieceImage(const TexturePtr& basic1Texture, float textureMarginX, float textureMarginY, float imageWidth,
                     float imageHeight, float scale, bool fullHeight);
  // Takes a point on the screen, not in the world. The piece mover passes the piece's own position
  // after clamping and locks the piece when the answer is true.
  bool CheckIsRight(Vec3 mousePos);
  std::string GetScoreValue() const;
  float GetScoreValueInt() const;
  int getCoinsPrize(float time) const;
  void CheckHighscore();
  void PlaySkipSound();
  void PlayWinSound() {}
  std::string FormatTotalScore(int totalScore) const;
  int getPresentNeededScore() const;

  bool gameOn = false;
  // HandleReplay needs this or an open pause window. HandleSetNewImage accepts it or gameOn, but
  // in both cases wants canSkip as well.
  bool canGoNext = true;
  bool userEarnedReward = false;
  bool canSkip = false;
  SequenceHandle canSkipCoroutine = 0;
  TimeManager* timeManager = nullptr;
  std::string currentAuthorUrl, currentAuthorNickname;
  std::array<int, 5> legendaryScoresToUnlock{10000, 25000, 50000, 75000, 100000};
  std::array<int, 5> legendaryScoreToDivide{10000, 25000, 50000, 75000, 100000};  // not read
  // A queue: UnlockNewLegendary appends, showLegendary takes out the picture it shows, and the
  // window closes only once nothing is left.
  std::vector<ImageModelPtr> unlockedLegendaries;
  // Seconds spent on the finished level, copied from timeManager and then added to totalTime.
  float timer = 0;
  int currentBonusSum = 0;

  Element* trailParticle = nullptr;
  Element* authorButton = nullptr;
  Element* authorNicknameText = nullptr;
  Element* NewHighscoreIcon = nullptr;
  Element* highscoreText = nullptr;
  Element* highscoreLabelText = nullptr;
  Element* maskProgressSlider = nullptr;
  Element* progressSlider = nullptr;
  Element* presentIcon = nullptr;
  Element* totalScoreText = nullptr;
  Element* scoreText = nullptr;
  Element* timerText = nullptr;
  Element* nextLevelText = nullptr;
  // The heads-up stopwatch, shown while the level runs.
  Element* interfaceTimerText = nullptr;
  // --- the level-complete flow (piece_image_loader_complete.cpp)
  void HandleSetNewImage();
  void OnPressNext();
  void HandleReplay();
  bool CanGoNext() const { return canGoNext; }
  void SkipBonusPress();
  void ShowRewardedVideo();
  // Only notes the reward. The coins are paid when the advert is dismissed, so this report has to
  // arrive before that one.
  void RewardedAdEarnedAndFinished() { userEarnedReward = true; }
  void RewardedAdDismissed();
  void AdDismissed() { adShowing = false; }

  // --- progress and unlocks (piece_image_loader_progress.cpp)
  void UnlockNewLegendary();
  void UnlockNewMask();
  void HideNewLegendaryWindow();
  void HideConfirmPushWindow();
  void HideNewMaskWindow();
  void OnAddToFavoritePress();
  bool GetIsFavorite() const;

  // --- pause (piece_image_loader_pause.cpp)
  void OnPausePress(bool isFromWellDone);
  void OnResumePress();
  void OpenWindow();
  // With isBack true only the shape window closes and the pause stays on; with false an open pause
  // ends too.
  void CloseWindow(bool isBack);

  // fastContinuation waits on this before it moves to the next picture; SkipBonusPress lowers it.
  bool isBonusWindowVisible = false;
  bool adShowing = false;
  bool isLegendaryWindowOpened = false;
  bool isMaskWindowOpened = false;
  // Remembers where the pause was opened, so that OnResumePress brings back the well-done panel
  // instead of the heads-up.
  bool isPausedFromWellDone = false;
  float totalTime = 0;
  float bestLevel = 0;
  ImageLoader* imageLoader = nullptr;
  Element* WellDone = nullptr;
  Element* WellDoneMask = nullptr;  // the shape on the well-done card
  Element* DailyWindow = nullptr;
  Element* BonusWindow = nullptr;
  Element* bonusText = nullptr;
  Element* bonusSkipText = nullptr;
  Element* coinsCountText = nullptr;
  Element* fastPlayProgressBar = nullptr;
  Element* interfaceTotalScore = nullptr;
  Element* totalTimeText = nullptr;
  Element* bestLevelText = nullptr;
  Element* PauseWindow = nullptr;
  Element* MaskChooseWindow = nullptr;
  Element* newLegendaryWindow = nullptr;
  Element* newLegendaryPanel = nullptr;
  Element* newLegendaryImage = nullptr;
  Element* AllUnlockedLabel = nullptr;
  Element* ConfirmPushWindow = nullptr;
  Element* newMaskWindow = nullptr;
  Element* newMaskImage = nullptr;
  Element* favoriteButtonDarken = nullptr;
  Element* favoriteButtonBack = nullptr;
  // Put on favoriteButtonBack while the picture is a favourite; the button back has no sprite
  // otherwise.
  SpritePtr favoriteSprite;
  Element* favoriteText = nullptr;
  Element* interfaceAddToFavorite = nullptr;
  Element* interfaceAddedToFavorite = nullptr;
  std::string newMaskSound = "LevelupSound";
  std::string newLevelSound = "EnterZenSound";

  std::string skipSound = "DropFadeSound";

  static constexpr float kGlideSec = 0.2f;

 private:
  Sequence releaseThenAllowSkip();
  Sequence success(Vec3 home, Vec3 drop);
  void showPraiseLabel();
  void showAuthor();
  float factor() const;
  void setPieceOpacity(float a);

  void findFlowElements();
  void registerForAdverts();
  Sequence fastContinuation();
  Sequence wellDoneContinuation();
  Sequence nextAfterFrame();
  Sequence scoreUpdate(bool fast);
  Sequence shapeProgressUpdate();
  Sequence countUp(Element* label, int target, int start, float durationSec);
  Sequence timeCountUp(Element* label, float target, float start, float durationSec);
  Sequence legendaryWindow();
  Sequence bonusWindowAfterAd();
  void openBonusWindow();
  void showLegendary(const ImageModelPtr& picture);
  void restorePieceOpacity();
  void showProgressBar(Element* bar, bool allUnlocked);
  bool allLegendariesUnlocked() const;
  int totalShapes() const;
};

}  // namespace qm

// AdventurePieceImageLoader: the adventure level's piece and flow — the glide in, the arrow hint, the drop,
// the celebration, and what comes after the level (next level, pro unlock, cloud wait, the end).
#pragma once
#include <string>
#include <vector>

#include "adventure/adventure_rules.h"
#include "board/level_controller.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class TimeManager;
class PieceMoverDragScript;

class AdventurePieceImageLoader : public LevelController {
 public:
  explicit AdventurePieceImageLoader(const PieceParts& piece = {})
      : LevelController(piece, {"LevelupSound", "ArcadeStarSound"}) {}
  static constexpr float kGlideSmoothSec = 0.1f;
  static constexpr float kSuccessGlideSec = 0.1f;
  static constexpr double kPopBackDelaySec = 0.2;
  static constexpr double kAfterSuccessSec = 1.05;
  static constexpr int kPushRequestFrontier = 20;
  // Titles of the unlock window: the first unlock opens pro mode itself.
  static constexpr const char* kProModeUnlockedTitle = "PRO MODE UNLOCKED!";
  static constexpr const char* kNewProLevelTitle = "NEW PRO LEVEL!";

  const char* className() const override { return "AdventurePieceImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void update() override;

  // The crop of the picture in texture pixels; scale is the canvas scale. fullHeight is not used.
  void SetPieceImage(const TexturePtr& basic1Texture, float textureMarginX, float textureMarginY, float imageWidth,
                     float imageHeight, float scale, bool fullHeight);
  bool CheckIsRight(Vec3 mousePos, bool isSkip);
  void OnPressSkip();
  void DisableArrowHint();
  void OnPausePress();
  void OnResumePress();
  void OnPressCross();
  void HideNewHardcoreUnlocked();
  void SetNewImageButton();
  void HandleSetNewImage();
  // The end of a season's last level: the season completed window (in its own file).
  void FinishSeason();
  static constexpr float kSeasonWindowSlideSec = 0.2f;

  bool canSkip = false;
  bool isSolved = false;
  bool timerOn = false;
  float timerValue = 0;
  bool isNewHardcoreUnlockedActive = false;
  bool isPushWindowVisible = false;
  SequenceHandle arrowSequence = 0;
  bool solvedBySkip = false;  // the last piece was placed by the skip button

  // The mode's own scene objects, handed over by the screen builder that makes them.
  Element* arrow = nullptr;
  Element* PauseWindow = nullptr;
  Element* NewHardcoreUnlockedWindow = nullptr;
  Element* newHardcoreImage = nullptr;
  Element* NewHardcoreTitleImage = nullptr;
  Element* NewHardcoreSubtitle = nullptr;
  Element* newHardcoreCardEffect = nullptr;
  Element* newHardcoreImageEffect = nullptr;
  Element* CloudLoadingWindow = nullptr;
  Element* thatsAllWindow = nullptr;
  Element* whiteLabel = nullptr;

 private:
  Sequence glideIn(Vec3 fromScreen, Vec3 toScreen);
  Sequence playPopBackLater();
  Sequence arrowHint();
  Sequence success(Vec3 target, Vec3 start);
  Sequence proUnlocked(int k, int frontier);
  Sequence askForPush();
  Sequence slideIn(Element& window);
  void showPraise();
  void goToNextFrontierLevel(int frontier);
  void showNewImage();
  void openCloudWindow();
  void openThatsAll();
  void setDressingOpacity(float piece, float others);
  TimeManager* stopwatch() const;
  bool paused() const;
  Vec3 pieceScreenPosition() const;

  int shownProLevel_ = 0;
  std::string shownTitle_;
  bool arrowShown_ = false;
  SequenceHandle glide_ = 0;
};

}  // namespace qm

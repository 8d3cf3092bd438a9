// The pro level's piece: cuts and launches each turn's piece, judges the drop, runs the success
// sequence, carries out two bonus effects, ends the level and hands over to the results.
#pragma once
#include <string>
#include <vector>

#include "board/level_controller.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class HardcoreImageLoader;
class HardcoreTimerHandler;
class PieceMoverDragScript;

// The pro screen's own elements the level works with, handed over by the screen builder that makes them.
struct ProLevelElements {
  Element* PauseWindow = nullptr;
  Element* CrossWindow = nullptr;
  Element* PieceCanvas = nullptr;
  Element* countdownText = nullptr;
  Element* timerText = nullptr;
  Element* currentTurnLabel = nullptr;
  // The results hand-over and the new-level window.
  Element* LevelCompletedWindow = nullptr;
  Element* LevelCompletedContent = nullptr;
  Element* TimeUpText = nullptr;
  Element* Turn10Window = nullptr;
  Element* NewHardcoreUnlockedWindow = nullptr;
  Element* newHardcoreImage = nullptr;
};

class HardcorePieceImageLoader : public LevelController {
 public:
  // The screen builder hands over the piece and the windows it made.
  explicit HardcorePieceImageLoader(const PieceParts& piece = {}, const ProLevelElements& screen = {})
      : LevelController(piece, {"ArcadeTapSound1", "ArcadeTapSound2", "ArcadeTapSound3"}), ui(screen) {}
  const char* className() const override { return "HardcorePieceImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void update() override;

  // The two margins are always 0 here and the old piece place is not used.
  void SetPieceImage(const TexturePtr& basic1Texture, float textureMarginX, float textureMarginY, float imageWidth,
                     float imageHeight, float scale, bool fullHeight, float oldPieceX, float oldPieceY);
  bool CheckIsRight(Vec3 mousePos);
  void HandleSetNewImage();
  // The first argument has no effect.
  void TimeEnded(bool isCrossPressed, bool isLevelCompleted);
  void ExpandPuzzle();
  void ActivateRadar();
  void OnPausePress();
  void OnResumePress();
  void OnCrossPause();
  void OnCrossResume(bool afterAd);
  void OnCrossPress();
  void HardcoreUnlocked(const std::string& levelFilename, int levelNumber, bool isLootbox);
  void OnNextPress();

  TexturePtr basic1Texture;
  float imageWidth = 0, imageHeight = 0;
  float scale = 1;
  bool fullHeight = false;
  float currentPieceX = 0, currentPieceY = 0;
  bool isFirstPieceLaunched = false;
  bool isSolved = false;
  bool isTimeEnded = false;
  bool bonusTaken = false;
  int score = 0;
  int nextLevelNumber = 1;
  bool isNextLootbox = false;
  bool isNewHardcoreUnlockedActive = false;

  ProLevelElements ui;
  HardcoreImageLoader* imageLoader = nullptr;

  static constexpr float kGlideSmoothSec = 0.1f;
  static constexpr double kNextTurnDelaySec = 1.2;
  static constexpr const char* kExpandMessage = "<color=#6EE036>SHAPE SIZE</color> INCREASED!";
  static constexpr const char* kRadarMessage = "<color=#FF0000>COMPASS</color> BONUS!";

 private:
  Sequence MovePuzzleInitial(float puzzleX, float puzzleY, float initialPuzzleY);
  Sequence openingCountdown();
  Sequence success(Vec3 successPosition, Vec3 mousePosition);
  Sequence scorePopup(Element* popup);
  Sequence radarFade();
  void announceBonus(const char* message);
  Sequence ShowLevelResults(float time, int turnsCount, bool isCrossPressed, bool isLevelCompleted);
  Sequence showNewLevelWindow();

  Vec3 toWorld(Vec3 screen) const;
  void setPieceOpacities(float mask, float others);
  Element* radarArrow() const;
  HardcoreTimerHandler* timer() const;
  void removeBonuses();

  Element* scorePopup_ = nullptr;  // the floating score of the last placement, while it lives
  int lastPoints_ = 0;
  std::string newLevelPicture_;
};

}  // namespace qm

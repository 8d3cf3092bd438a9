// The classic level controller on "ImagePiece": cuts and places the piece, judges the drop, runs the
// success sequence and keeps the picture's best score.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Element;
class TimeManager;

class PieceImageLoader : public Component {
 public:
  // The screen builder hands over the piece it made.
  explicit PieceImageLoader(const PieceParts& piece = {}) { rig.parts = piece; }
  const char* className() const override { return "PieceImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void update() override;

  // The window of the picture in texture pixels; scale is the canvas scale. fullHeight is not used.
  void SetPieceImage(const TexturePtr& basic1Texture, float textureMarginX, float textureMarginY, float imageWidth,
                     float imageHeight, float scale, bool fullHeight);
  bool CheckIsRight(Vec3 mousePos);
  std::string GetScoreValue() const;
  float GetScoreValueInt() const;
  int getCoinsPrize(float time) const;
  void CheckHighscore();
  void PlayHitSound();
  void PlaySkipSound();
  void PlayWinSound() {}
  std::string FormatTotalScore(int totalScore) const;
  int getPresentNeededScore() const;

  Vec3 truePosition{};
  float canvasScale = 1;
  bool gameOn = false;
  bool canGoNext = true;
  bool userEarnedReward = false;
  bool canSkip = false;
  SequenceHandle canSkipCoroutine = 0;
  TimeManager* timeManager = nullptr;
  std::string currentAuthorUrl, currentAuthorNickname;
  std::array<int, 5> legendaryScoresToUnlock{10000, 25000, 50000, 75000, 100000};
  std::array<int, 5> legendaryScoreToDivide{10000, 25000, 50000, 75000, 100000};  // not read
  std::vector<ImageModelPtr> unlockedLegendaries;
  float timer = 0;
  int currentBonusSum = 0;

  // The piece, what travels with it, the heads-up, the celebration's templates and the sound.
  LevelRig rig;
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
  std::vector<std::string> hitSounds{"LevelupSound"};
  std::string skipSound = "DropFadeSound";

  static constexpr float kGlideSec = 0.2f;

 private:
  Sequence releaseThenAllowSkip();
  Sequence success(Vec3 home, Vec3 drop);
  void showPraiseLabel();
  void showAuthor();
  float factor() const;
  void setPieceOpacity(float a);
};

}  // namespace qm

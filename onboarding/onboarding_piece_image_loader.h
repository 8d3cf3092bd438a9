// The tutorial's piece: the fixed hole and its mark, the entry glide, the hint, the drop and the way back to the menu.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class PieceMoverDragScript;

class OnboardingPieceImageLoader : public Component {
 public:
  const char* className() const override { return "OnboardingPieceImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void update() override;

  void SetPieceImage(const TexturePtr& basic1Texture, float textureMarginX, float textureMarginY, float imageWidth,
                     float imageHeight, float scale, bool fullHeight);
  // Called by the drag behaviour with the piece's centre in screen pixels when the finger lifts.
  bool CheckIsRight(Vec3 mousePos);
  void StopHelpCoroutine();
  Sequence HelpShow();
  void HandleGoToClassic();
  static float GetAngle(Vec3 puzzlePos, Vec3 truePos);

  Element* buttonsCanvas = nullptr;
  std::vector<std::string> hitSounds{"LevelupSound"};
  Element* pieceMask = nullptr;
  Element* SalutPrefab = nullptr;
  Element* PieceBackground = nullptr;
  Element* MaskPopBack = nullptr;
  Element* TruePositionMask = nullptr;
  Element* animImage = nullptr;
  Element* flashAnim = nullptr;
  Element* ScoreTextPrefab = nullptr;
  Element* DarkBack = nullptr;
  Element* dots = nullptr;
  Element* handHandler = nullptr;
  Element* backgroundImage = nullptr;
  Element* TopRightCorner = nullptr;
  Element* LeftBottomCorner = nullptr;
  Element* arrow = nullptr;
  Element* whiteLabel = nullptr;
  Vec3 truePosition{};
  float canvasScale = 1;
  bool isMovingPuzzle = false;
  Vec3 PieceMaskStartPos{};
  Vec3 PieceMaskFinalPos{};
  Vec3 velocity{};
  SequenceHandle helpCoroutine = 0;
  // The fixed hole of every step, as the tutorial was drawn.
  std::vector<Vec2> answerPositions;

  static constexpr float kGlideSmoothSec = 0.1f;
  static constexpr float kSettleSec = 0.1f;

 private:
  Sequence MovePuzzleInitial(float puzzleX, float puzzleY, float initialPuzzleY);
  Sequence success(Vec3 successPosition, Vec3 mousePosition);
  Sequence praise(Element* popup);
  Sequence destroyAfter(Element* target, double sec);
  Sequence fadeOutSound();
  Vec3 toWorld(Vec3 screen) const;
  Vec3 trueWorld() const;
  PieceMoverDragScript* mover() const;
  void placeArrow();
  void placeHandPath();
  void placeDots();
  // The elements that travel with the piece.
  std::vector<Element*> pieceParts() const;

  Element* rim_ = nullptr;
  std::unique_ptr<SoundSource> source_;
  int step_ = 0;
  bool holeAdapted_ = false;
  bool solved_ = false;
  int drops_ = 0;
  std::string lastPraise_;
};

}  // namespace qm

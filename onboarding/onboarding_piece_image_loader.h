// The tutorial's piece: the fixed hole and its mark, the entry glide, the hint, the drop and the way back to the menu.
#pragma once
#include <string>
#include <vector>

#include "board/level_controller.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class PieceMoverDragScript;

class OnboardingPieceImageLoader : public LevelController {
 public:
  using LevelController::LevelController;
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

  // The tutorial's own scene objects, handed over by the screen builder that makes them.
  Element* TruePositionMask = nullptr;
  Element* DarkBack = nullptr;
  Element* dots = nullptr;
  Element* handHandler = nullptr;
  Element* TopRightCorner = nullptr;
  Element* LeftBottomCorner = nullptr;
  Element* arrow = nullptr;
  Element* whiteLabel = nullptr;
  SequenceHandle helpCoroutine = 0;
  // The fixed hole of every step, as the tutorial was drawn.
  std::vector<Vec2> answerPositions;

  static constexpr float kGlideSmoothSec = 0.1f;
  static constexpr float kSettleSec = 0.1f;

 private:
  Sequence MovePuzzleInitial(float puzzleX, float puzzleY, float initialPuzzleY);
  Sequence success(Vec3 successPosition, Vec3 mousePosition);
  Sequence praise(Element* popup);
  Vec3 toWorld(Vec3 screen) const;
  Vec3 trueWorld() const;
  void placeArrow();
  void placeHandPath();
  void placeDots();

  int step_ = 0;
  bool holeAdapted_ = false;
  bool solved_ = false;
  int drops_ = 0;
  std::string lastPraise_;
};

}  // namespace qm

// The pro level's set-up and turns: reads where to resume, loads the level picture for every turn,
// sizes the shrinking piece and counts the turns.
#pragma once
#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class HardcoreImageLoader : public Component {
 public:
  const char* className() const override { return "HardcoreImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void SetNewImage();
  void SetPieceSize(float canvasScale);
  void SetPieceMask();
  void SetBackgroundImage(const TexturePtr& texture);
  int GetCurrentTurnNumber() const { return currentImagesSolvesNumber; }

  // The board and the piece as the set-up sizes and shapes them.
  BoardElements board;
  Element* currentTurnLabel = nullptr;
  Element* starsPanel = nullptr;
  Element* pieceShadow = nullptr;
  Element* bottomBacking = nullptr;
  float canvasScale = 1;
  float initialPieceScaleFactor = 6;
  int currentImagesSolvesNumber = 1;

  static constexpr const char* kBasicMask = "Helpers/BasicMask";

 private:
  // heldOnly: only as held now, never decoded.
  TexturePtr readLevelPicture(bool heldOnly = false);
  std::string pictureName_;
  // The piece's shape and its soft copies; false when the package has none.
  bool makeShapes();
  SpritePtr shape_, shadowShape_, backingShape_;
  bool shapeMissing_ = false;
};

// "TURN 3/10"
std::string turnLabelText(int turn);

}  // namespace qm

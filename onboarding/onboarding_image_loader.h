// The tutorial screen's set-up: music, the board's size, the step's picture and the piece's shape and size.
#pragma once
#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class OnboardingImageLoader : public Component {
 public:
  const char* className() const override { return "OnboardingImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void SetPieceSize(float canvasScale);
  void SetPieceMask();
  void SetBackgroundImage(const TexturePtr& texture);

  // The board and the piece as the set-up sizes and shapes them.
  BoardElements board;
  Element* truePositionMask = nullptr;
  float canvasScale = 1;

  static constexpr const char* kBasicMask = "Helpers/BasicMask";

 private:
  // The elements that take the piece's size and shape.
  template <class Fn>
  void forPieceShapes(Fn fn);
  void prepareShownPicture();
  std::string picture_;
  float shownW_ = 0, shownH_ = 0;
  bool fullHeight_ = false;
};

}  // namespace qm

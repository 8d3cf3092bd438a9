// The board's set-up on the classic screen: sizes the board, gives the piece its shape and starts
// each level on a picture with a random window of it as the background.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class ImageLoader : public Component {
 public:
  const char* className() const override { return "ImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void SetPieceMask();
  void SetPieceSize(float canvasScale);
  void SetBackgroundImage(const TexturePtr& texture);
  // The panel shown when there is no picture to play: one log line, no level.
  void ShowNothingToPlay(const std::string& reason);

  // The picture pool that feeds this board, connected by the screen that builds it. getNextTexture
  // returns null with the reason when there is no picture.
  std::function<void()> setNewImagesOrder;
  std::function<TexturePtr(std::string* whyNone)> getNextTexture;
  // The picture just played, again (replay).
  std::function<TexturePtr(std::string* whyNone)> getCurrentTexture;

  // The board and the piece as the set-up sizes and shapes them.
  BoardElements board;
  Element* texturesLoader = nullptr;
  float canvasScale = 1;
  std::vector<std::string> masksNames{"m1", "m2", "m3", "m5", "m7"};  // not read

  static constexpr const char* kBasicMask = "Helpers/BasicMask";
  static constexpr int kRandomShapes = 42;

 private:
  SpritePtr shapeSprite();
  // The window chosen for the last level, for the driver.
  float marginX_ = 0, marginY_ = 0, windowW_ = 0, windowH_ = 0;
  bool fullHeight_ = false;
  std::string shapeName_;
  // The card shown when there is no picture, and the level's elements it stands in for.
  Element* nothingToPlayPanel_ = nullptr;
  Element* nothingToPlayReason_ = nullptr;
  std::vector<Element*> levelElements_;
};

}  // namespace qm

// AdventureImageLoader: finds, decodes and fits the picture of the adventure level being played, or opens
// the load-more window when the picture is not on the device.
#pragma once
#include <string>

#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class AdventureImageLoader : public Component {
 public:
  static constexpr const char* kBasicMask = "Helpers/BasicMask";

  const char* className() const override { return "AdventureImageLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  // Reports the level start and shows the level currentZenLevel.
  void SetNewImage();
  void SetBackgroundImage(const TexturePtr& basic1Texture, bool isInitial);
  void SetPieceSize(float canvasScale);
  void SetPieceMask();
  void OnPressLoadMore();

  // The board and the piece as the set-up sizes and shapes them.
  BoardElements board;
  Element* currentLevelLabel = nullptr;
  Element* nextLevelLabel = nullptr;
  Element* CloudLoadingLabel = nullptr;
  Element* LoadMoreLevelsWindow = nullptr;
  float canvasScale = 1;

 private:
  // Finds and decodes the level's picture; false (the load-more window open) when it is not there.
  bool showLevel(bool isInitial);
  void showLoadMore(const std::string& why);
  void prepareNextLevel(int level);
  // "LEVEL 12", or a season level and its picture ("LEVEL 3  2/5").
  std::string levelCaption();

  std::string pictureName_;
  float marginX_ = 0, marginY_ = 0, cropW_ = 0, cropH_ = 0;
};

}  // namespace qm

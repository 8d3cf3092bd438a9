// LoadingScreenLoader: the launch loading screen — a fitted background, a piece cut from it, and its intro.
#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

// The crop of a picture that fills a screen of another aspect ratio, and the piece cut from it.
// Texture pixels from the picture's lower left; screen pixels from the screen's lower left.
struct LoadingPieceLayout {
  Rect crop;
  Rect piece;         // texture rectangle of the piece
  Vec2 truePosition;  // screen point where the piece's centre sits over its place
};
// offset01 picks where the crop lies within the slack (0 = left or bottom, 1 = right or top).
// pieceCanvasSize is the shape's size in canvas units, canvasScale screen pixels per canvas unit.
LoadingPieceLayout layoutLoadingPiece(int pictureW, int pictureH, int screenW, int screenH, float offset01,
                                      Vec2 pieceCanvasSize, float canvasScale);

class LoadingScreenLoader : public Component {
 public:
  // Texture pixels between the piece's top and the top of the crop, at full picture size.
  static constexpr float kPieceTopGapPx = 250;
  static inline bool loadingScreenInitialized = false;
  // The intro runs once per launch, even when the menu is left before it has finished.
  static inline bool introStarted = false;

  // Elements of the loading screen, found by name under the component's element.
  Element* header = nullptr;
  Element* loading = nullptr;
  Element* loadingBack = nullptr;
  Element* loadingLabel = nullptr;
  Element* loadingCanvas = nullptr;
  Element* pieceMask = nullptr;
  Element* pieceImage = nullptr;
  Vec2 truePosition{};
  SequenceHandle fading = 0;

  const char* className() const override { return "LoadingScreenLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  Sequence StartMovingHeader();
  void StartFading(Element& gameObject);
  static bool isLoadingScreenInitialized() { return loadingScreenInitialized; }

 private:
  Sequence pulse(Element* target);
  Sequence removeWhenReady();
  SequenceHandle intro_ = 0;
};

}  // namespace qm

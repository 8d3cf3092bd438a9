// The touch panel "MoverPanel": the piece follows the finger with a short lag, the background drifts
// against it, and a release asks the screen's level controller whether the drop is right.
#pragma once
#include <functional>

#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;
class BoardCanvas;

class PieceMoverDragScript : public Component {
 public:
  // The screen builder hands over the piece it made.
  explicit PieceMoverDragScript(const PieceParts& piece = {}) : parts(piece) {}
  const char* className() const override { return "PieceMoverDragScript"; }
  Json inspect() const override;
  void awake() override;
  void update() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void SetInitialPosition(Vec3 position, Element* canvasElement);
  void startFlashing();
  void StopCoroutines();
  void SetIsSuccess(bool value);
  void TimeEnded() { timeEnded = true; }
  void GetCanvas(Element* g);

  // The level controller on "ImagePiece" judges a drop. A controller of another mode sets this
  // when it starts; without it the classic PieceImageLoader there is asked.
  std::function<bool(Vec3 screenPoint)> checkIsRight;
  // The tutorial controller's help: stopped at a press, shown again after a miss.
  std::function<void()> stopHelp;
  std::function<void()> showHelp;

  bool dragging = false;
  // Handed over by the screen builder; the backing's holder stays at the start place.
  PieceParts parts;
  Element* pieceImage = nullptr;
  Element* PointerPrefab = nullptr;
  BoardCanvas* canvas = nullptr;
  Vec3 initialPosition{};
  bool isSuccess = true;
  Vec3 pressMargin{};
  Vec3 initialMouseWorldPosition{};  // a screen point, despite the name
  Vec3 startWorldPos{};
  Vec3 mousePos{};  // not used
  SequenceHandle fadeInBackground = 0;  // never started
  Element* trailParticle = nullptr;
  SequenceHandle showBackground = 0;
  Element* activeTrail = nullptr;
  Element* backgroundImage = nullptr;
  Element* truePositionMask = nullptr;
  bool isTouched = false;
  bool timeEnded = false;
  bool justTouched = false;
  Vec3 lastSavedMousePos{};
  Vec3 currentVelocity{};
  Vec2 topRightCorner{1, 1};
  bool isOnboardingFinished = false;

  static constexpr float kSmoothTimeSec = 0.05f;
  static constexpr float kParallax = -0.025f;
  static constexpr double kFlashAfterMissSec = 2;

 private:
  Sequence flashAfterMiss();
  Vec3 toWorld(Vec3 screen) const;
  Vec3 toScreen(Vec3 world) const;
  bool askController(Vec3 screenPoint);
  // Where the piece heads for with the finger at this screen point: the finger's world point less
  // where it holds the piece, kept on the screen.
  Vec3 dragTarget(Vec3 pointer) const;
  void movePieceTo(Vec3 p);
};

}  // namespace qm

// The level rig: the piece and the elements that travel with it as one object, and the motions every
// mode shares (the glide in, the glide home, the celebration, the sound fade, the pause), written once.
// Each level controller owns one and keeps only its mode's rules.
//
//   rig.bind(engine());                        // awake: what the builder did not hand over, by name
//   startSequence(rig.glideHome(drop, home, 0.1f, {.fromThisFrame = true}));
//   rig.hidePiece(); rig.firework();
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/fade.h"
#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/texture_fwd.h"

namespace qm {

class Component;
class Element;
class Engine;
class PieceMoverDragScript;
class Random;

// The piece's elements by role, handed over as typed handles by the screen builder that makes them.
// The names differ between screens (on the pro screen the shadow is "PieceBackgroundMask" and the
// rim "MaskPopBack"); the roles do not.
struct PieceParts {
  Element* piece = nullptr;    // "Mask": the piece's shape; the cut picture "ImagePiece" is its child
  Element* holder = nullptr;   // holds the flashing backing and marks the start place; none on pro
  Element* backing = nullptr;  // "BottomPieceBackground", the flashing backing
  Element* shadow = nullptr;
  Element* rim = nullptr;
  Element* flash = nullptr;  // "FlashAnim"
  // Every part that exists, in drawing order of the classic screen.
  std::vector<Element*> travelling() const;
};

// The board's elements that a level screen's set-up sizes, shapes and fills, found once by name.
struct BoardElements {
  Element* backgroundImage = nullptr;  // "BackgroundImage"
  Element* backCanvas = nullptr;       // "BackCanvas"
  Element* pieceImage = nullptr;       // "ImagePiece"
  Element* pieceMask = nullptr;        // "Mask"
  Element* pieceBackground = nullptr;  // the backing's holder; on the pro screen the shadow, which holds it
  Element* MaskPopBack = nullptr;
  // Through the owner's checked look-up, so a screen without one of them fails the screens test.
  void find(Component& owner, const char* backgroundName = "PieceBackground");
  // The piece's shape on the piece and its holder, and on the rim, flash and shadows the screen has.
  void setPieceShape(Engine& engine, const SpritePtr& shape) const;
};

// Words of praise over a placed piece.
inline constexpr const char* kPraise[6] = {"Fantastic!", "Amazing!", "Wonderful!", "Nice!", "Great!", "Awesome!"};
// One of them, drawn at random and in capitals.
std::string praiseWord(Random& random);

class LevelRig {
 public:
  PieceParts parts;
  // The screen's elements the level works with, found by name when the controller wakes.
  Element* background = nullptr;       // "BackgroundImage"
  Element* buttonsCanvas = nullptr;    // "ButtonsCanvas"
  Element* interface = nullptr;        // "Interface", the heads-up elements
  Element* salutPrefab = nullptr;      // "SalutPrefab"
  Element* scoreTextPrefab = nullptr;  // "ScoreTextPrefab"
  std::unique_ptr<SoundSource> sound;

  // Finds what no builder handed over; a screen that lacks one of them is listed by missing().
  // `judge`, when given, is how the screen's drag panel asks this mode about a drop.
  void bind(Engine& engine, std::function<bool(Vec3 screenPoint)> judge = {});
  // The names bind() looked for and did not find, with the parts no builder handed over.
  const std::vector<std::string>& missing() const { return missing_; }
  // The drag behaviour of the screen's "MoverPanel".
  PieceMoverDragScript* mover() const;

  // Every travelling part to one world point.
  void moveTo(Vec3 world) const;
  // One smooth-damped step of the glide in towards `target`; true once it has arrived (within
  // 0.01 world units in y, where the velocity is cleared).
  bool glideStep(Vec3 target, Vec3& velocity, float smoothTimeSec, float dtSec) const;
  // The glide from the drop to the home, moving every travelling part.
  Sequence glideHome(Vec3 from, Vec3 to, float durationSec, FadeOptions options) const;
  // The placed piece vanishes: piece, rim and shadow fade out at once; the holder stays.
  void hidePiece() const;
  // The flashing backing stops and goes when the piece is placed.
  void stopBacking() const;
  static void setOpacity(std::initializer_list<Element*> elements, float opacity);

  // A copy of the firework over the piece; it removes itself after a second.
  void firework(Element* fallbackParent) const;
  // A copy of a template at the piece under the buttons canvas (else the fallback parent); null
  // without the template, a parent or the piece.
  Element* copyAtPiece(Element* prefab, const std::string& name, Element* fallbackParent) const;

  // The music left from the previous level falls silent over half a second, then the source is
  // reset. onlyWhilePlaying: a silent source is reset at once.
  Sequence fadeOutSound(bool onlyWhilePlaying = false);
  // A level starts in play time (the time scale back at 1) with that fade; the caller runs it.
  Sequence startLevel(Engine& engine, bool onlyWhilePlaying = false);

  // Pause: the window over the level, the heads-up hidden, game time stopped; resume undoes it.
  void pause(Engine& engine, Element* pauseWindow) const;
  void resume(Engine& engine, Element* pauseWindow) const;

 private:
  std::vector<std::string> missing_;
  Engine* engine_ = nullptr;
};

}  // namespace qm

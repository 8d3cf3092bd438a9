// The piece as the classic, adventure and tutorial screens draw it, built once; the builder hands its
// elements to the controllers as typed handles.
#pragma once
#include <functional>

#include "board/level_rig.h"
#include "platform/ui_kit.h"

namespace qm {

struct ScreenBuilder;

struct PieceLook {
  float trailSide = 36;      // the unlockable trails' particle size
  bool plainTrail = false;   // the plain trail "PieceTrail" rides with the pointer marker too
  bool shadowPops = false;   // the shadow pops as the piece arrives
  bool clearShadow = false;  // the shadow's holder draws nothing itself, only its two layers
  Color flashColour = look::kWhite;
};

struct BuiltPiece {
  PieceParts parts;
  Element* image = nullptr;  // "ImagePiece", where the level controller goes
};

// The board's canvas "BackCanvas" on `root` and on it the picture "BackgroundImage", which plays
// `pop` once on "PopAnimTrigger". Returns the canvas; the picture is its first child.
Element& buildBoardCanvas(const ScreenBuilder& b, Element& root, Tween pop = Tween::Pop, float popSec = 0.4f);

// In drawing order on `canvas`: the backing's holder, the pointer marker, what `between` adds, the
// shadow, the rim, the piece with its picture, the flash.
BuiltPiece buildPiece(const ScreenBuilder& b, Element& canvas, float side, const PieceLook& look,
                      const std::function<void(Element& canvas)>& between = {});

}  // namespace qm

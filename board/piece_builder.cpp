/*
 * Makes the board's canvas and the piece's stack of elements, and returns handles to the ones that
 * controllers later move, shape and hide. Nodes are made back to front, so moving a call changes
 * what covers what. The travelling parts are siblings on the canvas and LevelRig moves them one by
 * one; the backing, the shadow's layers and the picture are children that follow their parent.
 * PieceImageLoader starts the pop and the flash by name, so those strings must agree on both
 * sides.
 */
#include "board/piece_builder.h"

#include "board/board_canvas.h"
#include "board/mask_back_animation.h"
#include "feedback/screen_builder.h"
#include "platform/element.h"

namespace qm {

Element& buildBoardCanvas(const ScreenBuilder& b, Element& root, Tween pop, float popSec) {
  Element& back = b.node(root, "BackCanvas", b.full());
  back.addComponent<BoardCanvas>();
  Element& bg = b.node(back, "BackgroundImage", b.full());
  bg.animator.emplace();
  bg.animator->states.push_back({"Pop", pop, popSec, false});
  bg.animator->triggers.push_back({"PopAnimTrigger", "Pop"});
  return back;
}

BuiltPiece buildPiece(const ScreenBuilder& b, Element& canvas, float side, const PieceLook& look,
                      const std::function<void(Element& canvas)>& between) {
  const Vec2 sq{side, side};
  BuiltPiece built;
  PieceParts& p = built.parts;

  // The frame behind the piece: it glides in with it and then marks the start place.
  Element& holder = b.node(canvas, "PieceBackground", sq);
  // Clips the backing to the holder's sprite, so the flash takes the shape setPieceShape() gives
  // the holder.
  holder.isMask = true;
  Element& backing = b.node(holder, "BottomPieceBackground", sq);
  backing.drawBackground = true;
  backing.setColor({1, 1, 1, 0.42f});
  backing.animator.emplace();
  // No tween here, because MaskBackAnimation works out the scale itself from this state's time:
  // 1.15 at 0.27 s, 1 at 0.45 s.
  backing.animator->states.push_back({MaskBackAnimation::kState, Tween::None, 0.45f, false});
  backing.addComponent<MaskBackAnimation>();
  p.holder = &holder;
  p.backing = &backing;

  Element& pointer = b.node(canvas, "PointerPrefab", {40, 40});
  const Vec2 trail{look.trailSide, look.trailSide};
  for (auto [name, colour] : {std::pair{"GoldTrail", look::kGold}, std::pair{"BlueTrail", look::kFreeze}}) {
    ui::particles(pointer, name, trail, ParticleStyle::Trail, colour, 0).particles->playing = true;
  }
  if (look.plainTrail) ui::particles(pointer, "PieceTrail", {40, 40}, ParticleStyle::Trail, {1, 1, 1, 0.35f}, 0);

  if (between) between(canvas);

  // A soft shadow in two layers, the white rim, then the piece.
  Element& shadow = b.node(canvas, "MaskPopBack", sq);
  if (look.clearShadow) shadow.setColor({1, 1, 1, 0});
  if (look.shadowPops) {
    shadow.animator.emplace();
    shadow.animator->states.push_back({"MaskPopBackExtend", Tween::Pop, 0.35f, false});
  }
  Element& soft = b.node(shadow, "PieceShadowSoft", sq, {10, -16, 0});
  soft.setColor({0, 0, 0, 0.16f});
  soft.setLocalScale(1.1f);
  Element& hard = b.node(shadow, "PieceShadow", sq, {5, -8, 0});
  hard.setColor({0, 0, 0, 0.28f});
  hard.setLocalScale(1.05f);
  Element& rim = b.node(canvas, "PieceBackgroundMask", sq);
  rim.setColor(look::kWhite);
  rim.setLocalScale(1.045f);
  p.shadow = &shadow;
  p.rim = &rim;

  Element& mask = b.node(canvas, "Mask", sq);
  mask.isMask = true;
  built.image = &b.node(mask, "ImagePiece", sq);
  p.piece = &mask;

  Element& flash = b.node(canvas, "FlashAnim", sq);
  flash.setColor(look.flashColour);
  flash.animator.emplace();
  flash.animator->states.push_back({"FlashAnim", Tween::Flash, 0.35f, false});
  // SetPieceImage puts the flash's own opacity to 1 at each level, so this multiplier is what
  // keeps it unseen until the state plays.
  flash.animator->opacityMul = 0;  // at rest the flash is spent
  p.flash = &flash;
  return built;
}

}  // namespace qm

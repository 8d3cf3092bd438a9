// The tutorial screen's layout: the picture with the mark on the true place, the piece and its dressing,
// the touch panel, the hint (arrow, dots, hand) and a short instruction; the controllers run it.
#include "onboarding/onboarding_screen.h"

#include "board/board_canvas.h"
#include "board/hand_handler.h"
#include "board/piece_builder.h"
#include "board/piece_mover_drag_script.h"
#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "onboarding/hand_path_animation.h"
#include "onboarding/onboarding_image_loader.h"
#include "onboarding/onboarding_piece_image_loader.h"
#include "onboarding/onboarding_progress.h"
#include "feedback/screen_builder.h"
#include "platform/engine.h"

namespace qm {

namespace {

// The dimmed picture and the mark on the hole, which the piece's controller takes over.
struct HoleMarks {
  Element* darkBack = nullptr;
  Element* mark = nullptr;
};

HoleMarks board(ScreenBuilder& b, Element& root, float side) {
  Element& back = buildBoardCanvas(b, root);
  Element& dark = b.panel(back, "DarkBack", b.full(), {}, {0.05f, 0.04f, 0.1f, 0.28f}, 0);
  // The mark: the piece's own picture in its place, glowing so it reads as the target.
  Element& mark = b.node(back, "TruePositionMask", {side, side});
  mark.isMask = true;
  b.node(mark, "TruePositionImage", {side, side});
  Element& glow = b.node(mark, "TruePositionGlow", {side, side});
  glow.drawBackground = true;
  glow.setColor({1, 1, 1, 0.55f});
  glow.animator.emplace();
  glow.animator->states.push_back({"Glow", Tween::Flash, 1.4f, true});
  glow.playState("Glow");
  back.addComponent<OnboardingImageLoader>();
  return {&dark, &mark};
}

OnboardingPieceImageLoader& piece(ScreenBuilder& b, Element& canvas, float side, const HoleMarks& hole) {
  // The dots mark the way between the pointer marker and the shadow.
  Element* madeDots = nullptr;
  auto dots = [&b, &madeDots](Element& on) {
    Element& dots = b.node(on, "dots", {1, 1});
    madeDots = &dots;
    for (int i = 0; i < 5; ++i) {
      Element& d = b.node(dots, "Dot" + std::to_string(i), {30, 30});
      b.panel(d, "DotShade", {30, 30}, {}, {0, 0, 0, 0.3f}, 15);
      b.panel(d, "DotFill", {20, 20}, {}, {1, 1, 1, 0.9f}, 10);
    }
  };
  BuiltPiece built = buildPiece(b, canvas, side, {.shadowPops = true, .clearShadow = true}, dots);
  auto& level = built.image->addComponent<OnboardingPieceImageLoader>(built.parts);
  level.DarkBack = hole.darkBack;
  level.TruePositionMask = hole.mark;
  level.dots = madeDots;
  return level;
}

void hint(ScreenBuilder& b, Element& canvas, OnboardingPieceImageLoader& level) {
  Element& arrow = b.node(canvas, "arrow", {150, 150});
  level.arrow = &arrow;
  b.image(arrow, "ArrowShade", "arrow", {150, 150}, {4, -6, 0}).setColor({0, 0, 0, 0.35f});
  b.image(arrow, "ArrowImage", "arrow", {150, 150});
  arrow.setActive(false);

  // The path's two corners; the controller puts them on the piece's place and on the hole.
  level.LeftBottomCorner = &b.node(canvas, "LeftBottomCorner", {2, 2});
  level.TopRightCorner = &b.node(canvas, "TopRightCorner", {2, 2});

  Element& hand = b.node(canvas, "hand", {160, 160});
  level.handHandler = &hand;
  hand.setOpacity(0);
  // The fingertip is the hand's point.
  b.image(hand, "HandImage", "hand", {180, 180}, {34, -76, 0});
  hand.animator.emplace();
  hand.animator->states.push_back({HandPathAnimation::kState, Tween::None, HandPathAnimation::kCycleSec, true});
  hand.addComponent<HandHandler>();
  hand.addComponent<HandPathAnimation>();
}

void interface(ScreenBuilder& b, Element& canvas, OnboardingPieceImageLoader& level) {
  Element& ui = b.node(canvas, "Interface", b.full());
  // The instruction, with the tutorial's progress under it.
  Element& pill = b.panel(ui, "InstructionPill", {2 * b.halfW - 2 * look::kSideMargin, 190},
                          {0, -b.halfH + look::kTopMargin + 95, 0}, {0.08f, 0.07f, 0.12f, 0.55f}, 60);
  b.label(pill, "InstructionText", "Drag the piece to its place", look::kLabel, {0, 26, 0}).setSize({pill.size().x - 60, 80});
  Element& bar = b.node(pill, "OnboardingProgress", {pill.size().x - 160, 16}, {0, -48, 0});
  bar.slider.emplace();
  bar.slider->backColor = {1, 1, 1, 0.25f};
  bar.cornerRadius = 8;
  bar.addComponent<OnboardingProgress>();

  Element& praise = b.node(canvas, "ScoreTextPrefab", {800, 300});
  praise.setActive(false);
  b.label(praise, "PraiseText", "NICE!", 72, {0, 40, 0}).setSize({800, 110});
  Element& coins = b.node(praise, "Coins", {400, 90}, {0, -70, 0});
  coins.setActive(false);
  b.image(coins, "CoinIcon", "coin", {44, 44}, {-52, 0, 0});
  b.label(coins, "CoinsText", "+0", look::kBodySize, {22, 0, 0}, look::kGold).setSize({200, 60});

  ui::particles(canvas, "SalutPrefab", {700, 700}, ParticleStyle::Sparkles, look::kGold, 1, 48).setActive(false);

  Element& white = b.panel(canvas, "whiteLabel", b.full(), {}, look::kWhite, 0);
  white.setActive(false);
  level.whiteLabel = &white;
}

}  // namespace

void buildOnboardingScreen(Element& screen) {
  Engine& engine = *screen.engine();
  ScreenBuilder b(engine);
  const float side = static_cast<float>(engine.screenHeight()) / 6.f / engine.canvasScale();
  // Built apart and attached whole, so every controller wakes with its screen's objects there.
  auto content = screenContent(engine, "OnboardingScreenContent");
  Element& root = *content;
  HoleMarks hole = board(b, root, side);
  Element& canvas = b.node(root, "ButtonsCanvas", b.full());
  canvas.addComponent<BoardCanvas>();
  OnboardingPieceImageLoader& level = piece(b, canvas, side, hole);
  Element& mover = b.node(canvas, "MoverPanel", b.full());
  mover.raycastTarget = true;
  mover.addComponent<PieceMoverDragScript>(level.rig.parts);
  hint(b, canvas, level);
  interface(b, canvas, level);
  screen.adopt(std::move(content));
}

}  // namespace qm

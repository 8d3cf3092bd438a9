// The adventure screen's layout: the picture, the piece with its dressing and the touch panel, the arrow
// hint, the heads-up bar, and the windows (pause, pro unlocked, cloud loading, load more, the end).
#include "adventure/adventure_gameplay_screen.h"

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_layout.h"
#include "adventure/adventure_levels_window.h"
#include "adventure/adventure_piece_image_loader.h"
#include "adventure/season_level_play.h"
#include "board/board_canvas.h"
#include "board/piece_builder.h"
#include "board/piece_mover_drag_script.h"
#include "board/time_manager.h"
#include "content/loading_screens.h"
#include "feedback/audio_handler.h"
#include "feedback/scene_loader.h"
#include "feedback/switch_panel.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"

namespace qm {

using namespace adventure_ui;

namespace {

// The controller on "ImagePiece", for the buttons; the screen is built before it wakes.
struct ControllerRef {
  AdventurePieceImageLoader* piece = nullptr;
  AdventureImageLoader* images = nullptr;
  SceneLoader* nav = nullptr;
};

void addServices(Element& root, ControllerRef& refs) {
  root.addChild("VibroHandler").addComponent<VibroHandler>();
  root.addChild("AudioHandler").addComponent<AudioHandler>();
  root.addChild("TimeManager").addComponent<TimeManager>();
  refs.nav = &root.addChild("SceneLoader").addComponent<SceneLoader>();
}

void addBoard(const Layout& L, Element& root, ControllerRef& refs) {
  Element& back = buildBoardCanvas(L, root);
  refs.images = &back.addComponent<AdventureImageLoader>();
}

void addPiece(const Layout& L, Element& canvas, ControllerRef& refs) {
  const float side = L.engine.screenHeight() / 7.f / L.engine.canvasScale();

  // The flash is a short glow, not a white square.
  BuiltPiece built = buildPiece(L, canvas, side, {.shadowPops = true, .flashColour = {1, 1, 1, 0.6f}});
  refs.piece = &built.image->addComponent<AdventurePieceImageLoader>(built.parts);

  // Start and end of the glide are both off the true place; the panel covers the screen for the drag.
  Element& panel = L.node(canvas, "MoverPanel", L.full());
  panel.raycastTarget = true;
  panel.addComponent<PieceMoverDragScript>(built.parts);

  // The arrow points from the piece to its place; its small cross switches the hint off for good.
  Element& arrow = L.image(canvas, "ArrowHint", "arrow", {120, 120});
  arrow.setColor(kGold);
  AdventurePieceImageLoader* piece = refs.piece;
  Element& offBack = L.panel(arrow, "ArrowHintOffBack", {68, 68}, {0, 92, 0}, {0.08f, 0.07f, 0.12f, 0.7f}, 34);
  Element& off = L.button(offBack, "ArrowHintOffButton", "cross", {40, 40}, {}, [piece] { piece->DisableArrowHint(); });
  off.setColor(kWhite);
  arrow.setActive(false);
  piece->arrow = &arrow;
}

void addHud(const Layout& L, Element& canvas, ControllerRef& refs) {
  Element& ui = L.node(canvas, "Interface", L.full());
  // Two pills in the top corners rather than one bar: the piece rests between them after its glide.
  const float y = L.halfH - 96 - 56;
  const Color pill{0.08f, 0.07f, 0.12f, 0.5f};
  const float leftW = 350;
  Element& left = L.panel(ui, "HudLeft", {leftW, 112}, {-L.halfW + 32 + leftW / 2, y, 0}, pill, 64);
  AdventurePieceImageLoader* piece = refs.piece;
  Element& pause = L.button(left, "PauseButton", "button_secondary", {96, 96}, {-leftW / 2 + 8 + 48, 0, 0},
                            [piece] { piece->OnPausePress(); });
  L.image(pause, "PauseIcon", "pause", {56, 56});
  Element& level = L.label(left, "currentLevelLabel", "LEVEL", 36, {52, 0, 0});
  level.setSize({leftW - 116, 60});
  // The season screens show the next chosen level here; adventure play keeps it out of sight.
  L.label(ui, "nextLevelLabel", "", 32, {0, y - 90, 0}).setActive(false);
  const float rightW = 250;
  Element& right = L.panel(ui, "HudRight", {rightW, 112}, {L.halfW - 32 - rightW / 2, y, 0}, pill, 56);
  L.button(right, "SkipButton", "button", {rightW - 16, 96}, {}, [piece] { piece->OnPressSkip(); }, "SKIP");
  addCloudLoadingHint(ui).setActive(false);
}

void addCelebration(const Layout& L, Element& canvas) {
  Element& praise = L.node(canvas, "ScoreTextPrefab", {800, 300});
  praise.setActive(false);
  L.label(praise, "PraiseText", "NICE!", 72, {0, 40, 0});
  L.node(praise, "Coins", {400, 90}, {0, -70, 0}).setActive(false);

  ui::particles(canvas, "SalutPrefab", {700, 700}, ParticleStyle::Sparkles, kGold, 1, 48).setActive(false);
}

void addWindows(const Layout& L, Element& canvas, ControllerRef& refs) {
  AdventurePieceImageLoader* piece = refs.piece;
  AdventureImageLoader* images = refs.images;
  SceneLoader* nav = refs.nav;
  const float cardW = 2 * L.halfW * 0.9f;

  const float switchesH = switchPanelHeight({});
  const float pauseH = switchesH + 700;
  Element& pauseCard = L.cardWindow(canvas, "PauseWindow", pauseH);
  const float pauseTop = pauseH / 2;
  L.label(pauseCard, "PauseTitle", "PAUSED", 96, {0, pauseTop - 140, 0}, kInk, false);
  addSwitchPanel(L, pauseCard, {0, pauseTop - 240 - switchesH / 2, 0}, cardW - 2 * 72);
  L.button(pauseCard, "ResumeButton", "button", {560, 150}, {0, -pauseTop + 320, 0}, [piece] { piece->OnResumePress(); },
           "Resume");
  L.button(pauseCard, "MenuButton", "button_secondary", {560, 150}, {0, -pauseTop + 130, 0},
           [piece] { piece->OnPressCross(); }, "Main menu");
  L.closeButton(pauseCard, "CrossButton", {cardW / 2 - 80, pauseTop - 80, 0}, [piece] { piece->OnPressCross(); });
  piece->PauseWindow = pauseCard.parent();

  // The pro-unlocked window fades in by its own sequence; its first child carries the card's animations.
  Element& unlocked = L.node(canvas, "NewHardcoreUnlockedWindow", L.full());
  unlocked.drawBackground = true;
  unlocked.setColor({0, 0, 0, 0.6f});
  unlocked.raycastTarget = true;
  Element& card = L.panel(unlocked, "NewHardcoreCard", {cardW, 1500}, {}, kCard, 48);
  card.animator.emplace();
  card.animator->states.push_back({"hardcoreUnlockedIdle", Tween::Pulse, 2.4f, true});
  card.animator->states.push_back({"ImageUnlockHardcore", Tween::Pop, 0.5f, false});
  // The sparkles come first so they play behind the words.
  Element& sparkles = ui::particles(card, "newHardcoreCardEffect", {cardW, 1500}, ParticleStyle::Sparkles, kGold, 1.2f);
  ui::CardColumn column(card);
  Element& title = ui::title(card, "NewHardcoreTitleImage", AdventurePieceImageLoader::kNewProLevelTitle, column.width(),
                             {}, kAccent);
  column.add(title, ui::titleHeight());
  Element& subtitle = column.add(
      ui::text(card, "NewHardcoreSubtitle", "", look::kBodySize, {column.width(), 2.4f * look::kBodySize}, {}, kInk, false));
  Element& frame = column.add(L.panel(card, "NewHardcoreImageFrame", {640, 960}, {}, kGold, 36));
  Element& image = L.node(frame, "newHardcoreImage", {600, 920});
  Element& confetti = ui::particles(frame, "newHardcoreImageEffect", {640, 960}, ParticleStyle::Confetti, kWhite, 1.5f, 60);
  Element& hide = L.button(card, "HideNewHardcoreUnlockedButton", "button", {look::kButtonWidth, look::kButtonHeight}, {},
                           [piece] { piece->HideNewHardcoreUnlocked(); }, "Continue");
  column.add(*hide.parent());
  sparkles.setSize(Vec2{cardW, column.finish()});
  unlocked.setActive(false);
  piece->NewHardcoreUnlockedWindow = &unlocked;
  piece->NewHardcoreTitleImage = &title;
  piece->NewHardcoreSubtitle = &subtitle;
  piece->newHardcoreImage = &image;
  piece->newHardcoreCardEffect = &sparkles;
  piece->newHardcoreImageEffect = &confetti;

  piece->CloudLoadingWindow = &addCloudLoadingWindow(canvas);

  Element& end = L.cardWindow(canvas, "thatsAllWindow", 760);
  piece->thatsAllWindow = end.parent();
  L.label(end, "ThatsAllTitle", "That's all for now!", 72, {0, 240, 0}, kInk, false);
  Element& endBody = L.label(end, "ThatsAllBody", "You have played every level.\nNew ones are on their way.", 40,
                             {0, 70, 0}, kInk, false, false);
  endBody.setSize({cardW - 96, 160});
  L.button(end, "ThatsAllMenuButton", "button", {560, 150}, {0, -220, 0}, [nav] { nav->GoToMainScreen(); }, "Main menu");

  Element& more = L.cardWindow(canvas, "LoadMoreLevelsWindow", 900);
  L.label(more, "LoadMoreTitle", "Not here yet", 80, {0, 320, 0}, kInk, false);
  Element& moreBody = L.label(more, "LoadMoreBody", "This level's picture is still on its way.\nLoad more levels to get it.",
                              40, {0, 170, 0}, kInk, false, false);
  moreBody.setSize({cardW - 96, 160});
  L.button(more, "LoadMoreButton", "button", {560, 140}, {0, 10, 0}, [images] { images->OnPressLoadMore(); },
           "Load more levels");
  L.button(more, "TryAgainButton", "button_secondary", {560, 120}, {0, -150, 0}, [piece] { piece->SetNewImageButton(); },
           "Try again");
  L.button(more, "LoadMoreMenuButton", "button_secondary", {560, 120}, {0, -300, 0}, [nav] { nav->GoToMainScreen(); },
           "Main menu");

  Element& white = L.panel(canvas, "whiteLabel", L.full(), {}, kWhite, 0);
  white.raycastTarget = true;
  white.setActive(false);
  piece->whiteLabel = &white;
}

}  // namespace

void buildAdventureGameplayScreen(Element& screen) {
  Layout L(*screen.engine());
  // Built apart from the live scene and attached whole, so every controller wakes with all of its
  // screen's objects already there to be found.
  auto content = std::make_unique<Element>("AdventureGameplayContent", &L.engine);
  Element& root = *content;
  ControllerRef refs;
  addServices(root, refs);
  addBoard(L, root, refs);
  Element& canvas = L.node(root, "ButtonsCanvas", L.full());
  canvas.addComponent<BoardCanvas>();
  addPiece(L, canvas, refs);
  addHud(L, canvas, refs);
  addCelebration(L, canvas);
  addWindows(L, canvas, refs);
  addSeasonLevelPlay(root, canvas);
  screen.adopt(std::move(content));
}

void buildAdventureLevelsScreen(Element& screen) {
  Layout L(*screen.engine());
  auto content = screenContent(L.engine, "AdventureLevelsContent");
  Element& root = *content;
  L.panel(root, "LevelsScreenBackground", L.full(), {}, kInk, 0);
  buildAdventureLevelsWindow(root).setActive(true);
  screen.adopt(std::move(content));
}

}  // namespace qm

// The classic screen's layout: the board canvas with the picture, the piece canvas with the piece,
// its dressing and the touch panel, the heads-up bar, and the windows; the controllers run it.
#include "classic/game_screen.h"

#include "board/board_canvas.h"
#include "board/hand_handler.h"
#include "board/image_loader.h"
#include "board/piece_builder.h"
#include "board/piece_image_loader.h"
#include "board/piece_mover_drag_script.h"
#include "board/time_manager.h"
#include "board/time_tracker.h"
#include "classic/game_screen_windows.h"
#include "classic/zen_textures_loader.h"
#include "feedback/add_outline.h"
#include "feedback/audio_handler.h"
#include "feedback/fade_in_on_enable.h"
#include "feedback/scene_loader.h"
#include "feedback/screen_builder.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

namespace {

using look::kCard;
using look::kGold;
using look::kInk;
using look::kWhite;

// The board's labels carry no outline until they start, and take an alignment.
struct Builder : ScreenBuilder {
  explicit Builder(Engine& e) : ScreenBuilder(e) {}

  // Labels on pictures are white with a black outline; labels on cards are ink without one.
  Element& label(Element& parent, const char* name, const std::string& text, float fontSize, Vec3 at,
                 Color colour = kWhite, bool outlined = true, TextAlign align = TextAlign::Center) {
    Element& e = ui::text(parent, name, text, fontSize, {fontSize * 12, fontSize * 1.4f}, at, colour);
    e.text->align = align;
    if (outlined) e.addComponent<AddOutline>().lineWidth = 0.8f;
    return e;
  }

  void services(Element& root) {
    root.addChild("VibroHandler").addComponent<VibroHandler>();
    root.addChild("TimeTracker").addComponent<TimeTracker>();
    root.addChild("AudioHandler").addComponent<AudioHandler>();
    root.addChild("TimeManager").addComponent<TimeManager>();
    root.addChild("SceneLoader").addComponent<SceneLoader>();
  }

  void board(Element& root, ZenTexturesLoader& pool) {
    Element& back = buildBoardCanvas(*this, root, Tween::Pulse, 0.6f);
    back.drawBackground = true;  // what shows while there is no picture
    back.setColor(Color::hex("#2B2840"));
    Element& truePlace = node(back, "TruePositionMask", {1, 1});
    truePlace.setActive(false);
    auto& loader = back.addComponent<ImageLoader>();
    ZenTexturesLoader* p = &pool;
    loader.setNewImagesOrder = [p] { p->SetNewImagesOrder(); };
    loader.getNextTexture = [p](std::string* why) { return p->GetNextTexture(why); };
    loader.getCurrentTexture = [p](std::string* why) { return p->GetCurrentTexture(why); };
  }

  // The piece and its dressing; the level controller and the touch panel get them as handles.
  void piece(Element& canvas, PieceMoverDragScript& mover) {
    float side = engine.screenHeight() / 6.f / engine.canvasScale();
    BuiltPiece built = buildPiece(*this, canvas, side, {.trailSide = 64, .plainTrail = true});
    built.image->addComponent<PieceImageLoader>(built.parts);
    mover.parts = built.parts;
  }

  void hud(Element& canvas, SceneLoader& nav) {
    Element& ui = node(canvas, "Interface", {2 * halfW, 2 * halfH});
    float barY = halfH - 96 - 70;
    panel(ui, "HudBar", {2 * halfW - 96, 150}, {0, barY, 0}, {0.08f, 0.07f, 0.12f, 0.45f}, 48);
    SceneLoader* n = &nav;
    Element& menu = button(ui, "MenuButton", "button_secondary", {118, 118}, {-halfW + 48 + 22 + 59, barY, 0},
                           [n] { n->GoToMainScreen(); });
    Element& arrow = image(menu, "MenuIcon", "arrow", {72, 72});
    arrow.setRotation(180);
    label(ui, "totalScoreCaption", "SCORE", 32, {0, barY + 38, 0}, Color::hex("#D7D7D7"));
    label(ui, "totalScoreText", "0", 56, {0, barY - 16, 0});
    float right = halfW - 48 - 40 - 110;
    label(ui, "timerCaption", "TIME", 32, {right, barY + 38, 0}, Color::hex("#D7D7D7"));
    label(ui, "interfaceTimerText", "00'00", 56, {right, barY - 16, 0});

    float progressY = barY - 75 - 34;
    Element& bar = node(ui, "progressSlider", {2 * halfW - 96 - 120, 16}, {-30, progressY, 0});
    bar.slider.emplace();
    bar.slider->backColor = {0, 0, 0, 0.4f};
    bar.cornerRadius = 8;
    image(ui, "presentIcon", "gift", {76, 76}, {halfW - 48 - 40, progressY, 0});

    addHudControls(*this, ui, barY);

    Element& author = node(ui, "authorButton", {600, 60}, {-halfW + 48 + 300, -halfH + 96, 0});
    author.setActive(false);
    label(author, "authorNicknameText", "", 32, {}, kWhite, true, TextAlign::Left);
  }

  void results(Element& canvas) {
    float y = halfH - 96 - 150 - 150;
    Element& best = node(canvas, "HighscorePanel", {600, 200}, {0, y, 0});
    label(best, "highscoreLabelText", "BEST", 40, {0, 44, 0}, Color::hex("#D7D7D7")).setActive(false);
    label(best, "highscoreText", "0", 72, {0, -16, 0}, Color::hex("#D7D7D7")).setActive(false);
    image(best, "NewHighscoreIcon", "star_active", {84, 84}, {-220, -10, 0}).setActive(false);

  }

  void templates(Element& canvas) {

    Element& praise = node(canvas, "ScoreTextPrefab", {800, 300});
    praise.setActive(false);
    label(praise, "PraiseText", "NICE!", 56, {0, 40, 0});
    Element& coins = node(praise, "Coins", {400, 90}, {0, -70, 0});
    coins.setActive(false);
    image(coins, "CoinIcon", "coin", {56, 56}, {-70, 0, 0});
    label(coins, "CoinsText", "+0", 48, {30, 0, 0}, kGold);

    ui::particles(canvas, "SalutPrefab", {700, 700}, ParticleStyle::Sparkles, kGold, 1, 48).setActive(false);
  }

  void nothingToPlay(Element& canvas, SceneLoader& nav) {
    Element& p = node(canvas, "NothingToPlayPanel", {2 * halfW, 2 * halfH});
    p.setActive(false);
    p.addComponent<FadeInOnEnable>().fadingTime = 0.3f;
    Element& dim = panel(p, "NothingToPlayDim", {2 * halfW, 2 * halfH}, {}, {0, 0, 0, 0.5f}, 0);
    dim.raycastTarget = true;  // the board under the panel takes no touches
    float w = 2 * halfW * 0.9f;
    panel(p, "NothingToPlayShadow", {w, 760}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
    Element& card = panel(p, "NothingToPlayCard", {w, 760}, {}, kCard, 48);
    label(card, "NothingToPlayTitle", "Nothing to play here yet", 58, {0, 250, 0}, kInk, false).setSize({w - 48, 90});
    Element& reason = label(card, "NothingToPlayReason", "", 40, {0, 70, 0}, look::kBody, false);
    reason.setSize({w - 120, 220});
    reason.text->bold = false;
    SceneLoader* n = &nav;
    Element& back = button(card, "BackToMenuButton", "button", {560, 150}, {0, -220, 0}, [n] { n->GoToMainScreen(); });
    label(back, "BackToMenuLabel", "Back to menu", 56, {}, kWhite, false);
  }
};

}  // namespace

void buildGameScreen(Element& screen) {
  Engine& engine = *screen.engine();
  Builder b(engine);
  // Built apart from the live scene and attached whole, so every controller wakes with all of its
  // screen's objects already there to be found.
  auto content = std::make_unique<Element>("GameScreenContent");
  Element& root = *content;

  b.services(root);
  auto& nav = *root.findInChildren("SceneLoader")->getComponent<SceneLoader>();
  auto& pool = root.addChild("ZenTexturesLoader").addComponent<ZenTexturesLoader>();
  b.board(root, pool);

  // Drawn in this order. The touch panel lies under the heads-up bar, so the bar's buttons take their
  // presses; the piece, which takes no touches itself, is drawn over the bar.
  Element& canvas = b.node(root, "ButtonsCanvas", {2 * b.halfW, 2 * b.halfH});
  canvas.addComponent<BoardCanvas>();
  Element& mover = b.node(canvas, "MoverPanel", {2 * b.halfW, 2 * b.halfH});
  mover.raycastTarget = true;
  auto& drag = mover.addComponent<PieceMoverDragScript>();
  b.hud(canvas, nav);
  b.results(canvas);
  b.piece(canvas, drag);
  Element& hand = b.image(canvas, "hand", "hand", {160, 160});
  hand.setOpacity(0);
  hand.addComponent<HandHandler>();
  Element& arrow = b.image(hand, "arrow", "arrow", {90, 90}, {0, 110, 0});
  arrow.setActive(false);

  b.templates(canvas);
  addGameScreenWindows(b, canvas);
  b.nothingToPlay(canvas, nav);
  screen.adopt(std::move(content));
}

}  // namespace qm

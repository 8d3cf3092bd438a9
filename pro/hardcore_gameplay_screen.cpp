// The layout of "HardcoreGameplayScreen" and of the pro level selection window. Elements are built
// first and the controllers attached last, so every controller finds its whole screen when it wakes.
#include "pro/hardcore_gameplay_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_canvas.h"
#include "board/level_rig.h"
#include "board/mask_back_animation.h"
#include "board/piece_mover_drag_script.h"
#include "feedback/audio_handler.h"
#include "feedback/screen_builder.h"
#include "feedback/switch_panel.h"
#include "feedback/vibro_handler.h"
#include "feedback/window_pop_in.h"
#include "platform/engine.h"
#include "pro/bonuses_block_handler.h"
#include "pro/bonuses_handler.h"
#include "pro/cross_window_handler.h"
#include "pro/debug_sliders_handler.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_select_level_handler.h"
#include "pro/hardcore_settings_panel_handler.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_widgets.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// A button's action reaches the live controller of its screen when pressed, never a stale pointer.
template <class T>
std::function<void()> tapTo(Engine& e, void (T::*method)()) {
  // The engine is captured by address, so it has to outlive every button built with this helper.
  // The controller is looked up again on each press, and when the engine has no T at that moment
  // the press does nothing.
  Engine* engine = &e;
  return [engine, method] {
    if (T* c = engine->findComponent<T>()) (c->*method)();
  };
}

// The first call on an element creates its animator and later calls append further states to the
// same one. Callers below rely on that and reach into e.animator straight afterwards to add a
// trigger or change the opacity.
void addAnimator(Element& e, const std::string& state, Tween tween, float durationSec, bool loop = false) {
  if (!e.animator) e.animator.emplace();
  e.animator->states.push_back({state, tween, durationSec, loop});
}

// --- the board ----------------------------------------------------------------------------------

struct Board {
  PieceParts piece;  // no backing holder here: the shadow holds the backing
  Element* pieceCanvas = nullptr;
  Element* moverPanel = nullptr;
  Element* bottomBacking = nullptr;
  // Elements that get a FollowHolder once the tree is built, each with a size ratio. The sign is a
  // flag: a positive ratio also copies the holder's sprite, a negative one leaves the element its
  // own.
  std::vector<std::pair<Element*, float>> followers;
};

// Builds the picture, the touch panel and the moving piece under root. The result holds plain
// pointers into that tree, so it is only good while those elements exist;
// buildHardcoreGameplayScreen uses it to attach the controllers.
Board buildBoard(Element& root, Vec2 S) {
  Board b;
  Element& back = root.addChild("BackCanvas");
  back.setSize(S);
  Element& bg = back.addChild("BackgroundImage");
  // Five percent larger than the screen, so a small shift shows no bare edge: a width of 1080
  // becomes 1134, which is 27 spare on each side. HardcoreImageLoader::start sets the same
  // proportion again from the real screen size.
  bg.setSize({S.x * 1.05f, S.y * 1.05f});
  addAnimator(bg, "Pop", Tween::Pop, 0.35f);
  bg.animator->triggers.push_back({"PopAnimTrigger", "Pop"});

  Element& mover = root.addChild("MoverPanel");
  mover.setSize(S);
  // The panel is given no picture of its own, so it must be marked as a touch target to receive
  // the drags that PieceMoverDragScript handles.
  mover.raycastTarget = true;
  b.moverPanel = &mover;

  Element& buttons = root.addChild("ButtonsCanvas");
  buttons.setSize(S);
  Element& pieceCanvas = buttons.addChild("PieceCanvas");
  pieceCanvas.setSize(S);
  b.pieceCanvas = &pieceCanvas;
  // The piece waits above the top edge until its first glide.
  const Vec3 offScreen{0, S.y / 2 + 600, 0};
  // Only a starting size. HardcoreImageLoader::SetPieceSize works out the real side from the
  // screen height and the turn before a picture is shown.
  const float side = 360;

  Element& pointer = pieceCanvas.addChild("PointerPrefab");
  pointer.setLocalPosition(offScreen);
  ui::particles(pointer, "PieceTrail", {40, 40}, ParticleStyle::Trail, look::kGold, 0, 24);
  ui::particles(pointer, "PieceTrailSparkles", {40, 40}, ParticleStyle::Trail, {1, 1, 1, 0.8f}, 0, 24);

  // Shadow, rim, piece, flash: drawn in that order, all moved together. The shadow and the rim are
  // holders of the piece's size whose visible children are a little larger.
  Element& shadow = pieceCanvas.addChild("PieceBackgroundMask");
  shadow.setSize({side, side});
  shadow.setLocalPosition(offScreen);
  // Alpha 0 hides only the holder itself. It still takes part in the layout, and its children stay
  // visible.
  shadow.setColor({1, 1, 1, 0});
  Element& shade = shadow.addChild("PieceShadow");
  // Ten units lower than the piece, so the shadow shows beneath its lower edge.
  shade.setLocalPosition({0, -10, 0});
  Element& bottom = shadow.addChild("BottomPieceBackground");
  bottom.setSize({side, side});

  // Scale 0 keeps the backing out of sight until it is scaled up. Its animator state has a length
  // of 0.45 seconds but no tween of its own, so the state alone does not make it grow.
  bottom.setLocalScale(0.f);
  addAnimator(bottom, MaskBackAnimation::kState, Tween::None, 0.45f);
  b.bottomBacking = &bottom;
  b.piece.shadow = &shadow;
  b.piece.backing = &bottom;
  b.followers.push_back({&shade, -1.12f});  // keeps its own dark shape

  Element& rim = pieceCanvas.addChild("MaskPopBack");
  rim.setSize({side, side});
  rim.setLocalPosition(offScreen);
  rim.setColor({1, 1, 1, 0});
  addAnimator(rim, "MaskPopBackExtend", Tween::Expand, 0.3f);
  b.followers.push_back({&rim.addChild("MaskPopBackRim"), 1.05f});
  b.piece.rim = &rim;

  Element& mask = pieceCanvas.addChild("Mask");
  mask.setSize({side, side});
  mask.setLocalPosition(offScreen);
  // Clips ImagePiece to the sprite of this element, which HardcoreImageLoader::SetPieceMask sets.
  // Without that sprite the piece is a plain square.
  mask.isMask = true;
  mask.collider = true;
  b.piece.piece = &mask;
  Element& piece = mask.addChild("ImagePiece");
  piece.setSize({side, side});
  Element& arrow = addImage(piece, "RadarArrow", {side * 0.7f, side * 0.7f}, {0, 0}, "UI/arrow", look::kCompass);
  arrow.setActive(false);

  Element& flash = pieceCanvas.addChild("FlashAnim");
  flash.setSize({side, side});
  flash.setLocalPosition(offScreen);
  addAnimator(flash, "FlashAnim", Tween::Flash, 0.35f);
  flash.animator->opacityMul = 0;  // seen only while it flashes
  b.piece.flash = &flash;

  Element& salut = ui::particles(buttons, "SalutPrefab", {700, 700}, ParticleStyle::Confetti, look::kGold, 1, 60);
  salut.setActive(false);

  Element& popup = buttons.addChild("ScoreTextPrefab");
  popup.setSize({600, 200});
  popup.setActive(false);
  addLabel(popup, "Praise", "", look::kBodySize, {600, 60}, {0, 40}, look::kGold);
  // The number and its star share one parent, so they can be moved or hidden together.
  Element& group = popup.addChild("Points");
  group.setSize({400, 70});
  group.setLocalPosition({0, -20, 0});
  addLabel(group, "PointsText", "", look::kBodySize, {300, 60}, {-10, 0});
  addImage(group, "PointsStar", {44, 44}, {120, 0}, "UI/star_active");
  return b;
}

// --- heads-up bar, bonus stock, countdown -------------------------------------------------------

void buildInterface(Element& canvas, Vec2 S, ProLevelElements& ui) {
  Engine& engine = *canvas.engine();
  // Positions count from the centre of the parent. On a 1080 by 1920 canvas top is 960 and left is
  // -540, so rowY below is 814 and the two corner buttons sit at x -437 and 437.
  const float top = S.y / 2, left = -S.x / 2;
  Element& iface = canvas.addChild("Interface");
  iface.setSize(S);
  // Ends above the waiting piece, which must not sit under the bar's shade.
  addPanel(iface, "TopBar", {S.x, 276}, {0, top - 138}, {0.08f, 0.07f, 0.12f, 0.45f});
  const float rowY = top - 96 - 50;
  addButton(iface, "PauseButton", "", {110, 110}, {left + 48 + 55, rowY}, ButtonStyle::Icon,
            tapTo(engine, &HardcorePieceImageLoader::OnPausePress), "UI/pause");
  addButton(iface, "CrossButton", "", {110, 110}, {-left - 48 - 55, rowY}, ButtonStyle::Icon,
            tapTo(engine, &HardcorePieceImageLoader::OnCrossPause), "UI/cross");
  ui.currentTurnLabel = &addLabel(iface, "CurrentTurnLabel", "TURN 1/10", 44, {720, 110}, {0, rowY});

  Element& bar = iface.addChild("HardcoreTimer");
  bar.setSize({S.x - 2 * 48 - 40, 34});
  bar.setLocalPosition({0, top - 96 - 50 - 100, 0});
  SliderInfo slider;
  slider.maxValue = 60;
  // Value and maximum are equal, so the bar starts full, in step with the "60" in the digits
  // below. The struct is filled in before it is assigned to the bar, because the bar keeps its own
  // copy.
  slider.value = 60;
  slider.backColor = {0, 0, 0, 0.45f};
  bar.slider = slider;
  // Covers the bar exactly. It reads bar.size(), so it has to come after the bar's setSize.
  Element& ice = addImage(bar, "Sosulki", bar.size(), {0, 0}, "UI/card", {look::kFreeze.r, look::kFreeze.g, look::kFreeze.b, 0.75f});
  ice.setActive(false);
  Element& digits = addLabel(bar, "TimerText", "60", look::kBodySize, {200, 60}, {0, 0});
  digits.setActive(false);
  ui.timerText = &digits;

  Element& starsPanel = iface.addChild("StarsPanel");
  // Stays empty here. HardcoreImageLoader finds the panel by name and hides it again with every
  // new picture.
  starsPanel.setActive(false);

  // The stock of bonuses along the bottom edge.
  Element& block = iface.addChild("BonusesBlock");
  block.setSize({600, 170});
  // The centre lies 176 above the bottom edge. On a canvas 1920 high that is y -784, and the
  // block, 170 high, ends 91 above the edge.
  block.setLocalPosition({0, -top + 96 + 80, 0});
  // One row for each bonus. The title is not shown: it is the key passed to
  // BonusesBlockHandler::UseBonus, so it must stay a name that method knows.
  struct Kind {
    const char* button;
    const char* logo;
    const char* count;
    const char* title;
    const char* icon;
    Color colour;
  };
  const Kind kinds[] = {{"CompassButton", "CompassLogo", "CompassCount", "compass", "UI/compass", look::kCompass},
                        {"ResizeButton", "ResizeLogo", "ResizeCount", "resize", "UI/size", look::kSize},
                        {"FreezeButton", "FreezeLogo", "FreezeCount", "freeze", "UI/freeze", look::kFreeze}};
  // The centres fall at -200, 0 and 200; with buttons 150 wide that leaves gaps of 50.
  float x = -200;
  for (const Kind& k : kinds) {
    addImage(block, std::string(k.button) + "Back", {150, 150}, {x, 0}, "UI/circle", {0.08f, 0.07f, 0.12f, 0.55f});
    // The action keeps its own copy of the title, since k refers to a table that is gone once this
    // function returns, while the button can be pressed much later.
    std::string title = k.title;
    Element& button = addButton(block, k.button, "", {150, 150}, {x, 0}, ButtonStyle::Icon,
                                [e = &engine, title] {
                                  if (auto* stock = e->findComponent<BonusesBlockHandler>()) stock->UseBonus(title);
                                });
    addImage(button, k.logo, {104, 104}, {0, 0}, k.icon, k.colour);
    // The badge and the count share one position near the button's upper right corner. The count
    // is added second, so it is drawn over its badge.
    addPanel(button, std::string(k.count) + "Badge", {64, 52}, {54, 54}, look::kInk, 26);
    addLabel(button, k.count, "0", look::kSmall, {64, 52}, {54, 54});
    x += 200;
  }
}

// --- windows ------------------------------------------------------------------------------------

Element& buildPauseWindow(Element& canvas) {
  Engine& engine = *canvas.engine();
  // The arrow hint belongs to adventure play; the pro clock's ticking follows the sound switch.
  const SwitchPanelOptions switches{.arrowHint = false, .clock = true};
  const float switchesH = switchPanelHeight(switches);
  // The card grows with the number of switches. The other 530 are 230 above the switch panel, 85
  // between the panel and the button, and 215 from the button's upper edge down to the card's
  // lower edge.
  const float h = switchesH + 530, top = h / 2;
  Element& card = addCardWindow(canvas, "PauseWindow", "Pause", {972, h});
  // addCardWindow returns the card, while the window is its parent. The window is what gets hidden
  // and returned, so that everything around the card goes with it.
  Element& w = *card.parent();
  addLabel(card, "PauseTitle", "PAUSED", look::kTitle, {900, 140}, {0, top - 130}, look::kInk, false);
  addSwitchPanel(ScreenBuilder(engine), card, {0, top - 230 - switchesH / 2, 0}, 972 - 2 * 72, switches);
  addButton(card, "ResumeButton", "CONTINUE", {600, 150}, {0, -top + 140}, ButtonStyle::Accent,
            tapTo(engine, &HardcorePieceImageLoader::OnResumePress));
  w.setActive(false);
  return w;
}

// Asks whether to leave the level. All presses go to CrossWindowHandler, which is attached to the
// returned window later, once the whole screen is built.
Element& buildCrossWindow(Element& canvas) {
  Engine& engine = *canvas.engine();
  Element& card = addCardWindow(canvas, "CrossWindow", "Cross", {972, 960});
  Element& w = *card.parent();
  addLabel(card, "CrossTitle", "LEAVE THIS LEVEL?", 72, {900, 120}, {0, 340}, look::kInk, false);
  addLabel(card, "CrossBody", "The level ends as it stands:\nthe pieces placed so far count.", look::kBodySize, {860, 140},
           {0, 210}, look::kInk, false, false);
  addButton(card, "ContinueButton", "CONTINUE", {640, 140}, {0, 50}, ButtonStyle::Accent,
            tapTo(engine, &CrossWindowHandler::OnContinuePress));
  addButton(card, "FinishButton", "FINISH", {640, 140}, {0, -120}, ButtonStyle::Secondary,
            tapTo(engine, &CrossWindowHandler::OnFinishPress));
  // This button and CrossNextLevelButton below occupy the same place, so only one of the two may
  // be active at a time. The later one would cover the other.
  addButton(card, "UnlockForAdButton", "UNLOCK NEXT LEVEL", {780, 140}, {0, -310}, ButtonStyle::Accent,
            tapTo(engine, &CrossWindowHandler::OnUnlockForAdPress), "UI/lock");
  addButton(card, "CrossNextLevelButton", "NEXT LEVEL", {640, 140}, {0, -310}, ButtonStyle::Secondary,
            tapTo(engine, &CrossWindowHandler::OnNextLevelPress));
  w.setActive(false);
  return w;
}

// Builds the end of a level as three separate parts: the time-up text, the banner for ten placed
// pieces, and the content with the results card. Each part starts hidden inside a hidden window,
// so showing the window alone brings up only the dimmed background. The ui handles let the level
// controller show the parts one by one.
void buildResultsWindow(Element& canvas, ProLevelElements& ui) {
  Engine& engine = *canvas.engine();
  Vec2 S = screenCanvasSize(canvas);
  Element& w = canvas.addChild("LevelCompletedWindow");
  w.setSize(S);
  ui.LevelCompletedWindow = &w;
  addDim(w, "ResultsDim");

  Element& timeUp = addLabel(w, "TimeUpText", "TIME UP!", 150, {1000, 220}, {0, 200}, look::kGold);
  timeUp.setActive(false);
  ui.TimeUpText = &timeUp;
  Element& turn10 = w.addChild("Turn10Window");
  ui.Turn10Window = &turn10;
  turn10.setSize({972, 420});
  turn10.setLocalPosition({0, 200, 0});
  addAnimator(turn10, "Turn10Windowanim", Tween::Pop, 0.6f);
  addPanel(turn10, "Turn10Ribbon", {972, 300}, {0, 0}, look::kAccent, 48);
  addLabel(turn10, "Turn10Text", "10/10", 130, {900, 160}, {0, 40});
  addLabel(turn10, "Turn10Sub", "ALL PIECES PLACED!", look::kLabel, {900, 80}, {0, -80});
  turn10.setActive(false);

  Element& content = w.addChild("LevelCompletedContent");
  content.setSize(S);
  ui.LevelCompletedContent = &content;
  content.setActive(false);
  Element& card = addCard(content, "ResultsCard", {972, 1560}, {0, -40});
  // At y 780, half the card's height of 1560, the header is centred on the card's top edge and
  // sticks out above it by 85.
  Element& header = addPanel(card, "Header", {760, 170}, {0, 780}, look::kAccent, 85);
  addLabel(header, "HeaderText", "WELL DONE!", 80, {740, 150}, {0, 0});

  // Three star slots: the grey star always, the gold one lit along the slider.
  const char* stars[3] = {"LeftStar", "MiddleStar", "RightStar"};
  const float starX[3] = {-230, 0, 230}, starY[3] = {470, 520, 470}, starSide[3] = {190, 230, 190};
  // Both stars of a slot have the same size and place, so the gold one covers the grey one exactly
  // when shown. The sparkles are children of the gold star and therefore appear and vanish with
  // it.
  for (int i = 0; i < 3; ++i) {
    addImage(card, std::string(stars[i]) + "Slot", {starSide[i], starSide[i]}, {starX[i], starY[i]}, "UI/star_inactive");
    Element& s = addImage(card, stars[i], {starSide[i], starSide[i]}, {starX[i], starY[i]}, "UI/star_active");
    ui::particles(s, std::string(stars[i]) + "Sparkles", {starSide[i] * 2, starSide[i] * 2}, ParticleStyle::Sparkles,
                 look::kGold, 0.8f, 24);
    s.setActive(false);
  }
  Element& slider = card.addChild("StarsSlider");
  slider.setSize({720, 34});
  slider.setLocalPosition({0, 320, 0});
  SliderInfo si;
  si.maxValue = 30;
  si.backColor = {0.12f, 0.11f, 0.18f, 0.18f};
  si.fillColor = look::kGold;
  slider.slider = si;
  addLabel(card, "GetThreeStars", "PLACE ALL TEN PIECES IN UNDER 30 SECONDS FOR THREE STARS", look::kSmall, {860, 90},
           {0, 240}, look::kLocked, false);

  struct Row {
    const char* caption;
    const char* value;
  };
  const Row rows[] = {{"PIECES PLACED", "ResultTurnsText"}, {"SCORE", "ResultScoreText"},
                      {"BEST", "ResultHighscoreText"},     {"TIME", "ResultTimeText"},
                      {"COINS", "ResultCoinsText"}};
  // The rows land at 130, 35, -60, -155 and -250. After the last one y is already -345, which is
  // why the coin icon adds 95 back to reach -250. That only works while COINS stays the last row.
  float y = 130;
  for (const Row& r : rows) {
    Element& cap = addLabel(card, std::string(r.value) + "Caption", r.caption, look::kBodySize, {420, 70}, {-200, y}, look::kInk,
                            false);
    cap.text->align = TextAlign::Left;
    Element& val = addLabel(card, r.value, "0", look::kLabel, {360, 70}, {200, y}, look::kInk, false);
    val.text->align = TextAlign::Right;
    y -= 95;
  }
  addImage(card, "ResultCoinIcon", {56, 56}, {430, y + 95}, "UI/coin");
  Element& hint = addLabel(card, "NeedToUnlockNextLevelLabal", "", look::kSmall, {880, 110}, {0, -380}, look::kInk, false,
                           false);
  hint.setActive(false);

  Element& row = card.addChild("ResultsButtons");
  row.setSize({900, 150});
  row.setLocalPosition({0, -560, 0});
  // All five buttons start at the centre of the row. Their widths add up to 1590 and the row has
  // 900, so they can never all be shown side by side: whoever picks the visible ones must place
  // them too.
  addButton(row, "LittleMenuButton", "MENU", {240, 150}, {0, 0}, ButtonStyle::Secondary,
            tapTo(engine, &HardcoreLevelCompleted::onMenuPress));
  addButton(row, "ReplayButton", "REPLAY", {330, 150}, {0, 0}, ButtonStyle::Secondary,
            tapTo(engine, &HardcoreLevelCompleted::OnReplayPress));
  addButton(row, "MenuButton", "MENU", {330, 150}, {0, 0}, ButtonStyle::Secondary,
            tapTo(engine, &HardcoreLevelCompleted::onMenuPress));
  addButton(row, "NextLevelButton", "NEXT", {330, 150}, {0, 0}, ButtonStyle::Accent,
            tapTo(engine, &HardcoreLevelCompleted::OnNextPress));
  addButton(row, "AdUnlockButton", "UNLOCK", {360, 150}, {0, 0}, ButtonStyle::Accent,
            tapTo(engine, &HardcoreLevelCompleted::OnPressUnlockForAd), "UI/lock");
  w.setActive(false);
}

// Announces a newly opened level. The window and its picture element are handed over through ui,
// because the picture depends on the level and is empty here. PLAY goes to
// HardcorePieceImageLoader, not to the results window.
void buildNewLevelWindow(Element& canvas, ProLevelElements& ui) {
  Engine& engine = *canvas.engine();
  Element& card = addCardWindow(canvas, "NewHardcoreUnlockedWindow", "NewLevel", {972, 1500});
  Element& w = *card.parent();
  addLabel(card, "NewLevelTitle", "NEW PRO LEVEL\nUNLOCKED!", 76, {900, 200}, {0, 600}, look::kInk, false);
  Element& frame = addPanel(card, "NewLevelFrame", {640, 880}, {0, 20}, {1, 1, 1, 1}, 24);
  Element& image = frame.addChild("NewHardcoreImage");
  // Leaves 15 of the white frame visible on every side.
  image.setSize({610, 850});
  ui.NewHardcoreUnlockedWindow = &w;
  ui.newHardcoreImage = &image;
  addButton(card, "PlayNewLevelButton", "PLAY", {600, 150}, {0, -600}, ButtonStyle::Accent,
            tapTo(engine, &HardcorePieceImageLoader::OnNextPress));
  w.setActive(false);
}

// Builds the two developer sliders without a starting value or a value text. Each is a row around
// its own y: the caption 50 above it and the slider 10 below it.
void buildDebugSliders(Element& canvas, Vec2 S) {
  Element& panel = addPanel(canvas, "DebugSliders", {560, 330}, {-S.x / 2 + 48 + 280, S.y / 2 - 520}, {0, 0, 0, 0.55f}, 24);
  struct Item {
    const char* name;
    const char* caption;
    float lo, hi, y;
  };
  // The two numbers after the caption are the limits of the slider, 10 to 180 for the budget and 0
  // to 10 for the addition. The last one is the row's height in the panel.
  for (Item it : {Item{"SecondsInTotalHardcoreSlider", "BUDGET", 10, 180, 70},
                  Item{"SecondsAddedAfterSuccessSlider", "AFTER SUCCESS", 0, 10, -90}}) {
    addLabel(panel, std::string(it.name) + "Caption", it.caption, look::kSmall, {500, 50}, {0, it.y + 50});
    Element& s = panel.addChild(it.name);
    s.setSize({400, 36});
    s.setLocalPosition({-40, it.y - 10, 0});
    SliderInfo info;
    info.minValue = it.lo;
    info.maxValue = it.hi;
    s.slider = info;
    addLabel(s, std::string(it.name) + "Value", "", look::kSmall, {90, 50}, {250, 0});
  }
}

}  // namespace

// Works in two passes. The first builds all elements, and their order matters because later
// siblings are drawn over earlier ones; the second attaches the controllers, which look up
// elements by name and also each other.
void buildHardcoreGameplayScreen(Element& root) {
  Vec2 S = screenCanvasSize(root);

  Element& audio = root.addChild("AudioHandler");
  Element& vibro = root.addChild("VibroHandler");
  Board board = buildBoard(root, S);

  Element& bonuses = root.addChild("BonusesCanvas");
  bonuses.setSize(S);
  Element& bonus = bonuses.addChild("BonusPrefab");
  // A hidden element for the bonuses that appear on the board. The corner radius of 75 is half the
  // side of 150, which turns the back panel into a disc; the ring inside, 132 with radius 66,
  // works the same way.
  bonus.setSize({150, 150});
  bonus.collider = true;
  Element& disc = addPanel(bonus, "BonusBack", {150, 150}, {0, 0}, {1, 1, 1, 0.92f}, 75);
  addPanel(disc, "BonusRing", {132, 132}, {0, 0}, {look::kInk.r, look::kInk.g, look::kInk.b, 0.12f}, 66);
  Element& icon = addImage(bonus, "BonusIcon", {110, 110}, {0, 0}, "UI/freeze");
  addAnimator(icon, "Idle", Tween::Pulse, 1.2f, true);
  bonus.setActive(false);

  // What the level controller works with, handed over as typed handles as it is built.
  ProLevelElements ui;
  // The builders below fill in the remaining handles. All of them must be set before ui is passed
  // to HardcorePieceImageLoader further down.
  ui.PieceCanvas = board.pieceCanvas;
  Element& canvas = root.addChild("Canvas");
  canvas.setSize(S);
  buildInterface(canvas, S, ui);
  Element& countdown = addLabel(canvas, "CountdownText", "3", 260, {800, 320}, {0, 120}, {1, 1, 1, 1});
  countdown.setActive(false);
  ui.countdownText = &countdown;
  // A tenth larger than the canvas, so it covers the screen to the very edges. It is added before
  // the windows, which are therefore drawn above it.
  Element& flash = addPanel(canvas, "BonusFlashImage", {S.x * 1.1f, S.y * 1.1f}, {0, 0}, {1, 1, 1, 1});
  flash.setActive(false);
  buildDebugSliders(canvas, S);
  ui.PauseWindow = &buildPauseWindow(canvas);
  ui.CrossWindow = &buildCrossWindow(canvas);
  buildResultsWindow(canvas, ui);
  buildNewLevelWindow(canvas, ui);
  Element& loader = root.addChild("HardcoreImageLoader");

  // Controllers, in the order they look for each other.
  audio.addComponent<AudioHandler>();
  vibro.addComponent<VibroHandler>();
  for (const char* c : {"BackCanvas", "ButtonsCanvas", "BonusesCanvas", "Canvas"})
    if (Element* e = root.findInChildren(c)) e->addComponent<BoardCanvas>();
  // The drag script gets the same piece handles as HardcorePieceImageLoader below, so both move
  // and change the same elements.
  board.moverPanel->addComponent<PieceMoverDragScript>(board.piece);
  board.bottomBacking->addComponent<MaskBackAnimation>();
  // Splits the signed ratio again: the shade's -1.12 becomes ratio 1.12 without copying the
  // sprite, and the rim's 1.05 becomes ratio 1.05 with the holder's sprite copied.
  for (auto [e, ratio] : board.followers) {
    auto& f = e->addComponent<FollowHolder>();
    f.ratio = std::abs(ratio);
    f.copySprite = ratio > 0;
  }
  // This lookup and those below are used without a null check, so the names must match the ones
  // given while building. Some of these windows are already hidden, and the search has to find
  // them all the same.
  root.findInChildren("HardcoreTimer")->addComponent<HardcoreTimerHandler>();
  loader.addComponent<HardcoreImageLoader>();
  root.findInChildren("ImagePiece")->addComponent<HardcorePieceImageLoader>(board.piece, ui);
  bonuses.addComponent<BonusesHandler>();
  root.findInChildren("BonusesBlock")->addComponent<BonusesBlockHandler>();
  root.findInChildren("CrossWindow")->addComponent<CrossWindowHandler>();
  root.findInChildren("LevelCompletedWindow")->addComponent<HardcoreLevelCompleted>();
  root.findInChildren("DebugSliders")->addComponent<DebugSlidersHandler>();
  // These cards come from addCardWindow. The results card is built differently and gets no pop-in
  // here.
  for (const char* card : {"PauseCard", "CrossCard", "NewLevelCard"})
    if (Element* e = root.findInChildren(card)) e->addComponent<WindowPopIn>();
}

// --- the selection window -------------------------------------------------------------------------

Element& buildHardcoreSelectWindow(Element& parent) {
  Vec2 S = screenCanvasSize(parent);
  Engine& engine = *parent.engine();
  Element& w = parent.addChild("HardcoreSelectWindow");
  w.setSize(S);
  addDim(w, "HardcoreSelectDim");
  // Leaves 96 free above and below the card. On a canvas 1920 high the card is 1728 high and top
  // is 864.
  const float cardH = S.y - 2 * 96, top = cardH / 2;
  Element& card = addCard(w, "HardcoreSelectCard", {972, cardH});

  const float cellW = 276, cellH = 386;
  // The cells never show past the card's edges, however far the list runs.
  Element& clip = card.addChild("HardcoreScrollClip");
  clip.setSize({972, cardH});
  clip.isMask = true;
  Element& content = clip.addChild("HardcoreScrollContent");
  content.setSize({900, 10});
  content.setLocalPosition({0, top - 470 - cellH / 2, 0});
  addButton(content, "PlayMoreLabel", "", {860, 130}, {0, 0}, ButtonStyle::Secondary,
            tapTo(engine, &HardcoreSelectLevelHandler::OnPressWoman));
  addLabel(*content.findInChildren("PlayMoreLabel"), "PlayMoreLabelText", "", look::kSmall, {820, 120}, {0, 0},
           {1, 1, 1, 1});

  // The header and footer hide the cells scrolled under them.
  Element& head = addPanel(card, "HardcoreSelectHeader", {972, 420}, {0, top - 210}, look::kCard, 48);
  addLabel(head, "HardcoreSelectTitle", "PRO LEVELS", look::kTitle, {700, 130}, {-60, 105}, look::kInk, false);
  ScreenBuilder(engine).closeButton(head, "HardcoreSelectClose", {972 / 2 - 48 - 55, 105, 0},
                                    tapTo(engine, &HardcoreSelectLevelHandler::CloseWindow));
  // The two switches of the pro mode, with a plus sign between them. Both images start as "on" and
  // say nothing about the stored setting until HardcoreSettingsPanelHandler has looked at it.
  Element& panel = head.addChild("HardcoreSettingsPanel");
  panel.setSize({860, 170});
  panel.setLocalPosition({0, -85, 0});
  addPanel(panel, "HardcoreSettingsBack", {860, 170}, {0, 0}, {0.12f, 0.11f, 0.18f, 0.08f}, 40);
  Element& timeButton = addButton(panel, "TimeButton", "", {340, 130}, {-230, 0}, ButtonStyle::Icon,
                                  tapTo(engine, &HardcoreSettingsPanelHandler::OnPressTime));
  addLabel(timeButton, "TimeCaption", "TIME", look::kBodySize, {160, 60}, {-80, 0}, look::kInk, false);
  addImage(timeButton, "TimeImage", {130, 70}, {80, 0}, "UI/switch_on");
  Element& plus = addLabel(panel, "PlusImage", "+", look::kTitle, {100, 120}, {0, 0}, look::kAccent, false);
  (void)plus;
  Element& sizeButton = addButton(panel, "SizeButton", "", {340, 130}, {230, 0}, ButtonStyle::Icon,
                                  tapTo(engine, &HardcoreSettingsPanelHandler::OnPressSize));
  addLabel(sizeButton, "SizeCaption", "SIZE", look::kBodySize, {160, 60}, {-80, 0}, look::kInk, false);
  addImage(sizeButton, "SizeImage", {130, 70}, {80, 0}, "UI/switch_on");
  // As wide as the grid, so it stays clear of the card's round corners.
  addPanel(card, "HardcoreSelectFooter", {972 - 2 * look::kCardRadius, look::kCardPadding},
           {0, -top + look::kCardPadding / 2}, look::kCard, 0);

  // The cell template, outside the grid.
  Element& cell = w.addChild("HardcoreLevelCellPrefab");
  // One complete cell with all its possible states stacked on top of each other: score, stars, two
  // different lock covers and the number. Whoever uses it has to hide the parts that do not apply.
  cell.setSize({cellW, cellH});
  cell.raycastTarget = true;
  Element& thumb = cell.addChild("Thumb");
  thumb.setSize({cellW, cellH});
  // A strip along the cell's lower edge, from -193 to -73. The stars fill its upper part, from
  // -137 to -73, and the score text lies right below them, from -181 to -137.
  Element& score = addPanel(cell, "ScoreLabel", {cellW, 120}, {0, -cellH / 2 + 60}, {0, 0, 0, 0.5f}, 18);
  addLabel(score, "CellHighscoreText", "0", look::kSmall, {cellW - 20, 44}, {0, -26});
  const char* starNames[3] = {"CellLeftStar", "CellMiddleStar", "CellRightStar"};
  // The factor i - 1 puts the stars at x -70, 0 and 70, so stars 64 wide are 6 apart.
  for (int i = 0; i < 3; ++i) addImage(cell, starNames[i], {64, 64}, {(i - 1) * 70.f, -cellH / 2 + 88}, "UI/star_inactive");
  // Two covers of the full cell size: this lighter one explains how to open the level, the darker
  // one below shows only a lock. They are added after the stars and the score, so they dim these
  // too.
  Element& next = addPanel(cell, "LevelLockedLabel", {cellW, cellH}, {0, 0}, {0.12f, 0.11f, 0.18f, 0.55f}, 18);
  addImage(next, "LevelLockedLabelIcon", {110, 110}, {0, 40}, "UI/lock");
  addLabel(next, "LevelLockedLabelText", "GET 3 STARS\nON THE LEVEL\nBEFORE", look::kSmall, {cellW - 20, 150}, {0, -90});
  Element& lock = addPanel(cell, "LevelLockedLabelLock", {cellW, cellH}, {0, 0}, {0.12f, 0.11f, 0.18f, 0.72f}, 18);
  addImage(lock, "LevelLockedLabelLockIcon", {130, 130}, {0, 0}, "UI/lock", look::kLocked);
  // The level's place in the list, over everything else of the cell.
  Element& number = addPanel(cell, "CellNumber", {76, 76}, {-cellW / 2 + 50, cellH / 2 - 50}, look::kInk, 38);
  addLabel(number, "CellNumberText", "1", look::kSmall, {64, 50}, {0, 0}, look::kWhite, false);
  cell.setActive(false);

  // Hidden before the controllers wake, so the grid is first built when the window opens.
  w.setActive(false);
  auto& handler = w.addComponent<HardcoreSelectLevelHandler>();
  // With a spacing of 24, three cells and two gaps take 876 of the content's width of 900.
  handler.cellWidth = cellW;
  handler.cellHeight = cellH;
  handler.spacing = 24;
  // For a card 1728 high this leaves 1128 for the grid.
  handler.gridHeight = cardH - 420 - 60 - 120;  // below the header, above the footer, with a margin
  panel.addComponent<HardcoreSettingsPanelHandler>();
  card.addComponent<WindowPopIn>();
  return w;
}

}  // namespace qm

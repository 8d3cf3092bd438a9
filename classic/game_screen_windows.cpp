// The classic windows are built hidden; every button reaches the live level controller when pressed.
#include "classic/game_screen_windows.h"

#include <functional>

#include "board/piece_image_loader.h"
#include "classic/my_picture_removal.h"
#include "classic/shape_window_layout.h"
#include "daily/daily_window.h"
#include "feedback/scene_loader.h"
#include "feedback/screen_builder.h"
#include "feedback/switch_panel.h"
#include "platform/engine.h"

namespace qm {

namespace {

using look::kInk;
using look::kWhite;

// A button action on the screen's PieceImageLoader, found when pressed.
std::function<void()> onPiece(Engine& engine, std::function<void(PieceImageLoader&)> fn) {
  // The returned action runs long after this call has ended, so it keeps a copy of fn and the
  // engine's address, not the reference parameter. The engine must therefore outlive the button.
  // If no PieceImageLoader is present at the press, nothing happens.
  Engine* e = &engine;
  return [e, fn] {
    if (auto* p = e->findComponent<PieceImageLoader>()) fn(*p);
  };
}

// Same late lookup as onPiece, but for the screen's SceneLoader; a press without one does nothing.
std::function<void()> toMenu(Engine& engine) {
  Engine* e = &engine;
  return [e] {
    if (auto* nav = e->findComponent<SceneLoader>()) nav->GoToMainScreen();
  };
}

// The box is resized to the caller's width, so a caption can span the whole card or just one
// column of it.
Element& caption(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& text, Vec3 at,
                 float width) {
  Element& c = b.label(parent, name, text, look::kSmall, at, look::kBody, false);
  c.setSize({width, 46});
  return c;
}

// The panel is placed one full screen width left of centre and switched off at the end. Activating
// it is not enough to see it: whatever shows it must also bring it to x = 0.
void addWellDone(const ScreenBuilder& b, Element& canvas) {
  Engine& e = b.engine;
  // Heights are measured from the card's centre, and each row is derived from the one above, so
  // moving one shifts all that follow. With top = 660 the figures row is at 250, the shape row at
  // 60, favourite at -100, Next at -290 and the last buttons at -465, whose lower edge (-530)
  // stays 130 above the card's bottom.
  const float w = 2 * b.halfW * 0.9f, h = 1320, top = h / 2;
  Element& panel = b.node(canvas, "WellDone", b.full(), {-2 * b.halfW, 0, 0});
  panel.animator.emplace();
  panel.animator->states.push_back({"FadeAnim", Tween::FadeIn, 0.3f, false});
  ui::dim(panel, "WellDoneDim", b.full());
  // Added before the card so that it is drawn beneath it; being 14 lower at the same size, it
  // shows only as a strip under the bottom edge.
  b.panel(panel, "WellDoneShadow", {w, h}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = b.panel(panel, "WellDoneCard", {w, h}, {}, look::kCard, 48);
  b.label(card, "WellDoneTitle", "WELL DONE!", look::kTitle * 0.8f, {0, top - 100, 0}, look::kAccent, false).setSize({w - 260, 110});
  // Passes true where the heads-up bar's pause button passes false, which lets the loader tell a
  // pause on the finished card from one during play.
  Element& pause = b.button(card, "WellDonePauseButton", "button_secondary", {100, 100}, {w / 2 - 90, top - 90, 0},
                            onPiece(e, [](PieceImageLoader& p) { p.OnPausePress(true); }));
  b.image(pause, "WellDonePauseIcon", "pause", {56, 56});

  caption(b, card, "WellDoneScoreCaption", "SCORE", {0, top - 200, 0}, w - 120);
  b.label(card, "scoreText", "0", 120, {0, top - 290, 0}, kInk, false).setSize({w - 120, 150});
  // Three equal columns inside margins of 48. If w is 972, colW is 292 and the loop puts the
  // centres at -292, 0 and 292.
  const float colW = (w - 96) / 3;
  const float rowY = top - 410;
  // These three arrays are read with the same index, so keep their order and length in step. The
  // entries of values are also element names, and each caption's name is made from them, such as
  // "timerTextCaption".
  const char* captions[] = {"TIME", "TOTAL TIME", "BEST LEVEL"};
  const char* values[] = {"timerText", "totalTimeText", "bestLevelText"};
  const char* starts[] = {"00.00'000", "00.00'000", "0"};
  for (int i = 0; i < 3; ++i) {
    const float x = -colW + colW * static_cast<float>(i);
    caption(b, card, std::string(values[i]) + "Caption", captions[i], {x, rowY, 0}, colW - 16);
    b.label(card, values[i], starts[i], look::kLabel - 8, {x, rowY - 60, 0}, kInk, false).setSize({colW - 16, 70});
  }

  // The shape progress: a new shape every 20 pictures finished here.
  const float shapeY = rowY - 190;
  Element& shapeBack = b.panel(card, "WellDoneMaskBack", {120, 120}, {-w / 2 + 48 + 60, shapeY, 0}, Color::hex("#4A4560"), 28);
  b.node(shapeBack, "WellDoneMask", {90, 90}).preserveAspect = true;
  caption(b, card, "maskProgressCaption", "NEXT SHAPE", {60, shapeY + 34, 0}, w - 300);
  // The bar runs from 210 to w - 90, measured from the card's left edge. The shape tile ends at
  // 168, which leaves a gap of 42 between them.
  Element& bar = b.node(card, "maskProgressSlider", {w - 300, 22}, {60, shapeY - 20, 0});
  bar.slider.emplace();
  bar.slider->backColor = Color::hex("#E8E6EE");
  bar.cornerRadius = 11;

  // The favourite button: its look changes when pressed.
  const float favY = shapeY - 160;
  Element& fav = b.panel(card, "favoriteButtonDarken", {w - 96, 120}, {0, favY, 0}, Color::hex("#E3E3E3"), 60);
  // This is a plain panel rather than a b.button, so it needs both the touch flag and the action
  // set by hand.
  fav.raycastTarget = true;
  fav.onClick = onPiece(e, [](PieceImageLoader& p) { p.OnAddToFavoritePress(); });
  // Shares its centre with favoriteIcon, which is added later and so drawn over it. It starts with
  // no sprite.
  b.image(fav, "favoriteButtonBack", "star_inactive", {76, 76}, {-(w - 96) / 2 + 70, 0, 0}).setSprite(nullptr);
  Element& favText = b.label(fav, "favoriteText", "Add to favorites", look::kBodySize, {30, 0, 0}, {0, 0, 0, 1}, false);
  favText.setSize({w - 300, 70});
  b.image(fav, "favoriteIcon", "star_active", {60, 60}, {-(w - 96) / 2 + 70, 0, 0});

  const float nextY = favY - 190;
  Element& next = b.button(card, "NextLevelButton", "button", {w - 200, 160}, {0, nextY, 0},
                           onPiece(e, [](PieceImageLoader& p) { p.OnPressNext(); }));
  b.label(next, "nextLevelText", "Next Level", look::kLabel, {0, 4, 0}, kWhite, false).setSize({w - 260, 90});
  // Two halves and a gap of 32 fill exactly the width of the Next button. With w = 972 each is 370
  // wide and centred at 201 either side, so the outer edges fall at 386, the same as Next's.
  const float half = (w - 200 - 32) / 2;
  b.button(card, "ReplayButton", "button_secondary", {half, 130}, {-half / 2 - 16, nextY - 175, 0},
           onPiece(e, [](PieceImageLoader& p) { p.HandleReplay(); }), "REPLAY");
  b.button(card, "WellDoneMenuButton", "button_secondary", {half, 130}, {half / 2 + 16, nextY - 175, 0}, toMenu(e), "MENU");
  panel.setActive(false);
}

void addBonusWindow(const ScreenBuilder& b, Element& canvas) {
  Engine& e = b.engine;
  const float h = 1040, top = h / 2;
  Element& card = b.cardWindow(canvas, "BonusWindow", h);
  // cardWindow hands back the card, while the animation belongs to the window around it, hence the
  // step up to the parent.
  Element& window = *card.parent();
  window.animator.emplace();
  window.animator->states.push_back({"Idle", Tween::None, 0.1f, false});
  window.animator->states.push_back({"Spread", Tween::Pop, 0.45f, false});
  // A trigger pairs its own name with the name of the state it starts, so the second string must
  // match a state pushed above. SpreadBonusWindow plays the 0.45 second pop, and GoIdle goes back
  // to the state without movement.
  window.animator->triggers.push_back({"GoIdle", "Idle"});
  window.animator->triggers.push_back({"SpreadBonusWindow", "Spread"});
  b.label(card, "BonusTitle", "BONUS!", look::kTitle, {0, top - 110, 0}, look::kAccent, false).setSize({800, 120});
  b.label(card, "BonusBody", "Coins from your last five pictures", look::kBodySize, {0, top - 210, 0}, look::kBody, false,
          false)
      .setSize({860, 60});
  b.image(card, "BonusCoin", "coin", {130, 130}, {-210, top - 350, 0});
  b.label(card, "bonusText", "+0", 110, {70, top - 350, 0}, look::kGoldShade, false).setSize({480, 140});
  Element& coins = b.panel(card, "BonusCoinsPanel", {420, 90}, {0, top - 500, 0}, Color::hex("#F1EEE6"), 45);
  b.image(coins, "BonusCoinsIcon", "coin", {60, 60}, {-160, 0, 0});
  b.label(coins, "coinsCountText", "0", look::kBodySize, {30, 0, 0}, kInk, false).setSize({300, 60});
  // The two buttons are placed from the bottom edge, the rows above from the top. With top = 520
  // they sit at -210 and -390, which leaves 40 between them and 65 under the lower one.
  b.button(card, "TripleBonusButton", "button", {640, 150}, {0, -top + 310, 0},
           onPiece(e, [](PieceImageLoader& p) { p.ShowRewardedVideo(); }), "TRIPLE IT");
  Element& skip = b.button(card, "SkipBonusButton", "button_secondary", {640, 130}, {0, -top + 130, 0},
                           onPiece(e, [](PieceImageLoader& p) { p.SkipBonusPress(); }));
  b.label(skip, "bonusSkipText", "SKIP", 48, {}, kWhite, false).setSize({600, 100});
}

void addPauseWindow(const ScreenBuilder& b, Element& canvas) {
  Engine& e = b.engine;
  // The switches' height is needed first because the card grows with it. The 1010 covers the title
  // and all button rows: whatever the switches take, Resume ends up 650 above the bottom edge, the
  // next row 470, Main Menu 300 and the removal row 130.
  const float switches = switchPanelHeight({});
  const float h = switches + 1010, top = h / 2, w = 2 * b.halfW * 0.9f;
  Element& card = b.cardWindow(canvas, "PauseWindow", h);
  b.label(card, "PauseTitle", "PAUSED", look::kTitle, {0, top - 130, 0}, kInk, false).setSize({w - 200, 120});
  addSwitchPanel(b, card, {0, top - 240 - switches / 2, 0}, w - 144);
  float y = top - 240 - switches - 120;
  b.button(card, "ResumeButton", "button", {620, 150}, {0, y, 0}, onPiece(e, [](PieceImageLoader& p) { p.OnResumePress(); }),
           "RESUME");
  const float half = (w - 144 - 32) / 2;
  y -= 180;
  b.button(card, "PauseReplayButton", "button_secondary", {half, 130}, {-half / 2 - 16, y, 0},
           onPiece(e, [](PieceImageLoader& p) { p.HandleReplay(); }), "REPLAY");
  b.button(card, "PauseShapeButton", "button_secondary", {half, 130}, {half / 2 + 16, y, 0},
           onPiece(e, [](PieceImageLoader& p) { p.OpenWindow(); }), "SHAPE");
  b.button(card, "PauseMenuButton", "button_secondary", {620, 130}, {0, y - 170, 0}, toMenu(e), "MAIN MENU");
  // Only for a picture of the player's own; the card keeps its row either way.
  auto& removal = card.addComponent<MyPictureRemoval>();
  // The action may hold the component by reference because the component sits on the card and the
  // button lies under that same card.
  Element& remove = b.button(card, "RemovePictureButton", "button_secondary", {620, 130}, {0, y - 340, 0},
                             [&removal] { removal.OnPress(); }, MyPictureRemoval::kCaption);
  // b.button returns an element inside a holder. The holder is what gets shown and hidden, so the
  // whole button goes with it.
  removal.removeButton = remove.parent();
  // Found by the button's name plus "Label", so renaming the button means changing this string
  // too. The checks below cover a failed search.
  removal.caption = remove.findInChildren("RemovePictureButtonLabel");
  // The question after the first press is long: it shrinks onto one line rather than wrap in the button.
  if (removal.caption && removal.caption->text) {
    removal.caption->text->minFontSize = look::kMinCaption;
    removal.caption->setSize({620 - 80, 130});  // clear of the round ends
  }
}

void addUnlockWindows(const ScreenBuilder& b, Element& canvas) {
  Engine& e = b.engine;
  Element& mask = b.cardWindow(canvas, "newMaskWindow", 900);
  b.label(mask, "NewMaskTitle", "NEW SHAPE!", look::kTitle, {0, 330, 0}, look::kAccent, false).setSize({800, 120});
  Element& maskBack = b.panel(mask, "NewMaskBack", {320, 320}, {0, 60, 0}, Color::hex("#4A4560"), 48);
  b.node(maskBack, "newMaskImage", {250, 250}).preserveAspect = true;
  b.button(mask, "HideNewMaskButton", "button", {520, 150}, {0, -310, 0},
           onPiece(e, [](PieceImageLoader& p) { p.HideNewMaskWindow(); }), "GREAT");

  // The returned handles are not needed here, so they are dropped; the window itself stays in the
  // canvas.
  buildLegendaryWindow(b, canvas, "newLegendaryWindow", "HideNewLegendaryButton",
                       onPiece(e, [](PieceImageLoader& p) { p.HideNewLegendaryWindow(); }));
}

// Stands at the same height as the score on the heads-up bar, so the two would overlap if shown
// together. Both parts start hidden.
void addFastPlayBar(const ScreenBuilder& b, Element& canvas) {
  const float y = b.halfH - 96 - 70;
  Element& total = b.label(canvas, "interfaceTotalScore", "0", look::kLabel, {0, y, 0});
  total.setSize({600, 80});
  total.setActive(false);
  Element& bar = b.node(canvas, "fastPlayProgressBar", {2 * b.halfW - 240, 20}, {0, y - 70, 0});
  bar.slider.emplace();
  bar.cornerRadius = 10;
  bar.setActive(false);
}

}  // namespace

// The returned pointers do not own anything: the elements belong to the tree under parent and the
// handles are good only while the window exists.
LegendaryWindow buildLegendaryWindow(const ScreenBuilder& b, Element& parent, const std::string& name,
                                     const std::string& closeName, std::function<void()> onClose) {
  Element& card = b.cardWindow(parent, name, 1500);
  b.label(card, "NewLegendaryTitle", "NEW LEGENDARY PICTURE", look::kLabel, {0, 640, 0}, look::kAccent, false)
      .setSize({880, 90});
  Element& frame = b.panel(card, "newLegendaryPanel", {640, 960}, {0, 40, 0}, look::kGold, 36);
  Element& image = b.node(frame, "newLegendaryImage", {600, 920});
  // Lies in the gap between the frame's lower edge at -440 and the button's upper edge at -560,
  // and stays hidden until the caller's side turns it on.
  Element& allUnlocked =
      b.label(card, "AllUnlockedLabel", "Every legendary picture is yours!", look::kBodySize, {0, -500, 0}, kInk, false);
  allUnlocked.setActive(false);
  b.button(card, closeName, "button", {480, 140}, {0, -630, 0}, std::move(onClose), "Continue");
  return {card.parent(), &frame, &image, &allUnlocked};
}

void addHudControls(const ScreenBuilder& b, Element& hud, float barY) {
  Engine& e = b.engine;
  Element& pause = b.button(hud, "PauseButton", "button_secondary", {118, 118}, {-b.halfW + 48 + 22 + 59 + 140, barY, 0},
                            onPiece(e, [](PieceImageLoader& p) { p.OnPausePress(false); }));
  b.image(pause, "PauseIcon", "pause", {64, 64});
  // Offsets go on from the menu button's centre, 129 from the left edge: pause is 140 further and
  // the star 270. With halfW = 540 that gives -411, -271 and -141.
  const float favX = -b.halfW + 48 + 22 + 59 + 270;
  b.image(hud, "interfaceAddToFavorite", "star_inactive", {64, 64}, {favX, barY, 0});
  // Occupies the same spot as the inactive star, so whoever switches one on has to switch the
  // other off.
  b.image(hud, "interfaceAddedToFavorite", "star_active", {64, 64}, {favX, barY, 0}).setActive(false);
}

// Siblings are drawn in the order they are added. The fast-play bar comes first and stays under
// every window, and the shape window follows the pause window it is opened from, so it appears on
// top.
void addGameScreenWindows(const ScreenBuilder& b, Element& canvas) {
  addFastPlayBar(b, canvas);
  addWellDone(b, canvas);
  addBonusWindow(b, canvas);
  addPauseWindow(b, canvas);
  Engine* e = &b.engine;
  addShapeWindow(b, canvas, "MaskChooseWindow", [e] {
    if (auto* p = e->findComponent<PieceImageLoader>()) p->CloseWindow(true);
  });
  addUnlockWindows(b, canvas);
  buildDailyWindow(b, canvas, true);
}

}  // namespace qm

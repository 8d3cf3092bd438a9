// The zen panel is built once with the menu; its controllers are attached after the elements they find.
#include "menu/zen_canvas.h"

#include "classic/change_shape_window_handler.h"
#include "classic/choose_mask.h"
#include "classic/game_screen_windows.h"
#include "classic/masks_grid_setup.h"
#include "classic/shape_window_layout.h"
#include "classic/zen_unlock.h"
#include "daily/daily_window.h"
#include "feedback/screen_builder.h"
#include "feedback/spring_button.h"
#include "menu/main_canvas_handler.h"
#include "menu/zen_canvas_handler.h"
#include "menu/zen_lock_label.h"
#include "packs/random_settings_window.h"
#include "packs/random_settings_window_handler.h"
#include "packs/select_pack_window.h"
#include "platform/engine.h"

namespace qm {

namespace {

using look::kCard;
using look::kInk;
using look::kWhite;

const Color kTile{1, 1, 1, 0.1f};

// A pack tile: a coloured panel that takes the press, a title and a count line.
Element& tile(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& title, Vec2 size,
              Vec3 at, Color colour, std::function<void()> onClick, Element** countText = nullptr) {
  // The holder carries the tile's place and size; the coloured panel that takes the press sits at
  // its centre.
  Element& holder = b.node(parent, name + "Holder", size, at);
  Element& t = b.panel(holder, name, size, {}, colour, 40);
  t.raycastTarget = true;
  t.onClick = std::move(onClick);
  t.addComponent<SpringButton>();
  // With a count line the title moves up by 26 to make room for it; without one it stays in the
  // middle.
  b.label(t, name + "Title", title, look::kLabel, {0, countText ? 26.f : 0.f, 0}, kWhite, true).setSize({size.x - 40, 80});
  // The count label is handed back through the pointer. Without a count line nothing is written
  // there.
  if (countText) {
    Element& c = b.label(t, name + "Count", "", look::kSmall, {0, -40, 0}, kWhite, true, false);
    c.setSize({size.x - 40, 50});
    *countText = &c;
  }
  return t;
}

// Returns the window around the card, which is what the handler shows and hides. The 780 card is
// laid out by fixed numbers: title from 220 to 340, body from -120 to 200, button from -350 to
// -210. A longer body needs all of them moved.
Element& infoScreen(const ScreenBuilder& b, Element& root, const std::string& name, const std::string& title,
                    const std::string& body, std::function<void()> close) {
  Element& card = b.cardWindow(root, name, 780);
  b.label(card, name + "Title", title, look::kTitle * 0.75f, {0, 280, 0}, kInk, false).setSize({880, 120});
  Element& text = b.label(card, name + "Body", body, look::kBodySize, {0, 40, 0}, look::kBody, false, false);
  text.setSize({860, 320});
  b.button(card, name + "CloseButton", "button", {480, 140}, {0, -280, 0}, std::move(close), "Got it");
  return *card.parent();
}

}  // namespace

void addZenButton(const ScreenBuilder& b, Element& main, MainCanvasHandler& menu, float y) {
  MainCanvasHandler* m = &menu;
  // The button's own caption is empty because the text sits in the group below, next to the lock.
  Element& button = b.button(main, "ZenButton", "button_secondary", {560, 120}, {0, y, 0}, [m] { m->OnZenPress(); }, "");
  // The lock and the caption make one group, centred whether or not the lock shows.
  Element& group = b.node(button, "ZenButtonGroup", {520, 70}, {0, 2, 0});
  Element& lock = b.image(group, "ZenLockIcon", "lock", {60, 60});
  b.label(group, "ZenButtonText", "CLASSIC PLAY", look::kBodySize + 4, {}, kWhite, false).setSize({380, 70});
  group.addComponent<ui::CentredRow>(14);
  Element& label = b.panel(main, "ZenLockedLabel", {2 * b.halfW - 2 * look::kSideMargin, 150}, {0, y + 170, 0},
                           {0, 0, 0, 0.8f}, 50);
  Element& text = b.label(label, "ZenLockedText", kZenLockedText, look::kBodySize, {}, kWhite, false);
  text.setSize({label.size().x - 60, 130});
  // The hint needs the lock handed to it, since the icon lies under the button and not under this
  // label.
  auto& hint = label.addComponent<ZenLockLabel>();
  hint.lockIcon = &lock;
}

// Lays the panel out from the top down with y as a running centre: each step subtracts half of the
// row above, a gap and half of the row below, so changing a row's height means changing the steps
// on both sides of it. Buttons whose handlers do not exist yet get an empty callback and are wired
// near the end. The root owns the result; the menu keeps a pointer.
Element& buildZenCanvas(const ScreenBuilder& b, Element& root, MainCanvasHandler& menu) {
  MainCanvasHandler* m = &menu;
  Element& zen = b.node(root, "ZenCanvas", b.full());
  b.panel(zen, "ZenBackdrop", b.full(), {}, kInk, 0);
  const float w = 2 * b.halfW - 2 * look::kSideMargin;
  float y = b.halfH - look::kTopMargin - 55;

  // Top bar: back, title, info.
  Element& back = b.button(zen, "ZenBackButton", "button_secondary", {110, 110}, {-b.halfW + look::kSideMargin + 55, y, 0},
                           [m] { m->OnBackToMainPress(); });
  // The arrow picture is turned half round to point back.
  b.image(back, "ZenBackIcon", "arrow", {64, 64}).setRotation(180);
  b.label(zen, "ZenTitle", "CLASSIC", look::kLabel + 8, {0, y, 0}, look::kGold, false).setSize({500, 90});
  Element& infoButton = b.button(zen, "ZenInfoButton", "button_secondary", {110, 110},
                                 {b.halfW - look::kSideMargin - 55, y, 0}, {}, "?");

  // The shape card.
  y -= 330;
  // The 330 above is 55 for half the top bar, 65 of gap and 210 for half this card.
  Element& shapeCard = b.panel(zen, "ZenShapeCard", {w, 420}, {0, y, 0}, kCard, 48);
  Element& maskBack = b.panel(shapeCard, "ZenMaskBack", {300, 300}, {-w / 2 + 60 + 150, 0, 0}, Color::hex("#E8E6EE"), 40);
  Element& currentMask = b.node(maskBack, "ZenChosenMask", {240, 240});
  currentMask.setColor(Color::hex("#4C6FFF"));
  currentMask.preserveAspect = true;
  // Centre of the column right of the mask. The mask takes 60 of margin, 300 of square and 40 of
  // gap, and 60 stays free on the right. For w = 1000 the column runs from -100 to 440, so its
  // centre is 170.
  const float rightX = -w / 2 + 60 + 300 + 40 + (w - 460) / 2;
  // Another 40 narrower than the column, which leaves 20 free on each side.
  const float rightW = w - 460 - 40;
  b.label(shapeCard, "ZenShapeTitle", "PIECE SHAPE", look::kLabel, {rightX, 130, 0}, kInk, false).setSize({rightW, 70});
  Element& factor = b.label(shapeCard, "ZenFactorText", "SCORE x1.0", look::kBodySize, {rightX, 60, 0}, look::kBody, false);
  factor.setSize({rightW, 56});
  Element& slider = b.node(shapeCard, "ZenMaskSlider", {rightW - 40, 18}, {rightX, 0, 0});
  slider.slider.emplace();
  slider.slider->value = 0.1f;
  slider.slider->backColor = Color::hex("#E8E6EE");
  slider.cornerRadius = 9;
  Element& change = b.button(shapeCard, "ZenChangeShapeButton", "button", {rightW - 120, 120}, {rightX - 60, -110, 0}, {},
                             "CHANGE");
  // Shares the line with the change button: that one starts at the column's left edge and ends 120
  // before its right edge, this one takes the last 100, and 20 stays between them.
  Element& shapesInfo = b.button(shapeCard, "ZenShapesInfoButton", "button_secondary", {100, 100},
                                 {rightX + rightW / 2 - 50, -110, 0}, {}, "?");

  // The pack chooser: play all, then the pack tiles two by two.
  y -= 210 + 40 + 120;
  // Full size and centred, so the chooser's children can use the same y as the rows placed
  // directly on the panel.
  Element& chooser = b.node(zen, "MaskChoose", b.full());
  chooser.setLocalPosition({0, 0, 0});
  auto& choose = chooser.addComponent<ChooseMask>();
  ChooseMask* c = &choose;
  // Play all beside the button that sets what it draws from.
  const float setupW = 200, playAllW = w - setupW - 32;
  // For w = 1000 this button is 768 wide and centred at -116, so it ends at 268; the setup button
  // starts at 300, 32 further on.
  Element& playAll = b.button(chooser, "playAllButton", "button", {playAllW, 200}, {-(setupW + 32) / 2, y, 0},
                              [c] { c->PlayAllLevels(); });
  b.label(playAll, "PlayAllText", "PLAY ALL", 72, {0, 6, 0}, kWhite, false).setSize({playAllW - 60, 100});
  Element& randomSetup = b.button(chooser, "RandomSettingsButton", "button_secondary", {setupW, 200},
                                  {w / 2 - setupW / 2, y, 0}, {});
  b.image(randomSetup, "RandomSettingsIcon", "sliders", {120, 120});
  y -= 100 + 40 + 130;
  const float half = (w - 32) / 2;
  // Centres of the two tile columns. For w = 1000 half is 484 and the centres are -258 and 258, so
  // the tiles run from -500 to -16 and from 16 to 500.
  const float lx = -half / 2 - 16, rx = half / 2 + 16;
  const Vec2 tileSize{half, 260};
  // One variable serves all four tiles, and each call overwrites it. Its value has to be stored or
  // used before the next tile is built.
  Element* countText = nullptr;
  Element& random = tile(b, chooser, "randomButton", "RANDOM", tileSize, {lx, y, 0}, look::kSecondary,
                         [c] { c->OpenWindow(""); }, &countText);
  choose.allLevelsCountText = countText;
  Element& daily = tile(b, chooser, "dailyButton", "DAILY", tileSize, {rx, y, 0}, look::kAccent,
                        [c] { c->OpenDailyWindow(); }, &countText);
  // This line is fixed text, so its label is not passed to ChooseMask as the other three are.
  countText->setText("new pictures every day");
  y -= 260 + 32;
  Element& favourite = tile(b, chooser, "favouriteButton", "FAVOURITES", tileSize, {lx, y, 0}, look::kLocked,
                            [c] { c->OpenWindow("favourite"); }, &countText);
  choose.favoritesCountText = countText;
  Element& legendary = tile(b, chooser, "legendaryButton", "LEGENDARY", {half, 260}, {rx, y, 0}, look::kLocked,
                            [c] { c->OpenWindow("legendary"); }, &countText);
  choose.legendaryCountText = countText;
  y -= 130 + 32 + 60;
  // The unlock button stands in the right column, right under the legendary tile it belongs to.
  Element& watch = b.button(chooser, "WatchAdButton", "button_secondary", {half, 120}, {rx, y, 0},
                            [c] { c->OnPressUnlockLegendary(); });
  b.label(watch, "WatchAdText", "UNLOCK", look::kBodySize, {-50, 2, 0}, kWhite, false).setSize({half - 160, 60});
  choose.LegendaryUnlockerCounter = &b.label(watch, "LegendaryUnlockerCounter", "0/3", look::kBodySize, {half / 2 - 70, 2, 0},
                                             look::kGold, false);
  choose.LegendaryUnlockerCounter->setSize({110, 60});
  Element& starter = b.button(chooser, "starterPackButton", "button_secondary", {half, 120}, {lx, y, 0},
                              [c] { c->OpenWindow("commontextures"); }, "STARTER PACK");
  choose.playAllButton = &playAll;
  choose.randomButton = &random;
  choose.dailyButton = &daily;
  choose.favouriteButton = &favourite;
  choose.legendaryButton = &legendary;
  // The tile's panel both takes the press and carries the colour, so the favourite and legendary
  // tiles are each handed over twice, as button and as background.
  choose.favoriteButtonBackground = &favourite;
  choose.legendaryButtonBackground = &legendary;
  choose.WatchAdButton = &watch;
  choose.starterPackButton = &starter;
  choose.greyBackground = look::kLocked;
  choose.yellowBackground = look::kGoldShade;

  // The fast-play switch: off brings the well-done panel after every picture.
  y -= 60 + 40 + 70;
  Element& fastRow = b.panel(zen, "FastPlayRow", {w, 140}, {0, y, 0}, kTile, 40);
  b.leftLabel(fastRow, "FastPlayCaption", "Fast play (no results panel)", look::kBodySize, {w - 280, 80}, {-100, 0, 0},
              kWhite, false);
  // The switch is 168 wide: 84 is its half, and 40 keeps it off the row's right edge.
  Element& fastHolder = b.node(fastRow, "FastPlaySwitchHolder", {168, 84}, {w / 2 - 40 - 84, 0, 0});
  Element& fast = b.image(fastHolder, "FastPlaySwitch", "switch_on", {168, 84});
  y -= 70 + 40 + 70;
  addSelectPackButton(b, zen, choose, y);
  // A short screen shrinks the panel rather than push its last rows off the bottom.
  ui::fitColumn(zen, 1, "ZenPanel", b.halfH - look::kTopMargin, y - 70, b.halfH);
  // This window and those below are added after fitColumn has run, so they are not among the rows
  // it was given to fit.
  buildSelectPackWindow(b, zen, choose);

  // Windows.
  auto& shapes = addShapeWindow(b, zen, "ChangeShapeWindow");
  ChangeShapeWindowHandler* s = &shapes;
  // The shape window and ZenCanvasHandler get the same mask, slider and factor text, so both work
  // on one set of elements.
  shapes.ZenChosenMask = &currentMask;
  shapes.ZenMaskSlider = &slider;
  shapes.ZenFactorText = &factor;
  // The button was built before this handler existed, so its press is set only now.
  change.onClick = [s] { s->ShowWindow(); };

  const LegendaryWindow legend =
      buildLegendaryWindow(b, zen, "NewLegendaryWindow", "CloseNewLegendaryButton", [c] { c->CloseNewLegendaryWindow(); });
  choose.NewLegendaryWindow = legend.window;
  choose.newLegendaryPanel = legend.panel;
  choose.newLegendaryImage = legend.image;
  choose.AllUnlockedLabel = legend.allUnlocked;

  choose.DailyWindow = &buildDailyWindow(b, zen, false);
  RandomSettingsWindowHandler* randomSettings = &buildRandomSettingsWindow(b, zen);
  randomSetup.onClick = [randomSettings] { randomSettings->OpenRandomSettingsWindow(); };

  // Has to exist before the two info screens are built, because their close buttons capture it.
  auto& handler = zen.addComponent<ZenCanvasHandler>();
  ZenCanvasHandler* h = &handler;
  handler.InfoScreen = &infoScreen(b, zen, "InfoScreen", "CLASSIC PLAY",
                                   "Pictures from the seasons you have played and the packs you chose, one after "
                                   "another without end.\n\nFast drops score more; every fifth picture pays a coin bonus.",
                                   [h] { h->CloseInfoScreen(); });
  handler.ShapesInfoScreen = &infoScreen(b, zen, "ShapesInfoScreen", "PIECE SHAPES",
                                         "The shape cuts the piece. Harder shapes multiply your score.\n\nA new shape "
                                         "opens every 20 pictures finished with the results panel.",
                                         [h] { h->CloseShapesInfoScreen(); });
  handler.currentMask = &currentMask;
  handler.ZenMaskSlider = &slider;
  handler.ZenFactorText = &factor;
  handler.FastPlaySwitch = &fast;
  handler.switchLook = b.switchLook();
  fastRow.raycastTarget = true;
  fastRow.onClick = [h] { h->OnFastPlayPress(); };
  fast.raycastTarget = true;
  // The switch picture takes presses itself, so it gets a copy of the row's callback and a press
  // on either does the same. The copy must come after the row's callback is set, or it would be
  // empty.
  fast.onClick = fastRow.onClick;
  infoButton.onClick = [h] { h->OpenInfoScreen(); };
  shapesInfo.onClick = [h] { h->OpenShapesInfoScreen(); };

  // Everything is wired while the panel is active, and it is hidden only at the end; the menu
  // shows it later through ZenCanvas.
  zen.setActive(false);
  menu.ZenCanvas = &zen;
  return zen;
}

}  // namespace qm

// The main menu's layout: the play card of the active mode over a dark backdrop, coins, the two mode
// buttons, the windows, and the start-up objects; MainCanvasHandler runs it.
#include "menu/main_menu_screen.h"

#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/adventure_levels_window.h"
#include "board/time_tracker.h"
#include "content/startup_objects.h"
#include "daily/daily_gift_windows.h"
#include "feedback/audio_handler.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "menu/coins_pill.h"
#include "menu/main_canvas_handler.h"
#include "menu/main_menu_canvas.h"
#include "menu/menu_entry_buttons.h"
#include "menu/zen_canvas.h"
#include "onboarding/onboarding_windows.h"
#include "onboarding/onboardings_handler.h"
#include "feedback/screen_builder.h"
#include "platform/engine.h"
#include "pro/hardcore_gameplay_screen.h"
#include "pro/hardcore_select_level_handler.h"

namespace qm {

namespace {

// Builds the menu as a detached tree and hands it to the screen whole at the end. layoutFor turns
// the canvas half-size into shared positions, and playCard uses them to put both modes' cards in
// the same place, so the pro card starts hidden. The buttons decide nothing themselves: they pass
// presses to MainCanvasHandler or a window's handler through plain pointers into this same tree.
// The level map and the pro list are therefore built before the callbacks that open them are
// connected.
struct MenuLayout {
  float cardW, cardH, cardY;
  // Each is the y of a centre, not of an edge, measured from the middle of the screen with up
  // positive.
  float topBarY, captionY, modeY, popupY;
};

MenuLayout layoutFor(const ScreenBuilder& b) {
  MenuLayout l;
  l.topBarY = b.halfH - look::kTopMargin - 55;
  l.captionY = b.halfH - 300;
  l.modeY = -b.halfH + look::kTopMargin + 80;
  l.popupY = l.modeY + 200;
  // With halfH 960 the card runs from 590 down to -490, so it is 1080 high and centred at 50. The
  // fixed 840 units kept clear above and below mean a halfH of 420 or less leaves no height at
  // all.
  float top = b.halfH - 370, bottom = -b.halfH + 470;
  l.cardW = 2 * b.halfW - 144;
  l.cardH = top - bottom;
  l.cardY = (top + bottom) / 2;
  return l;
}

// A play card: [0] shadow, [1] frame holding the picture window, [2] what is drawn over the picture.
Element& playCard(ScreenBuilder& b, Element& parent, const std::string& name, const std::string& backName,
                  const MenuLayout& l, std::function<void()> onClick) {
  // The holder carries the offset from the screen's middle and the card sits at its origin, so
  // everything inside the card is placed relative to the card's own centre.
  Element& holder = b.node(parent, name + "Holder", {l.cardW, l.cardH}, {0, l.cardY, 0});
  Element& card = b.node(holder, name, {l.cardW, l.cardH});
  card.raycastTarget = true;
  card.onClick = std::move(onClick);
  card.addComponent<SpringButton>();
  b.panel(card, name + "Shadow", {l.cardW + 20, l.cardH + 20}, {0, -18, 0}, {0, 0, 0, 0.35f}, 60);
  Element& frame = b.panel(card, name + "Frame", {l.cardW, l.cardH}, {}, look::kCard, 56);
  // The window is 12 units smaller than the frame on each side, which leaves a rim of the frame
  // showing around the picture.
  Element& window = b.node(frame, name + "Window", {l.cardW - 24, l.cardH - 24});
  window.isMask = true;
  window.setSprite(b.roundedShape(window.size(), 46));
  // The picture node is as large as the whole canvas, well beyond the card; the window's mask is
  // what trims it to the rounded shape.
  b.node(window, backName, b.full());
  // This must stay the third child: buildMainMenuScreen reaches it as child(2) to put the pill and
  // captions on it.
  b.node(card, name + "Content", {l.cardW, l.cardH});
  return card;
}

}  // namespace

void buildMainMenuScreen(Element& screen) {
  Engine& engine = *screen.engine();
  ScreenBuilder b(engine);
  const MenuLayout l = layoutFor(b);
  auto content = screenContent(engine, "MainMenuContent");
  Element& root = *content;
  root.addChild("TimeTracker").addComponent<TimeTracker>();
  root.addChild("MainMenuCanvas").addComponent<MainMenuCanvas>();
  Element& controller = root.addChild("MenuController");
  auto& menu = controller.addComponent<MainCanvasHandler>();
  // The callbacks below copy this pointer. It stays good for them because the controller belongs
  // to the same root as the buttons that hold them.
  MainCanvasHandler* m = &menu;

  // The menu's own elements go under main, while the windows and the black screen go directly
  // under root beside it.
  Element& main = b.node(root, "MainCanvas", b.full());
  b.panel(main, "MenuBackdrop", b.full(), {}, look::kInk, 0);

  // Top bar: the level map, the title and the coins.
  // The title stays centred on the screen, clear of the widest coin pill.
  const float titleW = 2 * (b.halfW - look::kSideMargin - CoinsPill::kMaxWidth - 24);
  Element& title = b.label(main, "MenuTitle", "QUILLMOOR", look::kLabel, {0, l.topBarY, 0}, look::kGold, false);
  title.setSize({titleW, 80});
  // The centre lies half the widest pill inside the margin, so at that width the right edge falls
  // exactly on the margin.
  Element& coins = b.panel(main, "CoinsPanel", {CoinsPill::kMaxWidth, 110},
                           {b.halfW - look::kSideMargin - CoinsPill::kMaxWidth / 2, l.topBarY, 0}, {0, 0, 0, 0.35f}, 55);
  b.image(coins, "CoinsIcon", "coin", {CoinsPill::kIcon, CoinsPill::kIcon}, {});
  b.label(coins, "CoinsCountText", "0", look::kLabel, {}).setSize({190, 80});
  coins.addComponent<CoinsPill>();

  // The caption over the card: the level in adventure mode, "PRO LEVELS" in pro mode.
  Element& levelPanel = b.node(main, "LevelLabelPanel", {700, 130}, {0, l.captionY, 0});
  b.label(levelPanel, "lastAdventureLevelLabel", "LEVEL 1", look::kTitle, {}).setSize({600, 130});
  b.image(main, "ZenLeft", "star_active", {84, 84}, {-330, l.captionY, 0});
  b.image(main, "ZenRight", "star_active", {84, 84}, {330, l.captionY, 0});
  b.image(main, "AdventureLeft", "star_active", {84, 84}, {-380, l.captionY, 0});
  b.image(main, "AdventureRight", "star_active", {84, 84}, {380, l.captionY, 0});

  // The two play cards.
  Element& play = playCard(b, main, "PlayButton", "PlayButtonBack", l, [m] { m->SwitchMode(true); });
  play.animator.emplace();
  play.animator->states.push_back({"PlayButtonExpand", Tween::None, 0.45f, false});
  // The trigger finds its state by name, so this string has to match the one in the state pushed
  // above.
  play.animator->triggers.push_back({MainCanvasHandler::kExpandTrigger, "PlayButtonExpand"});
  Element* playContent = play.child(2);
  // With 170 from the card's bottom to the pill's centre and a height of 210, the pill ends 65
  // units above the card's edge.
  Element& pill = b.image(*playContent, "PlayPill", "button", {480, 210}, {0, -l.cardH / 2 + 170, 0});
  pill.preserveAspect = false;
  b.label(pill, "PlayPillText", "PLAY", 72, {0, 6, 0}, look::kWhite, false).setSize({440, 100});
  // The seasons open from the adventure card's corner.
  Element& seasons = b.button(*playContent, "SeasonsButton", "button_secondary", {300, 100},
                              {l.cardW / 2 - 190, l.cardH / 2 - 90, 0}, [m] { m->OnAdventurePress(); });
  b.image(seasons, "SeasonsButtonIcon", "star_active", {56, 56}, {-100, 2, 0});
  b.label(seasons, "SeasonsButtonText", "SEASONS", look::kSmall, {32, 2, 0}, look::kWhite, false).setSize({190, 60});

  // In pro mode modeSwitchAction answers this press with OpenSelection, so the pill reading PLAY
  // leads to the list of pro levels.
  Element& pro = playCard(b, main, "HardcorePlayButton", "HardcorePlayButtonBack", l, [m] { m->SwitchMode(false); });
  Element* proContent = pro.child(2);
  Element& proPill = b.image(*proContent, "ProPill", "button", {480, 210}, {0, -l.cardH / 2 + 170, 0});
  proPill.preserveAspect = false;
  b.label(proPill, "ProPillText", "PLAY", 72, {0, 6, 0}, look::kWhite, false).setSize({440, 100});
  // Subtracting cardY turns a screen height into a card height. The caption lands 70 units above
  // the card's top edge, level with the adventure caption, and hides together with the card.
  b.label(*proContent, "HardcoreModeCaption", "PRO MODE", look::kTitle, {0, l.captionY - l.cardY, 0}).setSize({600, 130});
  // A child of main, not of the card, so it takes screen heights and hiding the card does not hide
  // it. Its lower edge clears the top of the pro pill by 10 units.
  Element& reach = b.panel(main, "tryToReachLabel", {l.cardW - 120, 90}, {0, l.cardY - l.cardH / 2 + 330, 0},
                           {0, 0, 0, 0.45f}, 45);
  b.label(reach, "tryToReachText", "Earn 3 stars to open the next level", look::kSmall, {}).setSize({l.cardW - 160, 60});
  pro.setActive(false);

  // The mode buttons.
  const float modeW = (2 * b.halfW - 2 * look::kSideMargin - 40) / 2;
  // Half the width plus 20 on either side of the middle leaves the two mode buttons 40 units
  // apart.
  Element& zen = b.button(main, "ZenModeImage", "button", {modeW, 160}, {-modeW / 2 - 20, l.modeY, 0},
                          [m] { m->SwitchMode(true); });
  b.label(zen, "ZenModeText", "ADVENTURE", look::kLabel, {0, 4, 0}, look::kWhite, false).setSize({modeW - 40, 80});
  Element& proMode = b.button(main, "ProModeImage", "button_secondary", {modeW, 160}, {modeW / 2 + 20, l.modeY, 0},
                              [m] { m->SwitchMode(false); });
  // The lock and the caption make one group, centred whether or not the lock shows.
  Element& proGroup = b.node(proMode, "ProModeGroup", {modeW - 40, 80}, {0, 4, 0});
  b.image(proGroup, "ProLockIcon", "lock", {64, 64});
  b.label(proGroup, "ProModeText", "PRO", look::kLabel, {}, look::kWhite, false).setSize({150, 80});
  proGroup.addComponent<ui::CentredRow>(14);
  // The badge overhangs the button's upper right corner, by 22 units to the side and 24 above.
  Element& badge = b.panel(proMode, "newHardcorsLabel", {84, 84}, {modeW / 2 - 20, 62, 0}, look::kCompass, 42);
  b.label(badge, "NewHardcoreLevelsText", "1", look::kSmall + 4, {}, look::kWhite, false).setSize({80, 60});
  badge.setActive(false);

  addMenuEntryButtons(b, main, l.popupY);

  // It shares its height with the entry buttons, so it lies across their row while it is visible.
  Element& locked = b.panel(main, "completeLevel10Label", {l.cardW, 110}, {0, l.popupY, 0}, {0, 0, 0, 0.7f}, 55);
  b.image(locked, "LockedIcon", "lock", {64, 64}, {-l.cardW / 2 + 70, 0, 0});
  b.label(locked, "LockedText", "Finish level 10 to unlock PRO", look::kBodySize, {30, 0, 0}).setSize({l.cardW - 160, 70});
  locked.setOpacity(0);  // it appears when the locked pro button is pressed
  locked.animator.emplace();
  locked.animator->states.push_back({MainCanvasHandler::kLockedLabelAnim, Tween::Shake, 0.45f, false});

  addZenButton(b, main, menu, l.popupY);

  // The daily gift button and the money box sit in the card's upper left corner; the gift style
  // toggle under the gift button waits for it.
  const float cardTop = l.cardY + l.cardH / 2, cardLeft = -l.cardW / 2;
  // Measured in main's coordinates, since the gift button is added to main rather than to the
  // card.
  const Vec3 giftAt{cardLeft + 110, cardTop - 110, 0};
  Element& daily = b.button(main, "DailyChangeModeButton", "button_secondary", {300, 90},
                            {cardLeft + 190, giftAt.y - 140, 0}, [m] { m->OnPressChangeDailyMode(); });
  b.label(daily, "DailyChangeModeText", "Daily: stack", look::kSmall, {}, look::kWhite, false).setSize({270, 56});
  // The parent is switched off here and handed to the gift hooks below, so both act on the same
  // element.
  daily.parent()->setActive(false);

  // These repeat the pictures the two buttons were built with: adventure starts active and pro
  // inactive.
  menu.ZenModeActiveSprite = b.ui("button");
  menu.ZenModeInactiveSprite = b.ui("button_secondary");
  menu.ProModeActiveSprite = b.ui("button");
  menu.ProModeInactiveSprite = b.ui("button_secondary");

  // The windows: the level map, the pro level list, the one-time introductions.
  Element& levels = buildAdventureLevelsWindow(root);
  levels.setActive(false);
  menu.classicLevelsWindow = &levels;
  auto* map = levels.getComponent<AdventureLevelsScreenHandler>();
  Element& levelsButton = b.button(main, "LevelsButton", "button_secondary", {220, 110},
                                   {-b.halfW + look::kSideMargin + 110, l.topBarY, 0}, [map] { map->OpenWindow(); });
  b.label(levelsButton, "LevelsButtonText", "LEVELS", look::kBodySize, {0, 2, 0}, look::kWhite, false).setSize({190, 60});

  Element& select = buildHardcoreSelectWindow(root);
  auto* list = select.getComponent<HardcoreSelectLevelHandler>();
  menu.openHardcoreSelection = [list] { list->OpenWindow(); };

  OnboardingsHandler& windows = addOnboardingWindows(root);
  OnboardingsHandler* intro = &windows;
  windows.openHardcoreSelection = [list] { list->OpenWindow(); };
  // The callback reports true on every call, whatever the introduction window does.
  list->openProModeUnlockedWindow = [intro] {
    intro->OpenProModeUnlockedWindow();
    return true;
  };

  buildZenCanvas(b, root, menu);
  // The hooks are filled in completely before addDailyGifts receives them.
  DailyGiftHooks gifts;
  gifts.refreshNewLevelsBadge = [m] { m->SetupNewUnlockedHardcors(); };
  gifts.refreshCoins = [m] { m->SetupCoinsCount(); };
  gifts.styleToggle = daily.parent();
  gifts.giftAt = giftAt;
  gifts.moneyboxAt = {giftAt.x + 175, giftAt.y, 0};
  addDailyGifts(main, root, gifts);

  // Added after main and the windows so that it covers them; it is opaque and spans the canvas.
  b.panel(root, "BlackLoadingScreen", b.full(), {}, {0, 0, 0, 1}, 0);
  addStartupObjects(root);
  // Only ownership moves; the elements stay where they are, so the pointers held by the callbacks
  // remain good.
  screen.adopt(std::move(content));
}

}  // namespace qm

// The season screen's layout ("AdventureScreen"): the title and stars, the nine level buttons, the play
// button, the unlocked-level panel and the level pictures window; AdventureMenuHandler runs it.
#include "adventure/adventure_layout.h"
#include "adventure/adventure_menu_handler.h"
#include "adventure/level_button_handler.h"
#include "adventure/level_images_screen_handler.h"
#include "adventure/season_rules.h"
#include "adventure/seasons_screen.h"
#include "feedback/audio_handler.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"

namespace qm {

using namespace adventure_ui;

namespace {

// Children in the order LevelButtonHandler reads them: background, number, current mark, three stars.
void addLevelButton(const Layout& L, Element& parent, int level, Vec2 cell, Vec3 at) {
  const std::string n = std::to_string(level);
  Element& holder = L.node(parent, "LevelButtonHolder" + n, cell, at);
  Element& b = L.node(holder, "LevelButton" + n, cell);
  b.raycastTarget = true;
  b.addComponent<SpringButton>();
  // LevelButtonHandler::refresh() finds these parts by child index, 0 to 5. A new child belongs
  // after the stars, or the handler would recolour and hide the wrong elements.
  L.panel(b, "LevelButtonBack" + n, cell, {}, kCard, 40);
  L.label(b, "LevelNumber" + n, n, 120, {0, 30, 0}, kWhite, false).setSize({cell.x, 150});
  // Shares the number's position, since refresh() shows either the number or this label, not both.
  L.label(b, "LevelCurrent" + n, "PLAY", 64, {0, 30, 0}, kWhite, false).setSize({cell.x - 24, 100});
  // Measured from the cell's centre: a height of 330 puts the stars at y = -109, with x at -72, 0
  // and 72.
  const float starY = -cell.y / 2 + 56;
  for (int i = 0; i < 3; ++i)
    L.image(b, "LevelStar" + n + "_" + std::to_string(i + 1), "star_inactive", {64, 64}, {(i - 1) * 72.f, starY, 0});
  auto& handler = b.addComponent<LevelButtonHandler>();
  // refresh() compares this number with the stored frontier, so it has to be set before start()
  // runs.
  handler.levelNumber = level;
  handler.activeBackground = kCard;
  handler.inactiveBackground = Color::rgb255(58, 54, 78, 255);
  LevelButtonHandler* h = &handler;
  b.onClick = [h] { h->OnPressLevel(); };
}

void addUnlockedPanel(const Layout& L, Element& root, AdventureMenuHandler* menu) {
  Element& card = L.cardWindow(root, "UnlockedLevelPanel", 760);
  // The menu gets the card's parent, the whole window, so switching it on or off takes the card
  // along.
  menu->UnlockedLevelPanel = card.parent();
  // The stars of the level just finished, over the news of the next one.
  for (int i = 0; i < 3; ++i)
    menu->unlockedLevelStars.push_back(
        &L.image(card, "UnlockedLevelStar" + std::to_string(i + 1), "star_inactive", {100, 100}, {(i - 1) * 120.f, 250, 0}));
  menu->unlockedLevelText = &L.label(card, "UnlockedLevelText", "LEVEL 2\nUNLOCKED!", 88, {0, 40, 0}, kInk, false);
  menu->unlockedLevelText->setSize({800, 260});
  L.button(card, "HideUnlockedLevelButton", "button", {520, 140}, {0, -250, 0}, [menu] { menu->HideUnlockedLevel(); },
           "GREAT!");
}

void addLevelImagesWindow(const Layout& L, Element& root) {
  const float cardW = 2 * L.halfW * 0.9f, cardH = 1500;
  Element& card = L.cardWindow(root, "LevelImagesWindow", cardH);
  // The handler sits on the window rather than on the card: its onEnable() fills in the content
  // when the window is shown, and closing hides the handler's own element.
  Element& window = *card.parent();
  auto& handler = window.addComponent<LevelImagesScreenHandler>();
  LevelImagesScreenHandler* h = &handler;
  const float top = cardH / 2;
  // The handler's awake() looks up the title, level number, stars and picture frames by these
  // names, so a rename has to be made in both places. The texts here are placeholders that
  // onEnable() replaces.
  L.label(card, "LevelImagesTitleText", "SEASON 1", 48, {0, top - 90, 0}, look::kBody, false).setSize({600, 70});
  L.label(card, "LevelImagesLevelWord", "LEVEL", 56, {-70, top - 190, 0}, kInk, false).setSize({240, 90});
  L.label(card, "LevelTitleText", "1", 96, {110, top - 190, 0}, kInk, false).setSize({160, 120});
  for (int i = 0; i < 3; ++i)
    L.image(card, "LevelImagesStar" + std::to_string(i + 1), "star_inactive", {90, 90}, {(i - 1) * 110.f, top - 310, 0});
  L.closeButton(card, "CloseLevelImagesButton", {cardW / 2 - 80, top - 80, 0}, [h] { h->CloseLevelImagesScreen(); });

  // Three pictures over two, each a frame whose first child shows the thumbnail.
  const Vec2 frame{270, 405};
  // With top = 750 the rows are centred at 147.5 and -293.5, which leaves 36 units between them.
  // The lower row ends at -496, above the play button's upper edge at -545.
  const float rowTop = top - 400 - frame.y / 2, rowBottom = rowTop - frame.y - 36;
  // Frames 270 wide stand 300 apart, leaving gaps of 30; the lower two are shifted by half a step
  // so that the pair is centred.
  const float xs[5] = {-300, 0, 300, -150, 150};
  const float ys[5] = {rowTop, rowTop, rowTop, rowBottom, rowBottom};
  // xs and ys hold five places, so kSeasonPictures must not exceed five without extending both
  // arrays.
  for (int p = 0; p < kSeasonPictures; ++p) {
    const std::string n = std::to_string(p + 1);
    Element& slot = L.panel(card, "LevelImage" + n, frame, {xs[p], ys[p], 0}, kLocked, 24);
    // The mask clips the picture to the rounded shape, while showMaskGraphic keeps the frame's own
    // panel visible when there is no picture to cover it.
    slot.isMask = true;
    slot.setSprite(L.roundedShape(frame, 24));
    slot.showMaskGraphic = true;
    // Must stay the frame's first child, because the handler fills child(0) with the thumbnail.
    L.node(slot, "LevelImagePicture" + n, frame);
  }
  L.button(card, "PlayLevelButton", "button", {560, 150}, {0, -cardH / 2 + 130, 0}, [h] { h->OnPressPlayLevel(); },
           "PLAY");
}

}  // namespace

void buildAdventureScreen(Element& screen) {
  Layout L(*screen.engine());
  auto content = screenContent(L.engine, "AdventureScreenContent");
  Element& root = *content;
  // The menu handler is made first: the button callbacks below capture it, and the builders store
  // the elements it works with in its fields.
  auto* m = &root.addChild("SeasonController").addComponent<AdventureMenuHandler>();
  m->seasonTitle = &L.screenHead(root, "Season", "seasonTitle", "SEASON 1", 640, [m] { m->OnPressBack(); });
  const float topY = L.headY();
  Element& pill = L.panel(root, "SeasonStarsPill", {300, 110}, {0, topY - 190, 0}, {1, 1, 1, 0.12f}, 55);
  L.image(pill, "SeasonStarsIcon", "star_active", {72, 72}, {-90, 0, 0});
  m->seasonStarsCountText = &L.label(pill, "seasonStarsCountText", "0", 56, {40, 0, 0});
  m->seasonStarsCountText->setSize({160, 80});

  const Vec2 cell{290, 330};
  const float gap = 40, gridY = 60;
  for (int i = 0; i < kSeasonLevels; ++i) {
    // Rows run downwards from the top. Level 1 lands at (-330, 430); level 6 has i = 5, so row 1
    // and column 2, and lands at (330, 60).
    const int row = i / 3, col = i % 3;
    addLevelButton(L, root, i + 1, cell,
                   {(col - 1) * (cell.x + gap), gridY + (1 - row) * (cell.y + gap), 0});
  }
  L.button(root, "SeasonPlayButton", "button", {640, 160}, {0, -L.halfH + look::kTopMargin + 120, 0},
           [m] { m->OnPressPlay(); }, "PLAY");

  addUnlockedPanel(L, root, m);
  // The level buttons look this window up by name in their awake(), so it has to be in the tree by
  // then.
  addLevelImagesWindow(L, root);
  // The screen takes ownership of the finished tree here; content must not be used after the move.
  screen.adopt(std::move(content));
}

}  // namespace qm

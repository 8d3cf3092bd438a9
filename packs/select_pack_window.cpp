// The pack selection window is built once with the menu; the grids fill themselves each time it opens.
#include "packs/select_pack_window.h"

#include "adventure/scroll_view.h"
#include "adventure/season_pictures.h"
#include "classic/choose_mask.h"
#include "classic/random_play_rules.h"
#include "packs/select_pack_window_handler.h"
#include "feedback/screen_builder.h"
#include "packs/new_packs_badge.h"
#include "packs/packs_grid_setup.h"
#include "packs/packs_list.h"
#include "packs/purchase_window_setup.h"
#include "packs/purchased_packs_grid_setup.h"
#include "packs/setup_purchased_pack.h"
#include "packs/pack_rules.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

namespace {

using look::kInk;
using look::kWhite;

// Builds the pack selection window, its details window and the button that opens it once, as a
// tree of elements, and wires the presses to ChooseMask. The small builders make the cells, and
// buildSelectPackWindow puts the owned grid and the catalogue grid into one scrolling column and
// gives each grid a hidden template cell. Cells are read elsewhere by child position as well as by
// name, so the order in which children are added is part of the contract. Call addSelectPackButton
// before buildSelectPackWindow, because the window copies choose.newPacksLabel, which the button
// sets.
Element& leftText(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& text, float size,
                  Vec2 box, Vec3 at, Color colour, bool bold = true) {
  Element& t = ui::text(parent, name, text, size, box, at, colour, bold);
  t.text->align = TextAlign::Left;
  (void)b;
  return t;
}

// A catalogue cell: [0] poster frame holding [0] the poster and video, [1] the title, [2] the
// price button, then the description and the download progress.
Element& catalogueCell(const ScreenBuilder& b, Element& templates, Vec2 size) {
  // SetupPack finds the cell's parts by place (child 0 the frame, 1 the title, 2 the price button)
  // and the rest by name. New children must go after these three, and the names must stay.
  Element& cell = b.panel(templates, "PackCellPrefab", size, {}, look::kCard, 40);
  // The poster is a square as tall as the cell allows: a 380 high cell gives 380 - 60 = 320.
  const float pad = 30, poster = size.y - 2 * pad;
  Element& frame = b.node(cell, "PackPosterFrame", {poster, poster}, {-size.x / 2 + pad + poster / 2, 0, 0});
  // The mask cuts both the poster and the video to the rounded square, so neither needs rounded
  // corners of its own.
  frame.isMask = true;
  frame.setSprite(b.roundedShape({poster, poster}, 30));
  b.node(frame, "PackVideoImage", {poster, poster});
  // Three pads go off the width: left of the poster, between poster and text, and right of the
  // text. In a cell 1000 wide and 380 high the text gets 1000 - 320 - 90 = 590, centred at -500 +
  // 60 + 320 + 295 = 175, so it ends at 470, one pad from the edge.
  const float rightW = size.x - poster - 3 * pad;
  const float rightX = -size.x / 2 + 2 * pad + poster + rightW / 2;
  Element& title = leftText(b, cell, "PackTitle", "", look::kLabel, {rightW, 72}, {rightX, size.y / 2 - pad - 36, 0}, kInk);
  title.text->minFontSize = look::kBodySize;
  const Vec2 priceSize{250, 100};
  Element& price = ui::buttonFace(cell, "PriceButton", "", priceSize,
                                  {size.x / 2 - pad - priceSize.x / 2, -size.y / 2 + pad + priceSize.y / 2, 0},
                                  ButtonStyle::Accent);
  // Added at the button's centre; SetupPack::setupImage moves it left, and shows it only for a
  // pack with a coin price.
  b.image(price, "PriceCoin", "coin", {56, 56});
  Element& priceText = ui::text(price, "priceText", "Free", look::kBodySize + 4, {150, 70}, {}, kWhite, true, 3);
  priceText.text->minFontSize = look::kSmall;
  Element& description = leftText(b, cell, "PackDescription", "", look::kSmall, {rightW, 128},
                                  {rightX, size.y / 2 - pad - 72 - 16 - 64, 0}, look::kBody, false);
  description.text->minFontSize = 26;
  // The progress shares the bottom strip with the price button: in a 380 high cell the bar is
  // centred at -80 while the button spans -160 to -60. SetupPack::showLoading therefore hides the
  // price before it shows the bar and its text.
  const float barY = -size.y / 2 + pad + 80;
  Element& slider = b.node(cell, "loadingSlider", {rightW, 22}, {rightX, barY, 0});
  slider.slider.emplace();
  slider.slider->backColor = Color::hex("#E8E6EE");
  slider.cornerRadius = 11;
  slider.setActive(false);
  Element& loading = leftText(b, cell, "LoadingText", "Loading 0%", look::kSmall, {rightW, 44}, {rightX, barY - 46, 0},
                              look::kBody);
  loading.setActive(false);
  // The cell is a template and stays off; what is cloned from it has to be switched on.
  cell.setActive(false);
  return cell;
}

// An owned-pack cell: [0] the poster frame holding [0] the poster button (with [0] the random tint
// and [1] the title), [1] the random switch row with [0] the switch, [2] the notice.
Element& ownedCell(const ScreenBuilder& b, Element& parent, const std::string& name, Vec2 size,
                   const std::string& caption) {
  // The height splits into the poster and a 100 high switch row. At 440 the poster is 340 high,
  // centred at 220 - 170 = 50, and ends at -120, just where the row begins.
  Element& cell = b.panel(parent, name, size, {}, look::kCard, 36);
  const Vec2 posterSize{size.x, size.y - 100};
  Element& frame = b.node(cell, "PackFrame", posterSize, {0, size.y / 2 - posterSize.y / 2, 0});
  frame.isMask = true;
  frame.setSprite(b.roundedShape(posterSize, 36));
  Element& poster = b.node(frame, "PackButton", posterSize);
  // The tint has to be the poster's first child and the title its second: fixedCell reaches them
  // as child(0) and child(1).
  b.panel(poster, "GreyBackground", posterSize, {}, kRandomOnTint, 0);
  Element& title = ui::text(poster, "PackTitle", "", look::kLabel, {posterSize.x - 40, 72},
                            {0, -posterSize.y / 2 + 50, 0}, kWhite, true, 4);
  title.text->minFontSize = look::kSmall;
  Element& row = b.node(cell, "RandomSwitchRow", {size.x, 100}, {0, -size.y / 2 + 50, 0});
  Element& sw = b.image(row, "RandomImage", "switch_on", {112, 56}, {size.x / 2 - 30 - 56, 0, 0});
  sw.preserveAspect = true;
  // The caption's box starts 30 from the left edge and ends 170 short of the right one. The switch
  // begins 142 from that edge, so the two keep 28 between them.
  leftText(b, row, "RandomCaption", caption, look::kSmall, {size.x - 200, 50}, {-size.x / 2 + 30 + (size.x - 200) / 2, 0, 0},
           kInk);
  // The notice lies over the poster and is the cell's third child, the place fixedCell removes it
  // from.
  Element& notice = b.panel(cell, "AddedBackground", {size.x - 40, 150}, {0, 40, 0}, look::kCard, 30);
  Element& noticeText = ui::text(notice, "levelsCountAddedDesc", "This pack removed from random play", look::kSmall,
                                 {size.x - 80, 120}, {}, Color::hex("#D29504"), true);
  noticeText.text->minFontSize = 26;
  notice.setActive(false);
  return cell;
}

// A fixed cell that plays what the pack chooser plays, with a caption where the switch would be.
Element& fixedCell(const ScreenBuilder& b, Element& grid, Vec2 size, const std::string& name, const std::string& title,
                   const std::string& caption, Color colour, const std::string& icon, std::function<void()> onPress) {
  // Starts as an ordinary owned cell and then takes off what a fixed one does not use, so both
  // kinds keep the same size and outline in the grid.
  Element& cell = ownedCell(b, grid, name, size, caption);
  Element* poster = cell.findInChildren("PackButton");
  poster->drawBackground = true;
  poster->setColor(colour);
  // The random tint is made fully transparent instead of being removed, which keeps the title at
  // child(1).
  poster->child(0)->setColor({0, 0, 0, 0});
  poster->child(1)->setText(title);
  // The icon is added after the tint and the title, so their indexes stay as they were. An empty
  // icon name adds nothing.
  if (!icon.empty()) b.image(*poster, "PackIcon", icon, {150, 150}, {0, 40, 0}).setColor({1, 1, 1, 0.9f});
  poster->onClick = std::move(onPress);
  cell.findInChildren("RandomImage")->setActive(false);
  // No switch here: the caption takes the row.
  Element* captionText = cell.findInChildren("RandomCaption");
  // Centred and 60 narrower than the cell, the caption still starts 30 from the left edge, in line
  // with the captions beside a switch.
  captionText->setSize({size.x - 60, captionText->size().y});
  captionText->setLocalPosition({0, 0, 0});
  // Child 2 is the notice, after the poster frame and the switch row.
  cell.child(2)->destroy();
  return cell;
}

// The text box is 20 narrower than the holder and shifted 10 to the right, which indents the left
// edge by 20 and leaves the right edge flush.
Element& sectionTitle(const ScreenBuilder& b, Element& content, const std::string& name, const std::string& text,
                      float w) {
  Element& holder = b.node(content, name, {w, 80});
  leftText(b, holder, name + "Text", text, look::kLabel - 8, {w - 20, 70}, {10, 0, 0}, look::kGold);
  return holder;
}

// Makes the window first and positions it last: the card's height is known only once its column is
// finished, and the close button, the card and its shadow all depend on it.
void buildDetailsWindow(const ScreenBuilder& b, Element& parent, PacksGridSetup& grid) {
  Element& card = b.cardWindow(parent, "PurchasePackWindow", 900);
  Element& window = *card.parent();
  // The big poster or video fills the view behind the card: the window's first child.
  Element& back = b.node(window, "RawBackTexture", b.full());
  back.preserveAspect = true;
  back.setActive(false);
  // The back picture was added last and would cover the card. The others are put after it again,
  // in their old order. They are gathered in a list first because detaching changes the children
  // being walked.
  std::vector<Element*> rest;
  for (const auto& c : window.children())
    if (c.get() != &back) rest.push_back(c.get());
  for (Element* c : rest) window.adopt(window.detach(c));
  // The dim now lies over the picture, so it is kept light enough to see the picture through.
  if (Element* dim = window.findInChildren("PurchasePackWindowDim")) dim->setColor({0, 0, 0, 0.35f});

  auto& setup = window.addComponent<PurchaseWindowSetup>();
  PurchaseWindowSetup* s = &setup;
  setup.RawBackTexture = &back;
  ui::CardColumn col(card);
  const float w = col.width();
  // Positioned further down, once the column has given the card its height.
  Element& close = b.closeButton(card, "ClosePurchaseButton", {}, [s] { s->ClosePurchaseWindow(); });
  // Leaves a close button's width on both sides, so the centred title stays clear of the real one
  // on the right.
  setup.packTitleText = &col.add(ui::title(card, "PurchasePackTitle", "", w - 2 * look::kCloseSize, {}), ui::titleHeight());
  Element& descHolder = b.node(card, "PurchaseDescHolder", {w, 200});
  // Added before the text so that it lies behind it; it starts hidden.
  setup.DescBack = &b.panel(descHolder, "DescBack", {w, 200}, {}, Color::hex("#F1EEE6"), 24);
  setup.DescBack->setActive(false);
  setup.packDescriptionText = &ui::text(descHolder, "PurchasePackDescription", "", look::kBodySize, {w - 40, 180}, {},
                                        look::kBody, false);
  setup.packDescriptionText->text->minFontSize = look::kSmall;
  col.add(descHolder, 200);
  Element& count = b.panel(card, "LevelsCountLabel", {520, 90}, {}, look::kGold, 45);
  setup.levelsCountText = &ui::text(count, "levelsCountText", "0 new levels", look::kBodySize, {480, 70}, {}, kInk);
  setup.LevelsCountLabel = &count;
  col.add(count, 90);
  col.space(16);
  Element& unlock = ui::buttonFace(card, "purchaseButton", "unlock for free", {look::kButtonWidth + 160, look::kButtonHeight},
                                   {}, ButtonStyle::Accent);
  unlock.raycastTarget = true;
  setup.purchaseButton = &unlock;
  // The button's caption is its child 0; the coin is added after it and does not disturb that
  // index.
  setup.unlockButtonText = unlock.child(0);
  // A price in coins shows the coin at the button's round left end; the caption takes the rest.
  setup.PurchaseCoin = &b.image(unlock, "PurchaseCoin", "coin", {64, 64},
                                {-unlock.size().x / 2 + look::kButtonHeight / 2 + 12, 0, 0});
  setup.PurchaseCoin->setActive(false);
  col.add(unlock, look::kButtonHeight);
  const float h = col.finish();
  // The top right corner, measured from the finished height h.
  close.setLocalPosition({card.size().x / 2 - look::kCardPadding - look::kCloseSize / 2 + 20,
                          h / 2 - look::kCardPadding - look::kCloseSize / 2 + 20, 0});
  // The card sits low, leaving the poster above it in view.
  const float y = -b.halfH + look::kTopMargin + h / 2;
  // Card and shadow are separate children of the window, so both have to move; the shadow stays
  // kShadowDrop lower.
  for (const auto& c : window.children())
    if (c->name() == "PurchasePackWindowCard" || c->name() == "PurchasePackWindowCardShadow")
      c->setLocalPosition({0, y - (c->name() == "PurchasePackWindowCardShadow" ? look::kShadowDrop : 0), 0});
  grid.PurchasePackWindow = &window;
}

}  // namespace

// The badge starts hidden, and the same element is handed both to NewPacksBadge and to the
// chooser. The press handler keeps a plain pointer to the chooser, which must therefore outlive
// the button.
Element& addSelectPackButton(const ScreenBuilder& b, Element& zen, ChooseMask& choose, float y) {
  ChooseMask* c = &choose;
  const float w = 2 * b.halfW - 2 * look::kSideMargin;
  Element& button = b.button(zen, "SelectPackButton", "button_secondary", {w, 140}, {0, y, 0},
                             [c] { c->OnPressSelectPack(); }, "PICTURE PACKS");
  Element& badge = b.panel(button, "newPacksLabel", {84, 84}, {w / 2 - 70, 0, 0}, look::kAccent, 42);
  ui::text(badge, "newPacksCount", "0", look::kBodySize, {70, 60}, {}, kWhite, true);
  badge.setActive(false);
  button.addComponent<NewPacksBadge>().badge = &badge;
  choose.newPacksLabel = &badge;
  return button;
}

// Runs from top to bottom, with y as the running centre of the current row. Later children lie
// over earlier ones, so the backdrop comes first and the waiting screen last.
Element& buildSelectPackWindow(const ScreenBuilder& b, Element& zen, ChooseMask& choose) {
  ChooseMask* c = &choose;
  Element& window = b.node(zen, "SelectPackWindow", b.full());
  // Takes the touches that miss the window's controls, so they do not reach the zen panel
  // underneath.
  b.panel(window, "SelectPackBackdrop", b.full(), {}, kInk, 0).raycastTarget = true;
  const float w = 2 * b.halfW - 2 * look::kSideMargin;
  float y = b.halfH - look::kTopMargin - 55;
  Element& back = b.button(window, "SelectPackBackButton", "button_secondary", {110, 110},
                           {-b.halfW + look::kSideMargin + 55, y, 0}, [c] { c->OnPressSelectPackBack(); });
  b.image(back, "SelectPackBackIcon", "arrow", {64, 64}).setRotation(180);
  b.label(window, "SelectPackTitle", "PACKS", look::kLabel + 8, {0, y, 0}, look::kGold, false).setSize({500, 90});

  // Half the back button (55), a gap of 40 and half the 180 high play button (90) lead from one
  // centre to the next.
  y -= 55 + 40 + 90;
  Element& random = b.button(window, "Random25ButtonInSelect", "button", {w, 180}, {0, y, 0},
                             [c] { c->OpenWindow(""); });
  b.label(random, "PlayRandomInSelectText", "PLAY RANDOM", look::kLabel + 8, {0, 24, 0}, kWhite, false)
      .setSize({w - 80, 80});
  // Shows a count of 0 only until SelectPackWindowHandler writes the real one when it is enabled.
  Element& allLevels =
      b.label(random, "AllLevelsCountTextSelect", ofLevelsText(0), look::kSmall, {0, -40, 0}, kWhite, false, false);
  allLevels.setSize({w - 80, 50});
  choose.PlayRandomInSelect = &random;
  choose.PlayRandomCountInSelect = &allLevels;

  // The list takes what is left between 40 below the play button and the bottom margin, so its
  // height follows the screen.
  const float top = y - 90 - 40;
  const float bottom = -b.halfH + look::kSideMargin;
  const Vec2 listSize{w, top - bottom};
  auto [list, content, scroll] =
      addScrollList(b, window, "PacksScroll", "PacksContent", listSize, 40, {0, (top + bottom) / 2, 0});

  sectionTitle(b, content, "MyPacksTitle", "MY PACKS", w);
  Element& owned = b.node(content, "PurchasedPacksGrid", {w, 0});
  auto& ownedGrid = owned.addComponent<PurchasedPacksGridSetup>();
  auto& selectHandler = window.addComponent<SelectPackWindowHandler>();
  selectHandler.PacksGrid = &owned;
  selectHandler.allLevelsInSelect = &allLevels;
  // Two cells and a gap of 32 fill the row: a width of 1000 gives (1000 - 32) / 2 = 484 each. The
  // grid's own columns and gap have to agree with this.
  ownedGrid.cellSize = {(w - 32) / 2, 440};
  Element& basic = ownedCell(b, owned, "Basic Pack", ownedGrid.cellSize, "RANDOM PLAY");
  auto& starter = basic.addComponent<SetupPurchasedPack>();
  // The starter pack is made here from its fixed id and title, then set up through the same
  // component as an owned pack.
  auto starterPack = std::make_shared<Pack>(kStarterPackId, "Starter pack", "");
  starter.setupImage(starterPack);
  ownedGrid.BasicAddedBackground = basic.findInChildren("AddedBackground");
  ownedGrid.BasicRandomImage = basic.findInChildren("RandomImage");
  // Plays through the chooser and has no switch, unlike the starter cell before it.
  fixedCell(b, owned, ownedGrid.cellSize, "LegendaryPanel", "Legendary", "ALWAYS IN RANDOM", look::kGoldShade, "star_active",
            [c] { c->OpenWindow("legendary"); });
  Element& all = fixedCell(b, owned, ownedGrid.cellSize, "JPG PACK", "All pictures", "EVERY PICTURE", look::kSecondary, "",
                           [c] { c->PlayAllLevels(); });
  fillWithPicture(all.findInChildren("PackButton"), loadSeasonPicture(b.engine, "1", 1, 1, true, true));

  Element& orChoose = sectionTitle(b, content, "orChooseLabel", "OR CHOOSE A NEW PACK", w);
  Element& catalogue = b.node(content, "PacksGrid", {w, 0});
  auto& grid = catalogue.addComponent<PacksGridSetup>();
  // One cell per row, across the full width of the list.
  grid.cellSize = {w, 380};
  grid.orChooseLabel = &orChoose;
  // Copies the pointer as it is now; a label given to the chooser later would not reach the grid.
  grid.newPacksLabel = choose.newPacksLabel;

  auto& column = list.addComponent<PacksList>();
  column.content = &content;
  column.scroll = &scroll;
  // Laid out now as well, so the closed window already has the shape it opens with.
  layOutGrid(owned, ownedGrid.columns, ownedGrid.cellSize, ownedGrid.gap);
  column.layOut();

  // The templates sit outside the scrolling content, under a parent that is switched off, so they
  // take no place in the column.
  Element& templates = b.node(window, "PackTemplates", {});
  grid.packPrefab = &catalogueCell(b, templates, grid.cellSize);
  Element& ownedPrefab = ownedCell(b, templates, "PurchasedPackPrefab", ownedGrid.cellSize, "RANDOM PLAY");
  // Unlike catalogueCell, ownedCell leaves its cell on, because the fixed cells use it directly;
  // the template has to be switched off here.
  ownedPrefab.setActive(false);
  ownedGrid.purchasedPackPrefab = &ownedPrefab;
  templates.setActive(false);

  buildDetailsWindow(b, window, grid);
  // Added after the details window, so that it covers that one too while a purchase is under way.
  Element& process = b.node(window, "PurchaseProcessScreen", b.full());
  ui::dim(process, "PurchaseProcessDim", b.full());
  b.label(process, "PurchaseProcessText", "Please wait...", look::kLabel, {}, kWhite, true);
  process.setActive(false);
  grid.PurchaseProcessScreen = &process;

  // Hidden only after everything is built and laid out; the chooser gets the pointer to show it
  // by.
  window.setActive(false);
  choose.SelectPackWindow = &window;
  return window;
}

}  // namespace qm

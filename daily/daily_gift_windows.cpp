// The gift button row and the six daily windows.
#include "daily/daily_gift_windows.h"

#include <string>
#include <vector>

#include "daily/daily_coloda_reward_window.h"
#include "daily/daily_reward_button_handler.h"
#include "daily/daily_reward_window.h"
#include "daily/daily_touch_swipe_handler.h"
#include "daily/daily_visit_handler.h"
#include "daily/dailyreward_window_handler.h"
#include "daily/moneybox_window.h"
#include "daily/welcome_back_window_handler.h"
#include "feedback/screen_builder.h"
#include "feedback/spring_button.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Seven card backs and the gift, so the strip travels seven steps.
constexpr int kDeckCards = 8;
// A step of 540 with cards 460 wide leaves a gap of 80 between neighbours.
constexpr float kCardW = 460, kCardH = 620, kCardStep = 540;

// A coin icon with a number beside it.
Element& coinLine(ScreenBuilder& b, Element& parent, const std::string& name, Vec3 at, float fontSize) {
  // Row, coin and label scale with the font: at size 40 the row is 64 high, the coin 52 and the
  // label 56. The label carries the plain name and is what the caller gets, to write the number
  // into.
  Element& row = b.node(parent, name + "Row", {520, fontSize * 1.6f}, at);
  b.image(row, name + "Coin", "coin", {fontSize * 1.3f, fontSize * 1.3f}, {-150, 0, 0});
  Element& t = b.label(row, name, "0", fontSize, {50, 0, 0}, look::kInk, false);
  t.setSize({360, fontSize * 1.4f});
  return t;
}

Element& primary(ScreenBuilder& b, Element& parent, const std::string& name, const std::string& caption, Vec3 at,
                 std::function<void()> onClick, const std::string& sprite = "button") {
  // Returns the button itself. Callers that show and hide it keep its parent() instead.
  Element& button = b.button(parent, name, sprite, {520, 170}, at, std::move(onClick));
  // The caption is a child of the button, so it moves and hides with it; 480 of 520 leaves 20 free
  // on each side.
  b.label(button, name + "Text", caption, look::kLabel, {0, 4, 0}, look::kWhite, false).setSize({480, 90});
  return button;
}

// A round button with an icon and a soft shadow, for the corners of the menu's card.
Element& roundButton(ScreenBuilder& b, Element& parent, const std::string& name, const std::string& icon, Color fill,
                     Vec3 at, std::function<void()> onClick) {
  // The holder groups shadow and button. addDailyGifts hides the gift button through this parent,
  // so that no shadow is left behind.
  Element& holder = b.node(parent, name + "Holder", {150, 150}, at);
  // A corner of 75 is half of 150, which makes the panel a circle. The shadow is built first to
  // lie behind the button.
  b.panel(holder, name + "Shadow", {150, 150}, {0, -8, 0}, {0, 0, 0, 0.35f}, 75);
  Element& button = b.panel(holder, name, {150, 150}, {}, fill, 75);
  // A panel is plain decoration until it is made a target for taps.
  button.raycastTarget = true;
  button.onClick = std::move(onClick);
  button.addComponent<SpringButton>();
  b.image(button, name + "Icon", icon, {96, 96}, {0, 4, 0});
  return button;
}

Element& crossButton(ScreenBuilder& b, Element& card, const std::string& name, std::function<void()> onClick) {
  Vec2 s = card.size();
  // Positions count from the card's centre, so this puts the cross 80 in from the top and right
  // edges. The deck window hides the cross through this holder.
  Element& holder = b.node(card, name + "Holder", {look::kCloseSize, look::kCloseSize}, {s.x / 2 - 80, s.y / 2 - 80, 0});
  return b.closeButton(holder, name, {}, std::move(onClick));
}

Element& title(ScreenBuilder& b, Element& card, const std::string& name, const std::string& text, float y) {
  Element& t = b.label(card, name, text, 72, {0, y, 0}, look::kInk, false);
  // The room for the cross is taken off both sides, though the cross stands on one, because the
  // text is centred. Cards without a cross get the same width.
  t.setSize({card.size().x - 2 * (80 + look::kCloseSize / 2 + 24), 110});  // clear of the close button
  return t;
}

Element& line(ScreenBuilder& b, Element& card, const std::string& name, const std::string& text, float y) {
  Element& t = b.label(card, name, text, look::kBodySize, {0, y, 0}, look::kBody, false, false);
  // Leaves 48 free at each side of the card.
  t.setSize({card.size().x - 96, 64});
  return t;
}

// The label announcing the new pro level: a gold ribbon behind, the words in front, a star beside.
void newLevelLabel(ScreenBuilder& b, Element& card, float y, Element*& front, Element*& back, Element*& mascot,
                   Element*& caption) {
  // Built before the words, so that the ribbon lies behind them. Ribbon and words are separate
  // siblings because newLevelLabelSequence scales them differently.
  back = &b.panel(card, "newRewardsLabelBack", {720, 120}, {0, y, 0}, look::kGold, 60);
  // First words only: nameTheGift replaces them and the caption at the claim, before the label is
  // shown.
  front = &b.label(card, "newRewardsLabelFront", "NEW PRO LEVEL!", look::kLabel, {0, y + 2, 0}, look::kInk, false);
  front->setSize({640, 90});
  // The ribbon's left end is at -360, so a star centred at -380 sits over that end.
  Element& star = b.image(card, "BatAnimator", "star_active", {130, 130}, {-380, y + 20, 0});
  star.animator.emplace();
  star.animator->states.push_back({"BatIdle", Tween::Pulse, 1.2f, true});
  mascot = &star;
  caption = &line(b, card, "newProLevelUnlockedLabel", "It waits at the end of the pro list", y - 110);
}

// A gift window's holder with its controller, and the card it opens.
template <class W>
W& giftWindow(ScreenBuilder& b, Element& windows, const char* holderName, const char* cardName, float cardHeight,
              DailyRewardButtonHandler* button, const DailyGiftHooks& hooks, Element*& card) {
  // The controller lives on the holder, outside the window it opens and closes, so hiding the
  // window leaves the controller's own element active.
  Element& holder = b.node(windows, holderName, b.full());
  auto& w = holder.addComponent<W>();
  card = &b.cardWindow(holder, cardName, cardHeight);
  // cardWindow returns the card; its parent is the whole window, and that is what show() switches.
  w.window = card->parent();
  w.buttonHandler = button;
  w.refreshNewLevelsBadge = hooks.refreshNewLevelsBadge;
  return w;
}

DailyColodaRewardWindow& buildDeckWindow(ScreenBuilder& b, Element& windows, DailyRewardButtonHandler* button,
                                         const DailyGiftHooks& hooks) {
  Element* cardOut = nullptr;
  auto& w = giftWindow<DailyColodaRewardWindow>(b, windows, "DailyColodaRewardWindow", "DailyColodaWindow", 1720,
                                                button, hooks, cardOut);
  // The click handlers copy this pointer, because they run long after this function has returned.
  DailyColodaRewardWindow* d = &w;
  Element& card = *cardOut;
  Element& holder = *w.window->parent();
  // Heights are measured from the card's centre: for a card 1720 high, top is 860 and buttonY is
  // -710, which is 150 above the lower edge.
  const float top = card.size().y / 2;
  const float buttonY = -top + 150;
  // Effects first, so they play behind every text of the card.
  w.newImageEffect = &ui::particles(card, "newImageEffect", card.size(), ParticleStyle::Confetti, look::kGold, 2.5f, 70,
                                    {0, 200, 0});
  w.claimEffect = &ui::particles(card, "claimEffect", {600, 300}, ParticleStyle::Sparkles, look::kGold, 1, 40,
                                 {0, buttonY, 0});

  w.currentDayLabel = &b.label(card, "currentDayLabel", "GIFT OF THE DAY", look::kBodySize, {0, top - 90, 0},
                               look::kBody, false);
  w.currentDayLabel->setSize({card.size().x - 240, 64});
  // The font is small because openSequence leaves the number at scale 2: size 40 is seen as 80,
  // and the box of 200 by 60 as 400 by 120.
  w.currentRewardText = &b.label(card, "currentRewardText", "1", 40, {0, top - 190, 0}, look::kAccent, false);
  w.currentRewardText->setSize({200, 60});

  // The deck: a strip of cards behind a mask, the last one the gift.
  Element& deck = b.node(card, "DeckWindow", {card.size().x - 96, kCardH + 60}, {0, 90, 0});
  // The mask hides the cards left and right of the middle; the strip is 4320 wide, far more than
  // the deck shows.
  deck.isMask = true;
  deck.setSprite(b.roundedShape(deck.size(), 36));
  // Makes the deck itself take the touches that the swipe handler on it needs.
  deck.raycastTarget = true;
  deck.addComponent<DailyTouchSwipeHandler>(d);
  // This element is what claimSequence moves; the deck and its mask stay in place.
  Element& strip = b.node(deck, "imagesLine", {kCardStep * kDeckCards, kCardH});
  w.imagesLine = &strip;
  strip.animator.emplace();
  strip.animator->states.push_back({DailyColodaRewardWindow::kIdleState, Tween::Pulse, 2.4f, true});
  // Tween::None moves nothing by itself: the state takes the place of the idle pulse while
  // claimSequence shifts the strip.
  strip.animator->states.push_back({DailyColodaRewardWindow::kDeckState, Tween::None, DailyColodaRewardWindow::kDeckRunSec, false});
  for (int i = 0; i < kDeckCards; ++i) {
    // Card 0 stands at the strip's centre and card i lies i * 540 to its right, so a strip at x =
    // 0 shows the first back in the middle.
    Element& c = b.panel(strip, "DeckCard" + std::to_string(i), {kCardW, kCardH}, {i * kCardStep, 0, 0}, look::kWhite, 36);
    // The backs end here with `continue`; what follows in the loop is built once, for the last
    // card.
    if (i + 1 < kDeckCards) {
      b.image(c, "DeckCardBack", "card_back", {kCardW - 20, kCardH - 20});
      continue;
    }
    // A rounded mask 12 inside the card's edge on each side, 436 by 596, so the picture gets round
    // corners and a white border.
    Element& frame = b.node(c, "GiftPicture", {kCardW - 24, kCardH - 24});
    frame.isMask = true;
    frame.setSprite(b.roundedShape(frame.size(), 28));
    // Empty until grantAndShowGift gives it the thumbnail, cut to this element's proportions.
    w.newHardcoreImage = &b.node(frame, "newHardcoreImage", frame.size());
    // A white sheet built after the picture, so that it covers it. claimSequence shows it and
    // plays "Flash", and the picture comes through as the sheet fades.
    w.imageFlashing = &b.panel(c, "imageFlashing", {kCardW, kCardH}, {}, look::kWhite, 36);
    w.imageFlashing->animator.emplace();
    // claimSequence plays this state by its literal name; the two strings must stay the same.
    w.imageFlashing->animator->states.push_back({"Flash", Tween::FadeOut, 0.6f, false});
    w.cardFlashEffect = &ui::particles(c, "cardFlashEffect", {kCardW + 120, kCardH + 120}, ParticleStyle::Sparkles,
                                       look::kGold, 1.5f, 50);
  }
  // The gift lies at 7 * 540 = 3780, so moving the strip by -3780 brings it to the middle. Derived
  // from the constants, it follows a change in the number of cards.
  w.deckRunDistance = kCardStep * (kDeckCards - 1);

  // The label's elements go straight into the window's fields, where claimSequence and hideAll use
  // them.
  newLevelLabel(b, card, -370, w.newRewardsLabelFront, w.newRewardsLabelBack, w.BatAnimator,
                w.newProLevelUnlockedLabel);

  // Built before its button to lie behind it, reaching 30 past it at the sides and 25 above and
  // below. As a sibling it has to be shown and hidden separately.
  w.ClaimButtonGlow = &b.panel(card, "ClaimButtonGlow", {580, 220}, {0, buttonY, 0}, {1, 0.82f, 0.39f, 0.45f}, 110);
  w.ClaimButtonGlow->animator.emplace();
  w.ClaimButtonGlow->animator->states.push_back({"Glow", Tween::Pulse, 1.2f, true});
  // `false` tells OnPressClaim that this is no swipe, so the claim effect plays at the button.
  w.ClaimButton = primary(b, card, "ClaimButton", "CLAIM", {0, buttonY, 0}, [d] { d->OnPressClaim(false); }).parent();
  w.GreatButtonGlow = &b.panel(card, "GreatButtonGlow", {580, 220}, {0, buttonY, 0}, {1, 0.82f, 0.39f, 0.45f}, 110);
  // Claim and great share one place on the card: OnPressClaim hides the first before claimSequence
  // shows the second.
  w.GreatButton = primary(b, card, "GreatButton", "GREAT!", {0, buttonY, 0}, [d] { d->OnPressGreat(); }).parent();
  w.CrossButton = crossButton(b, card, "DailyColodaCross", [d] { d->CloseWindow(); }).parent();

  // The game's own question before the system's.
  Element& ask = b.cardWindow(holder, "EnablePushWindow", 760);
  w.EnablePushWindow = ask.parent();
  title(b, ask, "EnablePushTitle", "DAILY REMINDERS", 260);
  line(b, ask, "EnablePushLine", "We will tell you when the next gift is ready.", 150);
  // Yes leads on to the system's question, whose answer ends greatSequence's wait; "not now" ends
  // that wait directly.
  primary(b, ask, "EnablePushYes", "YES, PLEASE", {0, -50, 0}, [d] { d->OnPressEnablePush(); });
  primary(b, ask, "EnablePushNo", "NOT NOW", {0, -250, 0}, [d] { d->CloseEnablePushWindow(); }, "button_secondary");

  return w;
}

DailyRewardWindow& buildChestsWindow(ScreenBuilder& b, Element& windows, DailyRewardButtonHandler* button,
                                     const DailyGiftHooks& hooks) {
  Element* cardOut = nullptr;
  auto& w = giftWindow<DailyRewardWindow>(b, windows, "DailyRewardWindow", "DailyChestsWindow", 1600, button, hooks,
                                          cardOut);
  DailyRewardWindow* d = &w;
  Element& card = *cardOut;
  const float top = card.size().y / 2;
  // Effects first, so they play behind every text of the card.
  w.chestClaimEffect = &ui::particles(card, "chestClaimEffect", card.size(), ParticleStyle::Confetti, look::kGold, 2, 60,
                                      {0, 200, 0});
  w.newImageEffect = &ui::particles(card, "chestsNewImageEffect", card.size(), ParticleStyle::Sparkles, look::kGold, 2,
                                    60, {0, 180, 0});
  title(b, card, "DailyChestsTitle", "PICK A CHEST", top - 110);
  // The "1" is a first value; beginDay writes the day on offer here.
  w.currentRewardText = &b.label(card, "DailyChestsDay", "1", look::kLabel, {0, top - 220, 0}, look::kAccent, false);
  w.currentRewardText->setSize({300, 80});

  // The chooser and the prize below occupy the same place on the card, so they are meant to be
  // seen in turn.
  Element& chooser = b.node(card, "chestChooserWindow", {card.size().x - 96, 500}, {0, 180, 0});
  w.chestChooserWindow = &chooser;
  Element& row = b.node(chooser, "chestsAnimator", chooser.size());
  row.animator.emplace();
  // The state names come from the controller's constants, so the names built here match the ones
  // it declares.
  row.animator->states.push_back({DailyRewardWindow::kShakingState, Tween::Shake, 1.4f, true});
  row.animator->states.push_back({DailyRewardWindow::kClaimState, Tween::Pop, 0.5f, false});
  w.chestsAnimator = &row;
  for (int i = 0; i < 3; ++i) {
    // Places the chests at -290, 0 and 290; at 260 wide they stand 30 apart.
    Element& chest = b.node(row, "Chest" + std::to_string(i), {260, 260}, {(i - 1) * 290.f, 0, 0});
    // Built before the icon, so the sparkles lie behind the chest and reach 50 past it on every
    // side.
    ui::particles(chest, "ChestSparkles", {360, 360}, ParticleStyle::Sparkles, look::kGold, 1.2f, 40);
    Element& icon = b.image(chest, "ChestIcon", "chest", {260, 260});
    icon.raycastTarget = true;
    // The index is copied into the handler, so each chest reports its own number, 0 to 2. That
    // number is also its place in chestsArray.
    icon.onClick = [d, i] { d->OnPressChest(i); };
    w.chestsArray.push_back(&chest);
  }

  Element& prize = b.node(card, "prizeGetterWindow", {card.size().x - 96, 600}, {0, 180, 0});
  w.prizeGetterWindow = &prize;
  // The picture's frame is what the window scales: the image is its only child.
  Element& frame = b.node(prize, "NewPictureHolder", {440, 560});
  frame.isMask = true;
  frame.setSprite(b.roundedShape(frame.size(), 36));
  w.newHardcoreImage = &b.node(frame, "newHardcoreImage", frame.size());
  // The prize starts at scale zero, so no empty frame is seen before the window scales it up.
  frame.setLocalScale(0);
  Element *front, *back, *mascot, *caption;
  // The same label as in the deck window, placed higher because this card is shorter.
  newLevelLabel(b, card, -260, front, back, mascot, caption);
  w.newRewardsLabelFront = front;
  w.newRewardsLabelBack = back;
  w.BatAnimator = mascot;
  w.newProLevelUnlockedLabel = caption;
  const float buttonY = -top + 150;
  // Shares its place with the great button. Later goes to CloseWindow, which leaves the choice for
  // another time.
  w.LaterButton = primary(b, card, "LaterButton", "LATER", {0, buttonY, 0}, [d] { d->CloseWindow(); }, "button_secondary").parent();
  w.GreatButton = primary(b, card, "ChestsGreatButton", "GREAT!", {0, buttonY, 0}, [d] { d->OnPressGreat(); }).parent();
  return w;
}

DailyrewardWindowHandler& buildDaysInRowWindow(ScreenBuilder& b, Element& windows) {
  Element& card = b.cardWindow(windows, "DailyrewardWindow", 1240);
  Element& window = *card.parent();
  // Unlike the gift windows, this controller sits on the window element itself, so there is no
  // separate holder.
  auto& w = window.addComponent<DailyrewardWindowHandler>();
  DailyrewardWindowHandler* d = &w;
  const float top = card.size().y / 2;
  title(b, card, "DaysInRowTitle", "DAYS IN A ROW", top - 110);
  // Kept in a field because coinsChanged in addDailyGifts rewrites this total after a payment in
  // another window.
  w.totalCoinsText = &coinLine(b, card, "DaysInRowCoins", {0, top - 220, 0}, look::kLabel);
  // The template of one day: a tile, its prize and its day.
  Element& cell = b.node(card, "DailyPrizePrefab", {164, 180});
  // Built first, so the prize and the day are drawn over the tile.
  b.panel(cell, "PrizeBack", {164, 180}, {}, look::kInk, 28);
  b.label(cell, "PrizeText", "1000", look::kSmall, {0, -20, 0}, look::kWhite, false).setSize({150, 50});
  b.label(cell, "DayText", "DAY 1", 26, {0, 45, 0}, look::kWhite, false, false).setSize({150, 40});
  // The pattern is not a day of its own, so it is kept out of sight.
  cell.setActive(false);
  w.DailyPrizePrefab = &cell;
  // Room for three rows of tiles 180 high with gaps of 16 between them, 572 in all.
  w.prizesContent = &b.node(card, "prizesContent", {card.size().x - 96, 3 * 180 + 2 * 16}, {0, 20, 0});
  Element& here = b.panel(card, "YouAreHereLabel", {180, 56}, {}, look::kAccent, 28);
  b.label(here, "YouAreHereText", "YOU", 26, {}, look::kWhite, false).setSize({170, 44});
  w.YouAreHereLabel = &here;
  w.confettiPrefab = &ui::particles(card, "DayConfettiPrefab", {300, 300}, ParticleStyle::Confetti, look::kGold, 3, 40);
  // Another pattern: the effect stays hidden where it is built.
  w.confettiPrefab->setActive(false);
  line(b, card, "DaysInRowLine", "Come back tomorrow for a bigger prize", -top + 300);
  primary(b, card, "DaysInRowClose", "COLLECT", {0, -top + 150, 0}, [d] { d->OnCloseWindow(); });
  return w;
}

WelcomeBackWindowHandler& buildWelcomeBackWindow(ScreenBuilder& b, Element& windows) {
  Element& card = b.cardWindow(windows, "WelcomeBackWindow", 820);
  // The controller sits on the window element, as in the days-in-a-row window.
  auto& w = card.parent()->addComponent<WelcomeBackWindowHandler>();
  WelcomeBackWindowHandler* d = &w;
  const float top = card.size().y / 2;
  title(b, card, "WelcomeBackTitle", "WELCOME BACK!", top - 110);
  line(b, card, "WelcomeBackLine", "A present for coming back", top - 210);
  // Groups the coin and the amount, so that both can be moved as one.
  Element& bonus = b.node(card, "WelcomeBackBonus", {600, 130}, {0, 40, 0});
  b.image(bonus, "WelcomeBackCoin", "coin", {110, 110}, {-200, 0, 0});
  // "+ 0" stands here until the window writes the real bonus.
  w.bonusText = &b.label(bonus, "bonusText", "+ 0", 80, {60, 0, 0}, look::kInk, false);
  w.bonusText->setSize({420, 110});
  w.totalCoinsText = &coinLine(b, card, "WelcomeBackCoins", {0, -110, 0}, look::kBodySize);
  primary(b, card, "WelcomeBackCollect", "COLLECT", {0, -top + 150, 0}, [d] { d->CloseWindow(); });
  return w;
}

MoneyboxWindow& buildMoneyboxWindow(ScreenBuilder& b, Element& windows) {
  Element& holder = b.node(windows, "MoneyboxWindow", b.full());
  // Here the controller is on a holder of its own, as with the gift windows, and switches the
  // card's window through `window`.
  auto& w = holder.addComponent<MoneyboxWindow>();
  MoneyboxWindow* d = &w;
  Element& card = b.cardWindow(holder, "MoneyboxCardWindow", 1000);
  w.window = card.parent();
  const float top = card.size().y / 2;
  title(b, card, "MoneyboxTitle", "MONEY BOX", top - 110);
  // These words repeat the rule in moneyboxBonus and must change with it: 95 s of play give 9
  // coins, and from a full day on it stays at 8640.
  line(b, card, "MoneyboxLine", "One coin for every 10 seconds of play", top - 210);
  w.timeText = &b.label(card, "timeText", "", look::kLabel, {0, 130, 0}, look::kBody, false);
  w.timeText->setSize({600, 90});
  Element& bonus = b.node(card, "MoneyboxBonus", {600, 130}, {0, 0, 0});
  b.image(bonus, "MoneyboxCoin", "coin", {110, 110}, {-200, 0, 0});
  w.bonusText = &b.label(bonus, "MoneyboxBonusText", "0", 80, {60, 0, 0}, look::kInk, false);
  w.bonusText->setSize({420, 110});
  w.totalCoinsText = &coinLine(b, card, "MoneyboxCoins", {0, -130, 0}, look::kBodySize);
  w.salutPrefab = &ui::particles(card, "MoneyboxSalut", {400, 400}, ParticleStyle::Confetti, look::kGold, 1, 40);
  // The effect built here is a pattern and stays hidden.
  w.salutPrefab->setActive(false);
  primary(b, card, "MoneyboxWithdraw", "WITHDRAW", {0, -top + 150, 0}, [d] { d->WithdrawnCoins(); });
  // The returned cross is not kept: it shows and hides with the window.
  crossButton(b, card, "MoneyboxCross", [d] { d->CloseWindow(); });
  return w;
}

// This window has no controller: its text and its element go to the gift button's handler, which
// also closes it.
void buildCountdownWindow(ScreenBuilder& b, Element& windows, DailyRewardButtonHandler& h) {
  Element& card = b.cardWindow(windows, "allRewardsReceivedWindow", 760);
  DailyRewardButtonHandler* d = &h;
  const float top = card.size().y / 2;
  title(b, card, "NextGiftTitle", "NEXT GIFT IN", top - 110);
  // Eight characters is the most this has to hold: countdownText stops at 99:59:59 and gives
  // 00:00:00 once the time has passed.
  h.allRewardsReceivedTimerText = &b.label(card, "allRewardsReceivedTimerText", "00:00:00", look::kTitle, {0, 60, 0},
                                           look::kInk, false);
  h.allRewardsReceivedTimerText->setSize({700, 130});
  line(b, card, "NextGiftLine", "A new gift waits every day at noon", -70);
  primary(b, card, "NextGiftClose", "OK", {0, -top + 150, 0}, [d] { d->CloseAllRewards(); });
  h.allRewardsReceivedWindow = card.parent();
}

}  // namespace

DailyGiftWindows addDailyGifts(Element& menuCanvas, Element& windows, const DailyGiftHooks& hooks) {
  // The canvas must already belong to an engine, because the pointer is followed without a check.
  ScreenBuilder b(*menuCanvas.engine());
  DailyGiftWindows out;

  // The handler sits apart from the button, so hiding the button never stops its set-up.
  Element& handlerNode = b.node(windows, "DailyRewardButtonHandler", {0, 0});
  // Comes before the button and the gift windows, since both take this pointer while they are
  // built.
  auto& h = handlerNode.addComponent<DailyRewardButtonHandler>();
  DailyRewardButtonHandler* hp = &h;
  out.button = hp;

  // roundButton returns the inner button, so the pulse and the badge below go on the button and
  // not on its shadow.
  Element& gift = roundButton(b, menuCanvas, "DailyRewardButton", "gift", look::kAccent, hooks.giftAt,
                              [hp] { hp->OnPressButton(); });
  gift.animator.emplace();
  gift.animator->states.push_back({DailyRewardButtonHandler::kPulseState, Tween::Pulse, 1.1f, true});
  // A child of the button, at its upper right, so it pulses along with it. It stays hidden at
  // first; giftSetup asks for it while at least one gift waits.
  Element& badge = b.panel(gift, "newRewardsLabel", {64, 64}, {58, 58, 0}, look::kCompass, 32);
  b.label(badge, "newRewardsCount", "1", look::kSmall, {}, look::kWhite, false).setSize({60, 50});
  badge.setActive(false);
  // The holder, not the button, so that the shadow is hidden as well.
  h.button = gift.parent();
  h.newRewardsLabel = &badge;
  h.styleToggle = hooks.styleToggle;
  h.button->setActive(false);  // shown by the first set-up

  // The window comes before its menu button, whose click handler needs the pointer.
  out.moneybox = &buildMoneyboxWindow(b, windows);
  MoneyboxWindow* mb = out.moneybox;
  roundButton(b, menuCanvas, "MoneyboxButton", "coin", look::kSecondary, hooks.moneyboxAt, [mb] { mb->OpenWindow(); });

  // Both gift windows get the handler to set the button up again when they close, and the handler
  // gets both windows in return.
  out.deck = &buildDeckWindow(b, windows, hp, hooks);
  out.chests = &buildChestsWindow(b, windows, hp, hooks);
  h.dailyColodaWindowHandler = out.deck;
  h.dailyWindowHandler = out.chests;
  buildCountdownWindow(b, windows, h);
  out.daysInRow = &buildDaysInRowWindow(b, windows);
  out.welcomeBack = &buildWelcomeBackWindow(b, windows);
  // A payment in one coin window also shows in the totals of the others open over the menu.
  Engine* engine = menuCanvas.engine();
  // Gathered after the three windows exist. The function below keeps its own copy, as this vector
  // ends with addDailyGifts.
  std::vector<Element*> totals{out.daysInRow->totalCoinsText, out.welcomeBack->totalCoinsText, out.moneybox->totalCoinsText};
  // refreshCoins is copied too, so the function does not depend on `hooks` living on.
  std::function<void()> coinsChanged = [engine, totals, refresh = hooks.refreshCoins] {
    if (refresh) refresh();
    // The total is read from the store at the moment of the call, so a window must store its
    // payment first, as addCoins does, or the old number is shown.
    const std::string coins = std::to_string(Prefs(engine->store()).getInt(keys::coinsCount, 0));
    for (Element* t : totals)
      if (t) t->setText(coins);
  };
  // All three windows share one function: whichever pays, the menu and all three totals follow.
  out.daysInRow->refreshMenuCoins = out.welcomeBack->refreshMenuCoins = out.moneybox->refreshMenuCoins = coinsChanged;
  // After the windows, so that they exist when a new day opens them.
  auto& visit = b.node(windows, "DailyVisitHandler", {0, 0}).addComponent<DailyVisitHandler>();
  // The visit handler gets its windows only after it has been added, so it must not need them
  // while it is being constructed.
  visit.daysInRowWindow = out.daysInRow;
  visit.welcomeBackWindow = out.welcomeBack;
  return out;
}

}  // namespace qm

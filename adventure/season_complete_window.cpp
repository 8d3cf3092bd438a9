// The season completed window: the title over confetti, the bonus, the counters, the next season's
// requirement in its coloured strip, and the buttons.
#include "adventure/season_complete_window.h"

#include "adventure/adventure_layout.h"
#include "adventure/season_complete_handler.h"
#include "platform/engine.h"

namespace qm {

using namespace adventure_ui;

namespace {

// A line of the next-season strip: a caption, a value and a season title, each its own text.
Element& nextSeasonLine(const Layout& L, Element& strip, const std::string& name, const std::string& caption,
                        const std::string& valueName, const std::string& numberName, float width) {
  // The caption takes the upper half, the value and the title share the lower one. An empty
  // valueName or numberName leaves that text out.
  Element& line = L.node(strip, name, {width, 150});
  L.label(line, name + "Caption", caption, 40, {0, 40, 0}, kWhite, false).setSize({width - 40, 60});
  if (!valueName.empty()) L.label(line, valueName, "", 48, {-150, -30, 0}, kWhite, false).setSize({240, 70});
  // Without a value the title sits in the middle. With one it moves to 130: taken as centred
  // boxes, the value (240 wide at -150) ends at -30, just where the title (320 wide) begins.
  if (!numberName.empty())
    L.label(line, numberName, "", 48, {valueName.empty() ? 0.f : 130.f, -30, 0}, kWhite, false).setSize({320, 70});
  // Hidden until SetFields shows the line that applies.
  line.setActive(false);
  return line;
}

}  // namespace

Element& buildSeasonCompleteWindow(Element& canvas) {
  Layout L(*canvas.engine());
  // The card takes 90% of the canvas width: a halfW of 540 gives 972. Vertical places are counted
  // from top, which is 780 for this height, with 0 at the card's middle.
  const float cardW = 2 * L.halfW * 0.9f, cardH = 1560, top = cardH / 2;
  // Built apart and attached whole, so the handler wakes with its parts in place.
  auto owned = std::make_unique<Element>("SeasonCompleteWindow", canvas.engine());
  // Stays valid after the move at the end: moving the unique_ptr hands over ownership and leaves
  // the element where it is.
  Element& window = *owned;
  window.setSize(L.full());
  ui::dim(window, "SeasonCompleteDim", L.full(), 0.6f);
  // Behind the card, so it never falls over the window's text.
  ui::particles(window, "SeasonCompleteConfetti", L.full(), ParticleStyle::Confetti, kGold, 2, 80);
  L.panel(window, "SeasonCompleteShadow", {cardW, cardH}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = L.panel(window, "SeasonCompleteCard", {cardW, cardH}, {}, kCard, 48);
  // Added before the labels exist, which works because the window is not attached yet. The buttons
  // below capture h as a plain pointer; they sit in the window that carries the handler.
  auto& handler = window.addComponent<SeasonCompleteHandler>();
  SeasonCompleteHandler* h = &handler;

  // The names of the texts are what SeasonCompleteHandler::awake searches for. The captions
  // "SEASON 1", "+500" and "0/27" are placeholders that SetFields overwrites.
  L.label(card, "SeasonCompleteTitleText", "SEASON 1\nCOMPLETED!", 88, {0, top - 190, 0}, kAccent, false)
      .setSize({cardW - 96, 260});
  Element& bonus = L.panel(card, "SeasonBonusPill", {420, 130}, {0, top - 420, 0}, Color::hex("#FFF3C4"), 65);
  L.image(bonus, "SeasonBonusCoin", "coin", {80, 80}, {-120, 0, 0});
  L.label(bonus, "seasonBonusText", "+500", 64, {50, 0, 0}, look::kGoldShade, false).setSize({240, 90});

  // Works out to 180, and the rows below hang from it: the stars caption at 70, the season's stars
  // at -10 and the strip at -200. Moving this line moves them all.
  const float countersY = top - 600;
  L.image(card, "starCounterIcon", "star_active", {72, 72}, {-330, countersY, 0});
  L.label(card, "starCounter", "0", 56, {-190, countersY, 0}, kInk, false).setSize({200, 80});
  L.image(card, "coinsCounterIcon", "coin", {72, 72}, {70, countersY, 0});
  L.label(card, "coinsCounter", "0", 56, {230, countersY, 0}, kInk, false).setSize({240, 80});
  L.label(card, "seasonStarsCaption", "STARS THIS SEASON", 32, {0, countersY - 110, 0}, look::kBody, false, false)
      .setSize({cardW - 96, 50});
  L.label(card, "seasonStarsLabel", "0/27", 72, {0, countersY - 190, 0}, kInk, false).setSize({400, 100});

  const float stripW = cardW - 96;
  // All four next-season texts lie on top of each other in this strip, so the handler must show
  // one at a time; it also recolours the strip.
  Element& strip = L.panel(card, "nextSeasonLabel", {stripW, 190}, {0, countersY - 380, 0}, kLocked, 40);
  L.label(strip, "SeasonsFinishedLabel", "EVERY SEASON FINISHED!", 48, {}, kWhite, false)
      .setSize({stripW - 40, 80});
  nextSeasonLine(L, strip, "NextSeasonUnlockedLabel", "UP NEXT", "", "NextSeasonUnlockedNumberText", stripW);
  nextSeasonLine(L, strip, "NotEnoughStarsNextSeasonLabel", "MORE STARS NEEDED FOR",
                 "NotEnoughStarsNextSeasonStarsCost", "NotEnoughStarsNextSeasonNumberText", stripW);
  nextSeasonLine(L, strip, "EnoughStarsNextSeasonLabel", "YOU HAVE THE STARS FOR",
                 "EnoughStarsNextSeasonStarsCost", "EnoughStarsNextSeasonNumberText", stripW);

  // These come to -480 and -660. With heights of 150 and 120 the rows are 45 apart, and the lower
  // one ends 60 above the card's edge.
  const float primaryY = -top + 300, secondaryY = -top + 120;
  // Shares its place with GoToSeasonsButton; the handler shows one of the two.
  L.button(card, "PlayNextSeasonButton", "button", {600, 150}, {0, primaryY, 0}, [h] { h->OnPressPlayNextSeason(); },
           "NEXT SEASON");
  L.button(card, "GoToSeasonsButton", "button", {600, 150}, {0, primaryY, 0}, [h] { h->OnPressGoToSeasons(); },
           "ALL SEASONS");
  L.button(card, "SeasonReplayButton", "button_secondary", {400, 120}, {-220, secondaryY, 0},
           [h] { h->onReplayPress(); }, "REPLAY");
  L.button(card, "SeasonMenuButton", "button_secondary", {400, 120}, {220, secondaryY, 0}, [h] { h->onMenuPress(); },
           "LEVELS");
  // One full canvas height below the middle: a halfH of 960 gives -1920.
  window.setLocalPosition({0, -2 * L.halfH, 0});
  window.setActive(false);
  // Attached only now, with all parts and buttons in place; from here the canvas owns the window.
  return canvas.adopt(std::move(owned));
}

}  // namespace qm

// StarTrackItem: the four faces share one card; only the prize's face is shown.
#include "startrack/star_track_item.h"

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "board/board_math.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Looks names up below this item's own element, so each clone finds its own parts. The names must
// match those given in buildItemTemplate.
void StarTrackItem::awake() {
  findElements({{&coinsPanel, "coinsPanel"}, {&trailPanel, "trailPanel"}, {&shapePanel, "shapePanel"},
                {&zenPanel, "zenPanel"}, {&Background_, "Background_"}, {&shapeImage, "shapeImage"},
                {&coinsText, "coinsText"}, {&trailNameText, "trailNameText"}, {&starsNeededText, "starsNeededText"}},
               &element());
}

// Keeps the prize for a later GivePrize, then dresses the card. The title picks the face: one that
// matches none of the four hides all panels and leaves the background colour alone.
void StarTrackItem::SetupPrize(const std::string& title, int stars, const MaskModelPtr& mask,
                               const std::string& trailTitle, int coins) {
  prizeTitle = title;
  starsNeeded = stars;
  coinsCount = coins;
  struct Face {
    const char* title;
    Element* panel;
    Color background;
  };
  const Face faces[] = {{"coins", coinsPanel, Color::rgb255(255, 255, 255, 255)},
                        {"trail", trailPanel, Color::rgb255(255, 131, 234, 255)},
                        {"shape", shapePanel, Color::rgb255(196, 255, 85, 255)},
                        {"zen", zenPanel, Color::rgb255(87, 196, 95, 255)}};
  for (const Face& f : faces) {
    if (f.panel) f.panel->setActive(title == f.title);
    if (title == f.title && Background_) Background_->setColor(f.background);
  }
  // Only the chosen face is filled in; the hidden ones keep the template's text.
  if (title == "coins" && coinsText) coinsText->setText(FormatTotalScore(coins));
  if (title == "trail" && trailNameText) trailNameText->setText(trailTitle);
  if (title == "shape" && shapeImage) shapeImage->setSprite(mask ? mask->poster : nullptr);
  if (starsNeededText) starsNeededText->setText(std::to_string(stars));
}

// Adds to the stored totals, so each call grants again and the caller must call it once per
// reached item. With 500 coins stored, a 3000 coin prize leaves 3500.
void StarTrackItem::GivePrize() {
  Prefs prefs(engine().store());
  if (prizeTitle == "coins") {
    prefs.setInt(keys::coinsCount, prefs.getInt(keys::coinsCount, 0) + coinsCount);
  } else if (prizeTitle == "trail") {
    prefs.setInt(keys::unlockedTrailsNumber, prefs.getInt(keys::unlockedTrailsNumber, 0) + 1);
  } else if (prizeTitle == "shape") {
    // Shapes are unlocked as a running count, not by the item's own shape number.
    prefs.setInt(keys::unlockedMasksNumber, prefs.getInt(keys::unlockedMasksNumber, 0) + 1);
  } else {
    return;  // zen: a marker on the track
  }
  // The new total is already set in the store when save fails, so it still counts until the run
  // ends.
  if (!prefs.save()) logLine("star track: the " + prizeTitle + " prize of " + std::to_string(starsNeeded) +
                             " stars holds for this run only");
}

Json StarTrackItem::inspect() const {
  return Json{{"prizeTitle", prizeTitle}, {"starsNeeded", starsNeeded}, {"coinsCount", coinsCount},
              {"hasShape", shapeImage && shapeImage->sprite() != nullptr}};
}

}  // namespace qm

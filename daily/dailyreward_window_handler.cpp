// DailyrewardWindowHandler: the cells, the marker and the one payment per day reached.
#include "daily/dailyreward_window_handler.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_kit.h"
#include "pro/pro_ui.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Shows the days-in-a-row prizes as fourteen cells and pays the day reached. onEnable reads the
// stored count, brings cells, marker and coin total up to date, and starts paySequence if that day
// is still unpaid. The sequence pays after a short delay and then recolours the cell. Both share
// the stored last paid day, which keeps repeated openings from paying a day again.
const Color kReached{1, 1, 1, 1};
const Color kAhead{200 / 255.f, 200 / 255.f, 200 / 255.f, 1};

// The texts take the day's colour; the tile of a day reached turns blue so it reads at a glance.
void colourCell(Element& cell, Color c, bool reached) {
  if (Element* back = cell.child(0)) back->setColor(reached ? look::kSecondary : look::kInk);
  for (size_t i : {size_t{1}, size_t{2}})
    if (Element* t = cell.child(i); t && t->text) {
      t->text->color = c;
      t->touchContent();
    }
}
}  // namespace

void DailyrewardWindowHandler::onEnable() {
  if (!prizesContent || !DailyPrizePrefab) return;
  Prefs prefs(engine().store());
  // The clamp keeps d - 1 a valid index into the fourteen cells: a stored 0 becomes day 1 and a
  // stored 20 becomes day 14.
  const int d = std::clamp(prefs.getInt(keys::daysInRow, 1), 1, 14);
  // A count below the last paid day means the row has started over. With day 5 paid and d now 1,
  // the mark returns to 0, so day 1 can be paid again.
  if (d < prefs.getInt(keys::lastReceivedDaysInRow, 0)) prefs.setInt(keys::lastReceivedDaysInRow, 0);
  const bool today = prefs.getBool(keys::dailyReceivedToday);

  // The cells are made at the first opening and refreshed at every later one.
  const Vec2 cell = DailyPrizePrefab->size();
  if (cells_.empty()) {
    const float gap = 16;
    const int columns = 5;
    const float rowW = columns * cell.x + (columns - 1) * gap;
    for (int i = 1; i <= 14; ++i) {
      Element& c = prizesContent->adopt(DailyPrizePrefab->clone("DailyPrize" + std::to_string(i)));
      // Five to a row: day 6 gives column 0, row 1, and day 14 gives column 3, row 2.
      int col = (i - 1) % columns, row = (i - 1) / columns;
      // Columns are centred on the content and rows run down from its top edge. For a cell 100
      // wide, rowW is 564 and the column centres run from -232 to 232.
      c.setLocalPosition({-rowW / 2 + cell.x / 2 + col * (cell.x + gap),
                          prizesContent->size().y / 2 - cell.y / 2 - row * (cell.y + gap), 0});
      c.setActive(true);
      cells_.push_back(&c);
    }
  }
  std::vector<Element*>& cells = cells_;
  for (int i = 1; i <= 14; ++i) {
    Element& c = *cells[static_cast<size_t>(i - 1)];
    if (c.child(2)) c.child(2)->setText("DAY " + std::to_string(i));
    if (c.child(1)) c.child(1)->setText(std::to_string(daysInRowPrize(i)));
    // The current day counts as reached only after its payment. With d = 3 and nothing received
    // today, days 1 and 2 are blue, and day 3 waits for paySequence to colour it.
    const bool reached = i < d || (i == d && today);
    colourCell(c, reached ? kReached : kAhead, reached);
  }
  if (YouAreHereLabel) {
    // Over the day reached, in the card's own units.
    Vec3 at = prizesContent->localPosition() + cells[static_cast<size_t>(d - 1)]->localPosition();
    YouAreHereLabel->setLocalPosition({at.x, at.y + cell.y / 2 + 4, at.z});
    YouAreHereLabel->setAsLastSibling();
  }
  if (totalCoinsText) totalCoinsText->setText(std::to_string(prefs.getInt(keys::coinsCount, 0)));
  prefs.save();
  if (prefs.getInt(keys::lastReceivedDaysInRow, 0) < d) startSequence(paySequence(d));
}

Sequence DailyrewardWindowHandler::paySequence(int d) {
  Element* cell = cells_[static_cast<size_t>(d - 1)];
  co_await wait(kPayDelaySec);
  Prefs prefs(engine().store());
  // Read again: a second opening while this one waited must not pay twice.
  if (prefs.getInt(keys::lastReceivedDaysInRow, 0) >= d) co_return;
  // The day is marked before the coins are added, so another sequence waiting for the same day
  // stops at the check above.
  prefs.setInt(keys::lastReceivedDaysInRow, d);
  prefs.setBool(keys::dailyReceivedToday, true);
  int total = addCoins(prefs, daysInRowPrize(d));
  ++paid_;
  setText(totalCoinsText, std::to_string(total));
  if (refreshMenuCoins) refreshMenuCoins();
  if (cell) {
    if (confettiPrefab) {
      Element& confetti = cell->adopt(confettiPrefab->clone("DayConfetti"));
      confetti.setLocalPosition({});
      confetti.setActive(true);
      confetti.playParticles();
    }
    colourCell(*cell, kReached, true);
  }
  co_await wait(kConfettiSec);
  // Looked up by name again after the wait, so nothing happens if the confetti is already gone or
  // was never made.
  if (cell)
    if (Element* confetti = cell->findInChildren("DayConfetti")) confetti->destroy();
}

void DailyrewardWindowHandler::OpenWindow() { tapAndShow(engine(), &element(), true); }
void DailyrewardWindowHandler::OnCloseWindow() { tapAndShow(engine(), &element(), false); }

Json DailyrewardWindowHandler::inspect() const { return Json{{"paid", paid_}}; }

}  // namespace qm

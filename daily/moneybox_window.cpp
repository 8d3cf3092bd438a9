// MoneyboxWindow: reads the tracker each frame while open; a withdrawal pays and restarts it.
#include "daily/moneybox_window.h"

#include <string>

#include "board/board_math.h"
#include "board/time_tracker.h"
#include "daily/daily_gift_rules.h"
#include "platform/engine.h"
#include "pro/pro_ui.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Shows the coins earned by play time and pays them out on request. While the window is shown,
// update copies the tracker's time into currentTime and derives currentBonus from it, so both
// texts come from one reading. WithdrawnCoins pays that bonus, restarts the tracker and plays a
// short effect.
TimeTracker* MoneyboxWindow::tracker() const { return engine().findComponent<TimeTracker>(); }

void MoneyboxWindow::update() {
  if (!shown(window)) return;
  auto* t = tracker();
  // Without a tracker the time is 0, which leaves the time text blank.
  currentTime = t ? t->GetCurrentTime() : 0;
  setText(timeText, currentTime > 0 ? elapsedText(currentTime) : "");
  currentBonus = moneyboxBonus(currentTime);
  setText(bonusText, std::to_string(currentBonus));
}

void MoneyboxWindow::OpenWindow() {
  tapFeedback(engine());
  canWithdraw = true;
  setText(totalCoinsText, std::to_string(Prefs(engine().store()).getInt(keys::coinsCount, 0)));
  show(window, true);
  // Fills the texts at once; it has to follow show, because update returns early while the window
  // is hidden.
  update();
}

void MoneyboxWindow::CloseWindow() { tapAndShow(engine(), window, false); }

void MoneyboxWindow::WithdrawnCoins() {
  update();  // pays what the box shows at this moment
  if (auto* t = tracker()) t->ResetCurrentTime();
  Prefs prefs(engine().store());
  // currentBonus still holds the amount read before the reset; refreshing between the two would
  // replace it with the restarted tracker's bonus.
  setText(totalCoinsText, std::to_string(addCoins(prefs, currentBonus)));
  ++withdrawn_;
  if (refreshMenuCoins) refreshMenuCoins();
  startSequence(salut());
  update();
}

Sequence MoneyboxWindow::salut() {
  if (!salutPrefab || !bonusText) co_return;
  Element& effect = bonusText->adopt(salutPrefab->clone("Salut"));
  effect.setLocalPosition({});
  effect.setActive(true);
  effect.playParticles();
  Element* e = &effect;
  co_await wait(kSalutSec);
  e->destroy();
}

Json MoneyboxWindow::inspect() const {
  return Json{{"currentTime", currentTime}, {"currentBonus", currentBonus}, {"withdrawn", withdrawn_}};
}

}  // namespace qm

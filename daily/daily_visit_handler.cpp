// DailyVisitHandler: applies the visit rule to the store and opens what it asks for.
#include "daily/daily_visit_handler.h"

#include "daily/daily_gift_rules.h"
#include "daily/dailyreward_window_handler.h"
#include "daily/welcome_back_window_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void DailyVisitHandler::onEnable() {
  Engine& e = engine();
  Prefs prefs(e.store());
  VisitOutcome out = dailyVisit(prefs.getString(keys::lastVisit, ""), prefs.getInt(keys::daysInRow, 1), e.clock(),
                                e.clock().localNow());
  for (auto& line : out.logLines) logLine(line);
  prefs.setString(keys::lastVisit, out.storeLastVisit);
  if (out.newDay) {
    prefs.setInt(keys::daysInRow, out.daysInRow);
    prefs.setBool(keys::dailyReceivedToday, false);
  }
  prefs.save();
  ++visits_;
  // The welcome back lies over the prize window, so it is read first.
  if (out.newDay && daysInRowWindow) daysInRowWindow->element().setActive(true);
  if (out.welcomeBackBonus > 0 && welcomeBackWindow) {
    welcomeBackWindow->SetBonusValue(out.welcomeBackBonus);
    welcomeBackWindow->element().setActive(true);
  }
}

}  // namespace qm

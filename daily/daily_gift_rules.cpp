// Daily gift rules.
#include "daily/daily_gift_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "content/level_files.h"
#include "platform/files.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

using namespace std::chrono;

namespace {

// A local wall time resolved in the zone the clock has at that moment; where summer time moves
// the offset, the second reading settles it.
LocalTime resolve(const Clock& clock, LocalDateTime f) {
  auto first = fromFields(f);
  if (!first) return LocalTime{TimePoint{}, f.utcOffsetMinutes};  // fields of a valid time always resolve
  int offset = clock.utcOffsetMinutes(first->instant);
  if (offset == f.utcOffsetMinutes) return *first;
  f.utcOffsetMinutes = offset;
  auto second = fromFields(f);
  return second ? LocalTime{second->instant, clock.utcOffsetMinutes(second->instant)} : *first;
}

LocalDateTime shiftDays(LocalDateTime f, int days) {
  year_month_day ymd{sys_days(year_month_day{year{f.year}, month{static_cast<unsigned>(f.month)},
                                            day{static_cast<unsigned>(f.day)}}) +
                     std::chrono::days(days)};
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  return f;
}

}  // namespace

LocalTime addLocalDays(const Clock& clock, const LocalTime& t, int days) {
  return resolve(clock, shiftDays(fieldsOf(t), days));
}

LocalTime noonAfterDays(const Clock& clock, const LocalTime& t, int days) {
  LocalDateTime f = shiftDays(fieldsOf(t), days);
  f.hour = kGiftHour;
  f.minute = f.second = 0;
  return resolve(clock, f);
}

LocalTime nextNoon(const Clock& clock, const LocalTime& now) {
  LocalTime today = noonAfterDays(clock, now, 0);
  // Past noon by as little as a millisecond is late.
  return now.instant > today.instant ? noonAfterDays(clock, now, 1) : today;
}

GiftSetupOutcome giftSetup(const GiftSetupInput& in, const Clock& clock, const LocalTime& now) {
  GiftSetupOutcome out;
  int received = std::clamp(in.rewardsReceived, 0, kMaxDailyGifts);
  int toGet = std::clamp(in.rewardsToGet, 0, kMaxDailyGifts - received);
  if (received != in.rewardsReceived || toGet != in.rewardsToGet) {
    out.logLines.push_back("daily gifts: stored counters " + std::to_string(in.rewardsToGet) + " waiting, " +
                           std::to_string(in.rewardsReceived) + " received are out of range; kept within seven");
    out.countersChanged = true;
  }
  auto restartAt = [&](const LocalTime& next) {
    out.storeNextUpdateTime = formatLocalTime(next);
    out.nextUpdate = next;
  };

  if (in.nextUpdateTime.empty()) {
    // The first set-up: one gift waits at once, the next at the coming noon.
    if (toGet < 1 && received < kMaxDailyGifts) {
      toGet = 1;
      out.countersChanged = true;
    }
    restartAt(nextNoon(clock, now));
  } else if (auto stored = parseLocalTime(in.nextUpdateTime); !stored) {
    out.logLines.push_back("daily gifts: unreadable next gift time \"" + in.nextUpdateTime + "\"; the schedule restarts");
    restartAt(nextNoon(clock, now));
  } else if (LocalTime latest = noonAfterDays(clock, nextNoon(clock, now), 1); stored->instant > latest.instant) {
    // Nothing this schedule stores lies so far ahead: the clock was set back, or the value was
    // written by hand. Waiting a day from the next noon gives nothing that waiting would not.
    out.logLines.push_back("daily gifts: next gift time " + in.nextUpdateTime +
                           " lies beyond the schedule; it restarts from " + formatLocalTime(latest));
    restartAt(latest);
  } else if (stored->instant > now.instant) {
    out.logLines.push_back("today not passed yet");
    out.nextUpdate = *stored;
  } else {
    LocalTime next = noonAfterDays(clock, now, 1);
    if (toGet + received < kMaxDailyGifts) {
      ++toGet;
      out.countersChanged = true;
    }
    // The schedule moves on whether or not reminders were asked for, so a past time never hands
    // out a gift at every set-up.
    if (!in.justSetUp) out.storeNextUpdateTime = formatLocalTime(next);
    out.nextUpdate = next;
    if (in.isPushRequested && received < kDailyReminders) out.remindersFrom = next;
  }

  out.rewardsToGet = toGet;
  out.rewardsReceived = received;
  out.showBadge = toGet > 0;
  out.hideButton = toGet <= 0 && received >= kMaxDailyGifts;
  return out;
}

std::vector<LocalTime> reminderTimes(const Clock& clock, const LocalTime& base) {
  std::vector<LocalTime> times;
  for (int x = 0; x < kDailyReminders; ++x) {
    LocalTime day = addLocalDays(clock, base, x);
    times.push_back(clock.localAt(day.instant + seconds(30)));
  }
  return times;
}

std::string countdownText(double s) {
  long long total = std::isfinite(s) && s > 0 ? static_cast<long long>(s) : 0;
  total = std::min(total, 99LL * 3600 + 59 * 60 + 59);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

int moneyboxBonus(double s) {
  constexpr double kDay = 86400;
  if (!std::isfinite(s) || s <= 0) return 0;
  return static_cast<int>(std::floor(std::min(s, kDay) / 10));
}

int daysInRowPrize(int d) {
  if (d < 1) return 0;
  return kDaysInRowPrizes[std::min(d, 14) - 1];
}

VisitOutcome dailyVisit(const std::string& lastVisit, int daysInRow, const Clock& clock, const LocalTime& now) {
  VisitOutcome out;
  out.storeLastVisit = formatLocalTime(now);
  out.daysInRow = std::clamp(daysInRow, 1, 14);
  if (lastVisit.empty()) return out;
  auto last = parseLocalTime(lastVisit);
  if (!last) {
    out.logLines.push_back("daily visit: unreadable last visit \"" + lastVisit + "\"; counted as today");
    return out;
  }
  if (last->instant > now.instant) {
    out.logLines.push_back("daily visit: last visit " + lastVisit + " lies in the future; counted as today");
    return out;
  }
  // Calendar days between the two, both read in today's zone.
  auto dayOf = [&](const LocalTime& t) {
    LocalDateTime f = fieldsOf(clock.localAt(t.instant));
    return sys_days(year_month_day{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}});
  };
  long gap = (dayOf(now) - dayOf(*last)).count();
  if (gap <= 0) return out;
  out.newDay = true;
  out.daysInRow = gap == 1 ? std::min(out.daysInRow + 1, 14) : 1;
  if (gap >= kWelcomeBackDays) out.welcomeBackBonus = kWelcomeBackBonus;
  return out;
}

int addCoins(Prefs& prefs, int amount) {
  long long total = static_cast<long long>(prefs.getInt(keys::coinsCount, 0)) + std::max(amount, 0);
  int clamped = static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
  prefs.setInt(keys::coinsCount, clamped);
  prefs.save();
  return clamped;
}

std::optional<GrantedGift> grantGift(Prefs& prefs, const AppDataFolder& appData) {
  int toGet = prefs.getInt(keys::rewardsToGet, 0);
  int received = prefs.getInt(keys::rewardsReceived, 0);
  if (toGet <= 0 || received >= kMaxDailyGifts) {
    logLine("daily gift: none waits (" + std::to_string(toGet) + " waiting, " + std::to_string(received) + " received)");
    return std::nullopt;
  }
  // The pro list names lootbox levels by their place among the gift levels, so the picture given
  // is the one the list will show.
  std::vector<int> positions = prefs.getIntArray(keys::unlockedHardcoreIndexes);
  std::vector<int> order = prefs.getIntArray(keys::myLootboxOrderArray);
  size_t k = positions.size();
  if (k >= order.size() || order[k] < 1) {
    logLine("daily gift: the lootbox order has no picture for gift " + std::to_string(k + 1));
    return std::nullopt;
  }
  GrantedGift g;
  g.lootboxNumber = order[k];
  g.thumbnail = lootboxFileName(g.lootboxNumber, true);
  if (!appData.exists(g.thumbnail)) {
    logLine("daily gift: " + g.thumbnail + " is not downloaded yet");
    return std::nullopt;
  }
  prefs.setInt(keys::rewardsToGet, toGet - 1);
  prefs.setInt(keys::rewardsReceived, received + 1);
  prefs.setInt(keys::newUnlockedHardcors, prefs.getInt(keys::newUnlockedHardcors, 0) + 1);
  g.proLevel = prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0) + 1;
  prefs.setInt(keys::unlockedHardcoreLevelsNumber, g.proLevel);
  positions.push_back(g.proLevel);
  prefs.setIntArray(keys::unlockedHardcoreIndexes, positions);
  prefs.setInt(keys::lootboxImageIndexInHardcore(g.lootboxNumber), g.proLevel);
  prefs.save();
  return g;
}

}  // namespace qm

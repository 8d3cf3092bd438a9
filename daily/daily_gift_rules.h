// The daily gift schedule as plain rules over stored values and a local time, and the grant of one
// gift; the button and the windows apply them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace qm {

class Prefs;
class AppDataFolder;

inline constexpr int kMaxDailyGifts = 7;
inline constexpr int kDailyReminders = 6;
inline constexpr int kGiftHour = 12;

// The same local time of day `days` later, read in the zone the clock has then.
LocalTime addLocalDays(const Clock& clock, const LocalTime& t, int days);
// 12:00 on the day of `t` plus `days`.
LocalTime noonAfterDays(const Clock& clock, const LocalTime& t, int days);
// Today's noon while it is not past, otherwise tomorrow's: when the next gift falls due.
LocalTime nextNoon(const Clock& clock, const LocalTime& now);

struct GiftSetupInput {
  int rewardsToGet = 0, rewardsReceived = 0;
  std::string nextUpdateTime;
  bool isPushRequested = false;
  bool justSetUp = false;  // the first schedule has just stored the next time
};

struct GiftSetupOutcome {
  int rewardsToGet = 0, rewardsReceived = 0;
  bool countersChanged = false;
  std::optional<std::string> storeNextUpdateTime;
  std::optional<LocalTime> nextUpdate;  // what the countdown counts to
  std::optional<LocalTime> remindersFrom;  // replace the reminders, starting from this due time
  std::vector<std::string> logLines;
  bool showBadge = false, hideButton = false;
};

// One pass of the button's set-up at `now`. At most seven gifts in all, at most one more per pass,
// and a stored time that does not parse or lies beyond what the schedule can store restarts the
// schedule without a gift.
GiftSetupOutcome giftSetup(const GiftSetupInput& in, const Clock& clock, const LocalTime& now);

// The six delivery times: half a minute after each of the next six due times from `base`.
std::vector<LocalTime> reminderTimes(const Clock& clock, const LocalTime& base);

// Whole hours, minutes and seconds, two digits each; "00:00:00" once the time has passed.
std::string countdownText(double seconds);

// One coin per ten seconds of tracked play, up to a day's worth.
int moneyboxBonus(double seconds);

inline constexpr int kDaysInRowPrizes[14] = {1000, 1500, 2000, 2500, 3000, 3500, 4000,
                                            4500, 5000, 5500, 6000, 6500, 7000, 7500};
// The prize of day d (1 … 14); the last one for later days, none before day 1.
int daysInRowPrize(int day);

// Adds to "coinsCount" (stored), never past the largest count; returns the new total.
int addCoins(Prefs& prefs, int amount);

// The menu's visit rule. "lastVisit" holds the last opening's local time. On the next local day
// the days-in-a-row count grows by one (up to 14); after a day or more missed it starts again at
// one, and after three days or more away a welcome-back bonus waits. A last visit that does not
// parse or lies in the future counts as today: nothing is given, the visit is stored anew.
inline constexpr int kWelcomeBackDays = 3;
inline constexpr int kWelcomeBackBonus = 1000;
struct VisitOutcome {
  std::string storeLastVisit;
  bool newDay = false;
  int daysInRow = 1;
  int welcomeBackBonus = 0;
  std::vector<std::string> logLines;
};
VisitOutcome dailyVisit(const std::string& lastVisit, int daysInRow, const Clock& clock, const LocalTime& now);

struct GrantedGift {
  int lootboxNumber = 0;
  int proLevel = 0;
  std::string thumbnail;  // app data file name
};
// Turns the next lootbox picture of the stored order into the next pro level and moves one gift
// from waiting to received; nullopt (with a log line, nothing stored) when no gift waits, the order
// names no picture for it or its thumbnail is not downloaded.
std::optional<GrantedGift> grantGift(Prefs& prefs, const AppDataFolder& appData);

}  // namespace qm

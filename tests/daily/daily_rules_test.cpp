// The gift schedule at its edges, in a fixed zone, and the grant of one gift over a real store.
#include <gtest/gtest.h>

#include <filesystem>

#include "daily/daily_gift_rules.h"
#include "platform/files.h"
#include "platform/store/store.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {
namespace {

// Tests the rules for daily gifts, visits and reminders with times given as text, each with its
// own zone offset, so results do not depend on the machine's clock or zone. This helper turns such
// text into a time and throws on a typo, and Zone sets a manual clock to it. The schedule
// functions take stored values and the current time and return what should be stored, so most
// tests are tables of input and expected outcome. The grant tests at the end run against a real
// store in a temporary folder, because a gift changes several stored values together.
LocalTime at(const std::string& text) {
  auto t = parseLocalTime(text);
  if (!t) throw std::runtime_error("bad time in test: " + text);
  return *t;
}

// Holds the clock that the rules are given, set to one moment. The clock stands still until a test
// calls set or advance.
struct Zone {
  ManualClock clock;
  explicit Zone(const std::string& now) { clock.set(at(now)); }
  LocalTime now() const { return clock.localNow(); }
};

TEST(LocalTimeText, ReadsOnlyTheExactFormAndWritesItBack) {
  for (const char* good : {"2026-05-02T11:59:00+03:00", "1999-12-31T23:59:59-05:30", "2024-02-29T00:00:00+00:00"})
    EXPECT_EQ(formatLocalTime(at(good)), good);
  // Noon at +03:00 is 09:00 UTC, so both texts name one instant although their local hours differ.
  EXPECT_EQ(at("2026-05-02T12:00:00+03:00").instant, at("2026-05-02T09:00:00+00:00").instant);
  // Near misses: a day that February lacks, hour 24, an offset beyond the range, an offset without
  // its colon, Z for UTC, a trailing space and a full-width digit. Being strict here means a
  // damaged stored time is noticed, not half read.
  for (const char* bad : {"", "2026-05-02 12:00:00+03:00", "2026-02-30T12:00:00+03:00", "2026-05-02T24:00:00+03:00",
                          "2026-05-02T12:00:00+15:00", "2026-05-02T12:00:00+0300", "2026-05-02T12:00:00Z",
                          "2026-05-02T12:00:00+03:00 ", "２026-05-02T12:00:00+03:00", "garbage"})
    EXPECT_FALSE(parseLocalTime(bad)) << bad;
}

TEST(GiftSchedule, NextNoonAtTheEdgesOfTheFirstSchedule) {
  struct Case {
    const char* now;
    const char* next;
  };
  // Exactly noon counts as the next noon; a minute later it is tomorrow's. The other rows cross
  // the end of a year, reach the leap day of 2028 and keep an offset of 5:45.
  for (const Case& c : {Case{"2026-05-02T11:59:00+03:00", "2026-05-02T12:00:00+03:00"},
                        Case{"2026-05-02T12:01:00+03:00", "2026-05-03T12:00:00+03:00"},
                        Case{"2026-05-02T12:00:00+03:00", "2026-05-02T12:00:00+03:00"},
                        Case{"2026-12-31T23:00:00-08:00", "2027-01-01T12:00:00-08:00"},
                        Case{"2028-02-28T13:00:00+05:45", "2028-02-29T12:00:00+05:45"}}) {
    Zone z(c.now);
    EXPECT_EQ(formatLocalTime(nextNoon(z.clock, z.now())), c.next) << c.now;
  }
  // A millisecond past noon is late.
  Zone z("2026-05-02T12:00:00+03:00");
  // The clock advances in seconds, so 0.001 is one millisecond.
  z.clock.advance(0.001);
  EXPECT_EQ(formatLocalTime(nextNoon(z.clock, z.now())), "2026-05-03T12:00:00+03:00");
}

// Each row gives the stored counters, the stored next time and whether reminders are wanted, then
// the expected outcome. An empty expected time means that nothing is to be written and the old
// value stays valid.
TEST(GiftSchedule, SetUpPassesOverStoredValues) {
  struct Case {
    const char* what;
    GiftSetupInput in;
    const char* now;
    int toGet, received;
    const char* stored;  // what is stored as the next time; "" for nothing
    bool reminders;
    bool badge, hidden;
  };
  const char* now = "2026-05-02T13:00:00+03:00";
  // A long absence earns one gift, not one per missed noon: two days away with 0 waiting and 2
  // received gives 1 waiting. Waiting and received together stop at seven, so 1 + 6 gains nothing.
  // 10:30 UTC is 13:30 at +03:00, still half an hour ahead. A time a week ahead is pulled back to
  // the noon after the next one, and an unreadable time gives no gift but is replaced.
  const Case cases[] = {
      {"first launch", {0, 0, "", false}, now, 1, 0, "2026-05-03T12:00:00+03:00", false, true, false},
      {"first launch before noon", {0, 0, "", false}, "2026-05-02T09:00:00+03:00", 1, 0, "2026-05-02T12:00:00+03:00",
       false, true, false},
      {"a minute ahead", {0, 1, "2026-05-02T13:01:00+03:00", true}, now, 0, 1, "", false, false, false},
      {"a minute behind", {0, 1, "2026-05-02T12:59:00+03:00", true}, now, 1, 1, "2026-05-03T12:00:00+03:00", true,
       true, false},
      {"two days away add one", {0, 2, "2026-04-30T12:00:00+03:00", true}, now, 1, 2, "2026-05-03T12:00:00+03:00",
       true, true, false},
      {"1 + 6 is all seven", {1, 6, "2026-05-01T12:00:00+03:00", true}, now, 1, 6, "2026-05-03T12:00:00+03:00", false,
       true, false},
      {"six received: a gift, no reminders", {0, 6, "2026-05-01T12:00:00+03:00", true}, now, 1, 6,
       "2026-05-03T12:00:00+03:00", false, true, false},
      {"reminders only once asked for", {0, 1, "2026-05-01T12:00:00+03:00", false}, now, 1, 1,
       "2026-05-03T12:00:00+03:00", false, true, false},
      {"all seven taken", {0, 7, "2026-05-01T12:00:00+03:00", true}, now, 0, 7, "2026-05-03T12:00:00+03:00", false,
       false, true},
      {"the same moment in another zone", {0, 1, "2026-05-02T10:30:00+00:00", true}, now, 0, 1, "", false, false,
       false},
      {"unreadable", {0, 1, "Sat May  2 12:00:00 2026", true}, now, 0, 1, "2026-05-03T12:00:00+03:00", false, false,
       false},
      {"clock set back: far ahead", {0, 1, "2026-05-09T12:00:00+03:00", true}, now, 0, 1, "2026-05-04T12:00:00+03:00",
       false, false, false},
      {"counters out of range", {40, -3, "2026-05-01T12:00:00+03:00", false}, now, 7, 0, "2026-05-03T12:00:00+03:00",
       false, true, false},
  };
  for (const Case& c : cases) {
    Zone z(c.now);
    GiftSetupOutcome out = giftSetup(c.in, z.clock, z.now());
    EXPECT_EQ(out.rewardsToGet, c.toGet) << c.what;
    EXPECT_EQ(out.rewardsReceived, c.received) << c.what;
    // value_or turns "store nothing" into the empty text used in the table.
    EXPECT_EQ(out.storeNextUpdateTime.value_or(""), c.stored) << c.what;
    EXPECT_EQ(out.remindersFrom.has_value(), c.reminders) << c.what;
    EXPECT_EQ(out.showBadge, c.badge) << c.what;
    EXPECT_EQ(out.hideButton, c.hidden) << c.what;
  }
}

TEST(GiftSchedule, AClockSetBackAndForthGivesNoMoreThanWaiting) {
  // Day 1 at 10:00 with the next gift at noon; the player jumps three days ahead and back again.
  Zone z("2026-05-02T10:00:00+03:00");
  GiftSetupInput in{0, 1, "2026-05-02T12:00:00+03:00", false};
  int gifts = 0;
  // One app start at the given time. The outcome is fed back into the input as the store would do
  // it, so a later pass sees what earlier ones left behind.
  auto pass = [&](const char* when) {
    z.clock.set(at(when));
    GiftSetupOutcome out = giftSetup(in, z.clock, z.now());
    // Only the gifts added by this pass are counted, not those that were waiting already.
    gifts += out.rewardsToGet - in.rewardsToGet;
    in.rewardsReceived += out.rewardsToGet;  // taken at once
    in.rewardsToGet = 0;
    if (out.storeNextUpdateTime) in.nextUpdateTime = *out.storeNextUpdateTime;
  };
  // The jump to May 5 takes the gift due on May 2 and moves the next one to May 5. Back on May 2
  // that is too far ahead and is pulled back to May 3, by the far-ahead rule of the table above.
  // So 12:30 on May 2 gives nothing, and May 3 gives the second gift. Pulling it back to May 2
  // would give a third.
  pass("2026-05-05T10:00:00+03:00");
  pass("2026-05-02T10:05:00+03:00");
  pass("2026-05-02T12:30:00+03:00");
  pass("2026-05-03T12:30:00+03:00");
  // Waiting honestly would have given the noons of May 2 and 3.
  EXPECT_EQ(gifts, 2);
}

TEST(GiftSchedule, RemindersHalfAMinuteAfterEachOfSixNoons) {
  Zone z("2026-05-02T12:00:00+03:00");
  auto times = reminderTimes(z.clock, z.now());
  // ASSERT, because the lines below index the first and the last entry.
  ASSERT_EQ(times.size(), 6u);
  // Starting exactly at noon, the first reminder falls on the same day; the sixth is five days
  // later.
  EXPECT_EQ(formatLocalTime(times[0]), "2026-05-02T12:00:30+03:00");
  EXPECT_EQ(formatLocalTime(times[5]), "2026-05-07T12:00:30+03:00");
}

TEST(GiftSchedule, CountdownAndMoneyBoxFigures) {
  EXPECT_EQ(countdownText(0), "00:00:00");
  EXPECT_EQ(countdownText(-5), "00:00:00");
  // 93661.9 seconds are 26 hours, 1 minute and 1 second. Hours do not wrap at 24 and the fraction
  // is cut off; negative time shows as zero and huge values stop at 99:59:59.
  EXPECT_EQ(countdownText(3600 * 26 + 61.9), "26:01:01");
  EXPECT_EQ(countdownText(1e12), "99:59:59");
  // One coin for ten full units: 95 gives 9 and 9.99 gives 0. The cap of 8640 is 86400 / 10.
  EXPECT_EQ(moneyboxBonus(95), 9);
  EXPECT_EQ(moneyboxBonus(9.99), 0);
  EXPECT_EQ(moneyboxBonus(-20), 0);
  EXPECT_EQ(moneyboxBonus(1e9), 8640);  // a day's worth at most
  EXPECT_EQ(daysInRowPrize(1), 1000);
  EXPECT_EQ(daysInRowPrize(3), 2000);
  // The prize table ends at day 14, and longer runs keep its last prize. Day 0 lies before the
  // table and pays nothing.
  EXPECT_EQ(daysInRowPrize(14), 7500);
  EXPECT_EQ(daysInRowPrize(40), 7500);
  EXPECT_EQ(daysInRowPrize(0), 0);
}

TEST(DailyVisit, CountsDaysInARowByLocalDate) {
  struct Case {
    const char* what;
    const char* last;
    int daysInRow;
    const char* now;
    bool newDay;
    int after, bonus;
  };
  // Days are compared as calendar dates in the current zone, not as spans of 24 hours. One minute
  // across midnight is a new day, and 70 hours from May 2 to May 5 count as three days and earn
  // the bonus. 22:30 UTC on May 2 is already 01:30 on May 3 at +03:00, so that visit was today. A
  // missed day restarts the run at 1, and a stored 900 comes back as 14.
  const Case cases[] = {
      {"first visit", "", 1, "2026-05-02T09:00:00+03:00", false, 1, 0},
      {"same day", "2026-05-02T00:01:00+03:00", 4, "2026-05-02T23:59:00+03:00", false, 4, 0},
      {"next day, a minute later", "2026-05-02T23:59:00+03:00", 4, "2026-05-03T00:00:00+03:00", true, 5, 0},
      {"next day at the end of the table", "2026-05-02T10:00:00+03:00", 14, "2026-05-03T10:00:00+03:00", true, 14, 0},
      {"a day missed", "2026-05-02T10:00:00+03:00", 6, "2026-05-04T10:00:00+03:00", true, 1, 0},
      {"three days away", "2026-05-02T10:00:00+03:00", 6, "2026-05-05T08:00:00+03:00", true, 1, 1000},
      {"stored in another zone", "2026-05-02T22:30:00+00:00", 2, "2026-05-03T09:00:00+03:00", false, 2, 0},
      {"unreadable", "yesterday", 3, "2026-05-03T09:00:00+03:00", false, 3, 0},
      {"in the future", "2026-06-01T10:00:00+03:00", 3, "2026-05-03T09:00:00+03:00", false, 3, 0},
      {"stored count out of range", "2026-05-02T10:00:00+03:00", 900, "2026-05-03T10:00:00+03:00", true, 14, 0},
  };
  for (const Case& c : cases) {
    Zone z(c.now);
    VisitOutcome out = dailyVisit(c.last, c.daysInRow, z.clock, z.now());
    EXPECT_EQ(out.newDay, c.newDay) << c.what;
    EXPECT_EQ(out.daysInRow, c.after) << c.what;
    EXPECT_EQ(out.welcomeBackBonus, c.bonus) << c.what;
    // The current time is stored in every case, so an unreadable or future value is replaced at
    // the next visit.
    EXPECT_EQ(out.storeLastVisit, formatLocalTime(z.now())) << c.what;
  }
}

class GrantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = (std::filesystem::temp_directory_path() / ("qm-daily-" + std::to_string(::getpid()))).string();
    // Removes what an aborted run with the same process id may have left, so the store starts
    // empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = Store::open(dir, nullptr);
    ASSERT_TRUE(store);
    prefs = std::make_unique<Prefs>(*store);
  }
  void TearDown() override {
    // prefs was built on a reference to the store, so it goes first; the folder is removed after
    // both are gone.
    prefs.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // Two bytes are enough, because the grant tests only depend on whether the picture is there.
  void downloaded(const std::string& name) { AppDataFolder(dir).write(name, Bytes{0xFF, 0xD8}); }
  std::string dir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
};

TEST_F(GrantTest, FirstGiftBecomesTheNextProLevel) {
  // With no gift granted yet, the first entry of the order is next: picture 1. Five pro levels are
  // open, so it becomes level 6, and one of the two waiting gifts moves to the received ones.
  prefs->setIntArray(keys::myLootboxOrderArray, {1, 17, 4});
  prefs->setInt(keys::unlockedHardcoreLevelsNumber, 5);
  prefs->setInt(keys::rewardsToGet, 2);
  downloaded("001_lootbox_thumb.jpg");
  auto g = grantGift(*prefs, AppDataFolder(dir));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->lootboxNumber, 1);
  EXPECT_EQ(g->proLevel, 6);
  EXPECT_EQ(prefs->getInt(keys::lootboxImageIndexInHardcore(1), 0), 6);
  EXPECT_EQ(prefs->getIntArray(keys::unlockedHardcoreIndexes), std::vector<int>{6});
  EXPECT_EQ(prefs->getInt(keys::newUnlockedHardcors, 0), 1);
  EXPECT_EQ(prefs->getInt(keys::unlockedHardcoreLevelsNumber, 0), 6);
  EXPECT_EQ(prefs->getInt(keys::rewardsToGet, 0), 1);
  EXPECT_EQ(prefs->getInt(keys::rewardsReceived, 0), 1);

  // The second picture of the order is not downloaded: nothing moves.
  EXPECT_FALSE(grantGift(*prefs, AppDataFolder(dir)));
  downloaded("017_lootbox_thumb.jpg");
  auto second = grantGift(*prefs, AppDataFolder(dir));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->lootboxNumber, 17);
  // The new level is appended, so the list keeps the order in which the gifts were granted.
  EXPECT_EQ(prefs->getIntArray(keys::unlockedHardcoreIndexes), (std::vector<int>{6, 7}));
  // None waits any more.
  downloaded("004_lootbox_thumb.jpg");
  // The picture is there this time, but both waiting gifts are used up.
  EXPECT_FALSE(grantGift(*prefs, AppDataFolder(dir)));
  EXPECT_EQ(prefs->getInt(keys::unlockedHardcoreLevelsNumber, 0), 7);
}

TEST_F(GrantTest, AnOrderTooShortGrantsNothing) {
  prefs->setIntArray(keys::myLootboxOrderArray, {1});
  // One level is already unlocked by a gift, so the second entry of the order would be next, and
  // the order has only one. Picture 1 being downloaded does not help.
  prefs->setIntArray(keys::unlockedHardcoreIndexes, {3});
  prefs->setInt(keys::unlockedHardcoreLevelsNumber, 4);
  prefs->setInt(keys::rewardsToGet, 1);
  downloaded("001_lootbox_thumb.jpg");
  EXPECT_FALSE(grantGift(*prefs, AppDataFolder(dir)));
  // A refused grant must leave the counters untouched, so the waiting gift is not lost.
  EXPECT_EQ(prefs->getInt(keys::unlockedHardcoreLevelsNumber, 0), 4);
  EXPECT_EQ(prefs->getInt(keys::rewardsToGet, 0), 1);
}

}  // namespace
}  // namespace qm

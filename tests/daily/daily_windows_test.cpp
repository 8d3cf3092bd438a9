// The daily gift button and windows on the menu of the headless game, with the clock set by hand;
// the reminders go to the REST peer process.
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include "app/driver.h"
#include "board/time_tracker.h"
#include "daily/daily_coloda_reward_window.h"
#include "daily/daily_reward_button_handler.h"
#include "daily/daily_reward_window.h"
#include "daily/daily_touch_swipe_handler.h"
#include "daily/dailyreward_window_handler.h"
#include "daily/moneybox_window.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "pro/hardcore_select_level_handler.h"
#include "pro/pro_level_list.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"
#include "tests/support/listening_process.h"

namespace qm {
namespace {

using test::GameRun;

// The menu at 11:59 in a zone three hours east, five pro levels open and two gift pictures downloaded.
struct GiftMenu : GameRun {
  // Everything is stored before start(), so the menu reads it while it is being built. The order
  // {1, 17, 3} makes the first gift picture 001 and the second 017, and with five levels open they
  // become levels 6 and 7. The time must parse, since the result is dereferenced unchecked.
  explicit GiftMenu(const std::string& now = "2026-05-02T11:59:00+03:00") {
    pastTutorial();
    prefs().setIntArray(keys::myLootboxOrderArray, {1, 17, 3});
    prefs().setInt(keys::unlockedHardcoreLevelsNumber, 5);
    putDownloaded("Hardcore/001_hardcoreLevel.jpg", "001_lootbox_thumb.jpg");
    putDownloaded("Hardcore/002_hardcoreLevel.jpg", "017_lootbox_thumb.jpg");
    clock().set(*parseLocalTime(now));
  }
  // Throws std::bad_cast if the game runs on another kind of clock.
  ManualClock& clock() { return dynamic_cast<ManualClock&>(engine().clock()); }
  // Needs the menu to exist: component() gives a pointer, and it is dereferenced here without a
  // check.
  DailyRewardButtonHandler& button() { return *component<DailyRewardButtonHandler>(); }
  DailyColodaRewardWindow& deck() { return *component<DailyColodaRewardWindow>(); }
  int stored(const char* key) { return prefs().getInt(key, 0); }
  // Claims the open card and waits the deck out.
  void claimAndWait() {
    tap("ClaimButton");
    // The deck's own run and flash, plus 0.6 of slack so that the gift is face up and the window
    // can close.
    runFor(DailyColodaRewardWindow::kDeckRunSec + DailyColodaRewardWindow::kFlashSec + 0.6);
  }
  // Starts the menu, takes the first gift and closes the reminder offer after it.
  void takeFirstGift(double settleSec) {
    // The steps depend on their order: the deck must have finished before OnPressGreat has an
    // effect, and that press brings up the reminder offer that is then closed. settleSec leaves
    // time for what follows, such as reminder posts reaching the peer.
    start();
    runFor(0.5);
    tap("DailyRewardButton");
    runFor(0.7);
    claimAndWait();
    deck().OnPressGreat();
    runFor(0.2);
    deck().CloseEnablePushWindow();
    runFor(settleSec);
  }
  // Reminders go to the push service at `address`, online.
  void pushTo(const std::string& address) {
    // Replaces the settings as a whole, so all but the two push fields go back to their defaults.
    // Called before the menu starts.
    Settings s;
    s.pushAppId = "quillmoor-test";
    s.pushRestAddress = address;
    engine().setSettings(s);
    game().http().setOffline(false);
  }
};

TEST(DailyGiftMenu, FirstGiftBecomesProLevelSixAndTheNextDayBringsAnother) {
  GiftMenu m;
  m.start();
  m.runFor(0.5);
  EXPECT_EQ(m.button().rewardsToGet, 1);
  EXPECT_TRUE(m.find("newRewardsLabel").activeInHierarchy());
  EXPECT_EQ(*m.find("newRewardsCount").textString(), "1");
  EXPECT_TRUE(m.find("DailyChangeModeButton").activeInHierarchy());

  m.tap("DailyRewardButton");
  m.runFor(0.7);
  m.tap("ClaimButton");
  // Deliberately shorter than the deck's run, so the press below comes too early.
  m.runFor(1);
  // Great before the deck has turned the gift up does nothing.
  m.deck().OnPressGreat();
  m.runFor(0.2);
  EXPECT_TRUE(m.find("DailyColodaWindow").activeInHierarchy());
  EXPECT_FALSE(m.find("EnablePushWindow").activeInHierarchy());
  // A full deck run on top of the time already spent, so canClose must be set by now.
  m.runFor(DailyColodaRewardWindow::kDeckRunSec + DailyColodaRewardWindow::kFlashSec);
  ASSERT_TRUE(m.deck().canClose);

  // Level 5 was the last one open, so the gift takes number 6. The same link is stored both ways:
  // 6 in the list of gift levels, and 6 under lootbox picture 1, whose thumbnail then ends the
  // level list.
  EXPECT_EQ(m.stored(keys::unlockedHardcoreLevelsNumber), 6);
  EXPECT_EQ(m.prefs().getIntArray(keys::unlockedHardcoreIndexes), std::vector<int>{6});
  EXPECT_EQ(m.prefs().getInt(keys::lootboxImageIndexInHardcore(1), 0), 6);
  EXPECT_EQ(m.stored(keys::newUnlockedHardcors), 1);
  EXPECT_EQ(buildHardcoreLevelList(m.prefs(), true).back(), "001_lootbox_thumb.jpg");
  EXPECT_NE(m.find("newHardcoreImage").sprite(), nullptr);

  // The first gift asks about reminders; a no still keeps the schedule.
  m.tap("GreatButton");
  m.runFor(0.4);
  ASSERT_TRUE(m.find("EnablePushWindow").activeInHierarchy());
  m.tap("EnablePushNo");
  m.runFor(0.5);
  EXPECT_FALSE(m.find("DailyColodaWindow").activeInHierarchy());
  EXPECT_TRUE(m.prefs().getBool(keys::isPushRequested));
  // At 11:59 today's noon is still ahead, so the second gift is due a minute after the start.
  EXPECT_EQ(m.prefs().getString(keys::nextUpdateTime, ""), "2026-05-02T12:00:00+03:00");
  EXPECT_FALSE(m.find("newRewardsLabel").activeInHierarchy());

  // No gift waits: the button shows the countdown.
  m.tap("DailyRewardButton");
  m.runFor(0.4);
  ASSERT_TRUE(m.find("allRewardsReceivedWindow").activeInHierarchy());
  std::string left = *m.find("allRewardsReceivedTimerText").textString();
  // The clock runs on with the frames, so less than the full minute remains. The steps above take
  // only some seconds, which leaves a value between 40 and 60.
  EXPECT_EQ(left.substr(0, 6), "00:00:") << left;
  EXPECT_GT(std::stoi(left.substr(6)), 40) << left;
  m.tap("NextGiftClose");
}

TEST(DailyGiftMenu, TheNextDayAGiftWaitsAndTheOpenPictureListShowsIt) {
  GiftMenu m("2026-05-02T13:00:00+03:00");
  m.takeFirstGift(0.5);
  EXPECT_EQ(m.button().rewardsToGet, 0);
  // Started at 13:00, today's noon is over, so the next gift is due tomorrow.
  EXPECT_EQ(m.prefs().getString(keys::nextUpdateTime, ""), "2026-05-03T12:00:00+03:00");

  // Waiting on the menu past the next noon: the gift arrives without leaving the menu.
  m.clock().advance(23 * 3600);
  m.runFor(0.5);
  EXPECT_EQ(m.button().rewardsToGet, 1);
  EXPECT_TRUE(m.find("newRewardsLabel").activeInHierarchy());
  // The schedule moves on from noon to noon, not by 24 hours from the moment the gift was noticed.
  EXPECT_EQ(m.prefs().getString(keys::nextUpdateTime, ""), "2026-05-04T12:00:00+03:00");
  m.tap("DailyRewardButton");
  m.runFor(0.7);
  EXPECT_EQ(*m.find("currentRewardText").textString(), "2");
  m.claimAndWait();
  m.tap("GreatButton");
  m.runFor(0.5);
  // The second gift takes the next free number: five levels, then 6, then 7.
  EXPECT_EQ(m.prefs().getIntArray(keys::unlockedHardcoreIndexes), (std::vector<int>{6, 7}));

  auto* list = m.component<HardcoreSelectLevelHandler>();
  ASSERT_NE(list, nullptr);
  list->OpenWindow();
  m.runFor(0.5);
  // Entries count from 0, so levels 6 and 7 are at 5 and 6, in the order the gifts were received.
  Json entries = list->inspect()["entries"];
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[5], "001_lootbox_thumb.jpg");
  EXPECT_EQ(entries[6], "017_lootbox_thumb.jpg");
}

TEST(DailyGiftMenu, SwipeAndButtonInOneFrameGrantOnce) {
  GiftMenu m;
  m.start();
  m.runFor(0.5);
  m.tap("DailyRewardButton");
  m.runFor(0.7);
  // Fatal, because a swipe that the deck is not ready for would leave a single claim and the test
  // would show nothing.
  ASSERT_TRUE(m.deck().canSwipe);
  // Both arrive before the next frame.
  m.find("DeckWindow").getComponent<DailyTouchSwipeHandler>()->onPointerUp({});
  // The click handler is called directly, so no frame runs between the two claims. The second must
  // be turned away by state that the first one set at once.
  m.find("ClaimButton").onClick();
  m.runFor(0.2);
  EXPECT_EQ(m.stored(keys::rewardsReceived), 1);
  // 6 and not 7: a double grant would open two levels.
  EXPECT_EQ(m.stored(keys::unlockedHardcoreLevelsNumber), 6);
  EXPECT_EQ(m.deck().inspect()["granted"], 1);
  EXPECT_FALSE(m.find("ClaimButton").activeInHierarchy());
}

TEST(DailyGiftMenu, ChestsGrantOnceAndCloseWhenNoneWaits) {
  GiftMenu m;
  m.start();
  m.runFor(0.5);
  m.tap("DailyChangeModeButton");
  EXPECT_FALSE(StaticFields::isColodaDaily);
  EXPECT_EQ(*m.find("DailyChangeModeText").textString(), "Daily: chests");
  m.tap("DailyRewardButton");
  m.runFor(0.5);
  ASSERT_TRUE(m.find("DailyChestsWindow").activeInHierarchy());
  auto* chests = m.component<DailyRewardWindow>();
  chests->OnPressChest(2);
  // The second chest is pressed in the same frame, before any animation could hide it, and must
  // not grant again.
  chests->OnPressChest(0);
  m.runFor(3.5);
  EXPECT_EQ(m.stored(keys::rewardsReceived), 1);
  EXPECT_EQ(m.stored(keys::unlockedHardcoreLevelsNumber), 6);
  EXPECT_EQ(chests->inspect()["granted"], 1);
  // The first gift asks the system's question before the great button closes the window.
  m.runFor(1);
  // The answer takes the question away, and the great button is pressed only after that.
  m.tap("DenyButton");
  m.runFor(0.3);
  EXPECT_FALSE(chests->isPushWindowVisible);
  m.tap("ChestsGreatButton");
  m.runFor(0.5);
  EXPECT_FALSE(m.find("DailyChestsWindow").activeInHierarchy());
  EXPECT_EQ(m.button().rewardsToGet, 0);
  // The first gift set the reminders up as the card deck does: the next gift is due at today's noon.
  EXPECT_TRUE(m.prefs().getBool(keys::isPushRequested));
  EXPECT_EQ(m.prefs().getString(keys::nextUpdateTime, ""), "2026-05-02T12:00:00+03:00");
}

TEST(DailyCoinWindows, DaysInRowPaysItsPrizeOnceAndTheMoneyBoxTenthsOfTrackedSeconds) {
  GiftMenu m;
  // Day 3 is reached but day 2 was the last one paid, so opening the window owes exactly one
  // prize: 100 + 2000 = 2100.
  m.prefs().setInt(keys::daysInRow, 3);
  m.prefs().setInt(keys::lastReceivedDaysInRow, 2);
  m.prefs().setInt(keys::coinsCount, 100);
  m.start();
  m.runFor(0.5);
  auto* days = m.component<DailyrewardWindowHandler>();
  ASSERT_NE(days, nullptr);
  days->OpenWindow();
  m.runFor(1);
  EXPECT_EQ(m.stored(keys::coinsCount), 2100);
  EXPECT_EQ(*m.find("CoinsCountText").textString(), "2100");
  EXPECT_TRUE(m.prefs().getBool(keys::dailyReceivedToday));
  days->OnCloseWindow();
  m.runFor(0.2);
  // Reopening on the same day finds the prize marked as received, so the total stays at 2100.
  days->OpenWindow();
  m.runFor(1);
  EXPECT_EQ(m.stored(keys::coinsCount), 2100);
  EXPECT_EQ(*m.find("DailyPrize3").child(2)->textString(), "DAY 3");
  days->OnCloseWindow();

  auto* tracker = m.component<TimeTracker>();
  ASSERT_NE(tracker, nullptr);
  // 95 tracked seconds give 9 coins, the tenth part rounded down. The short wait below adds too
  // little to reach 100 and a tenth coin.
  tracker->passedTime = 95;
  m.tap("MoneyboxButton");
  m.runFor(0.1);
  auto* box = m.component<MoneyboxWindow>();
  EXPECT_EQ(box->currentBonus, 9);
  EXPECT_EQ(*m.find("MoneyboxBonusText").textString(), "9");
  m.tap("MoneyboxWithdraw");
  EXPECT_EQ(m.stored(keys::coinsCount), 2109);
  // Withdrawing pays 2100 + 9 and starts the tracked time over, so the same seconds cannot be paid
  // twice.
  EXPECT_LT(tracker->GetCurrentTime(), 1);
}

TEST(DailyCoinWindows, ANewDayOpensThePrizesAndDaysAwayTheWelcomeBack) {
  GiftMenu m;
  // From the evening of 28 April to 2 May, which breaks a run of five days.
  m.prefs().setString(keys::lastVisit, "2026-04-28T20:00:00+03:00");
  m.prefs().setInt(keys::daysInRow, 5);
  m.prefs().setInt(keys::lastReceivedDaysInRow, 5);
  m.start();
  m.runFor(1);
  // Four days away: the count starts again and day 1 pays; the welcome back waits over it.
  EXPECT_EQ(m.stored(keys::daysInRow), 1);
  EXPECT_EQ(m.stored(keys::coinsCount), 1000);
  // Compared to the minute, because the second depends on how long the menu has been running.
  EXPECT_EQ(m.prefs().getString(keys::lastVisit, "").substr(0, 16), "2026-05-02T11:59");
  ASSERT_TRUE(m.find("WelcomeBackWindow").activeInHierarchy());
  EXPECT_EQ(*m.find("bonusText").textString(), "+ 1000");
  EXPECT_EQ(*m.find("DaysInRowCoins").textString(), "1000");
  m.tap("WelcomeBackCollect");
  // Both bonuses add up from an empty purse: 1000 for day 1, then 1000 for the return.
  EXPECT_EQ(m.stored(keys::coinsCount), 2000);
  EXPECT_FALSE(m.find("WelcomeBackWindow").activeInHierarchy());
  EXPECT_TRUE(m.find("DailyrewardWindow").activeInHierarchy());
  EXPECT_EQ(*m.find("DaysInRowCoins").textString(), "2000") << "the window beneath shows the new total";
  m.tap("DaysInRowClose");
  EXPECT_FALSE(m.find("DailyrewardWindow").activeInHierarchy());
}

TEST(DailyGiftMenu, AnOpenedNotificationRunsTheSetUpAgain) {
  GiftMenu m("2026-05-02T13:00:00+03:00");
  // Two gifts already taken and the next due tomorrow noon, so nothing waits at the start.
  m.prefs().setInt(keys::rewardsReceived, 2);
  m.prefs().setString(keys::nextUpdateTime, "2026-05-03T12:00:00+03:00");
  m.start();
  m.runFor(0.5);
  EXPECT_EQ(m.button().rewardsToGet, 0);
  // Someone else's clock moved past noon while the game slept; the reminder brings the player back.
  m.prefs().setString(keys::nextUpdateTime, "2026-05-02T12:00:00+03:00");
  // Starting the menu has already finished some set-ups, so the test compares with the count at
  // this point.
  int before = m.button().inspect()["setupsFinished"];
  PlatformServices::of(m.engine()).push().notificationOpened("reminder-1");
  m.runFor(0.2);
  EXPECT_EQ(m.button().inspect()["setupsFinished"], before + 1);
  // The stored time is now an hour in the past, and the repeated set-up turns that into one
  // waiting gift.
  EXPECT_EQ(m.button().rewardsToGet, 1);
}

TEST(DailyClockCommands, SetAdvanceAndRefuseWhatIsNoTime) {
  test::TempFolder dir("clock");
  GameOptions o;
  o.dataDir = dir.path();
  o.assetsDir = QM_ASSETS_SMALL;
  // A path where the test creates no file, so the run does not pick up settings from elsewhere.
  o.configPath = dir.path() + "/none.json";
  std::istringstream in(
      "clock set 2026-05-02T11:59:00+03:00\n"
      "clock advance 90\n"
      "frames 90\n"
      "clock\n"
      "clock set 2026-05-02 11:59\n"
      "clock advance -5\n"
      "clock advance 1e400\n"
      "clock\n");
  std::ostringstream out;
  // The refused commands make the script's result nonzero, yet the lines after them still run, as
  // the last answer shows.
  EXPECT_NE(runScript(in, out, o), 0);
  std::istringstream lines(out.str());
  std::vector<Json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
  // A command that succeeds at setting, advancing or running frames prints nothing here. The five
  // lines are the first clock query, three refusals and the last query.
  ASSERT_EQ(answers.size(), 5u) << out.str();
  // 11:59:00 plus 90 seconds is 12:00:30, and 90 frames add one more second.
  EXPECT_EQ(answers[0]["clock"], "2026-05-02T12:00:31+03:00");
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(answers[static_cast<size_t>(i)].contains("error")) << answers[static_cast<size_t>(i)];
  // The same time as before: a refused command leaves the clock where it was, even for a number
  // too large for a double.
  EXPECT_EQ(answers[4]["clock"], "2026-05-02T12:00:31+03:00");
}

#ifdef QM_REST_PEER_BIN
TEST(DailyGiftReminders, SixRemindersAfterTheFirstGiftAndTheirReplacementNextDay) {
  // Port 0 lets the system pick a free port; base() then carries the real one.
  test::ListeningProcess peer({QM_REST_PEER_BIN, "--port", "0"});
  ASSERT_TRUE(peer.ok()) << peer.error();
  // Just past noon, so the first reminder falls on the next day and not today.
  GiftMenu m("2026-05-02T12:01:00+03:00");
  m.pushTo(peer.base());
  m.takeFirstGift(1);

  // Reads back what the peer has received so far. The reply is filled in only once the request has
  // finished, so the wait must come before the text is parsed.
  auto recorded = [&] {
    HttpClient client;
    auto r = client.get(peer.base() + "recorded");
    client.waitForInFlight();
    return Json::parse(r->text());
  };
  Json first = recorded();
  ASSERT_EQ(first.size(), 6u);
  std::vector<std::string> sendAfter;
  for (auto& r : first) {
    EXPECT_EQ(r["method"], "POST");
    Json body = Json::parse(r["body"].get<std::string>());
    EXPECT_EQ(body["headings"]["en"], "A daily gift is already waiting for you!");
    sendAfter.push_back(body["send_after"]);
  }
  std::sort(sendAfter.begin(), sendAfter.end());  // posted together, they arrive in any order
  // One reminder a day for six days, 3 to 8 May, each 30 seconds after the gift falls due. Sorting
  // as text puts them in date order because the fields have a fixed width.
  EXPECT_EQ(sendAfter.front(), "2026-05-03 12:00:30 GMT+03:00");
  EXPECT_EQ(sendAfter.back(), "2026-05-08 12:00:30 GMT+03:00");
  auto ids = m.prefs().getStringArray(keys::notificationsIds);
  ASSERT_EQ(ids.size(), 6u);

  // The next noon: the six are deleted and six new ones go out from the day after.
  m.clock().advance(24 * 3600);
  m.runFor(1);
  // The deletions and the new posts go out together; the peer sees them in any order.
  Json all = recorded();
  // The first 6 posts, 6 deletions and 6 new posts. The peer's record is cumulative, so the loop
  // below skips the first six.
  ASSERT_EQ(all.size(), 18u);
  std::vector<std::string> deleted, next;
  for (size_t i = 6; i < all.size(); ++i) {
    if (all[i]["method"] == "DELETE") {
      std::string path = all[i]["path"];
      // The last part of the path is the notification's id, to be matched with the stored ones.
      deleted.push_back(path.substr(path.rfind('/') + 1));
    } else {
      next.push_back(Json::parse(all[i]["body"].get<std::string>())["send_after"]);
    }
  }
  std::sort(deleted.begin(), deleted.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(deleted, ids);
  std::sort(next.begin(), next.end());
  ASSERT_EQ(next.size(), 6u);
  // The gift of 3 May is already here, so the new series begins on the 4th.
  EXPECT_EQ(next.front(), "2026-05-04 12:00:30 GMT+03:00");
  EXPECT_EQ(m.button().rewardsToGet, 1);
  EXPECT_NE(m.prefs().getStringArray(keys::notificationsIds), ids);
}

TEST(DailyGiftReminders, RefusedPostsLeaveTheGiftsAsTheyWere) {
  GiftMenu m("2026-05-02T12:01:00+03:00");
  Settings s;
  s.pushAppId = "quillmoor-test";
  s.pushRestAddress = "http://127.0.0.1:9/";  // nothing listens there
  m.engine().setSettings(s);
  m.game().http().setOffline(false);
  m.start();
  m.runFor(0.5);
  m.tap("DailyRewardButton");
  m.runFor(0.7);
  m.claimAndWait();
  m.deck().OnPressGreat();
  m.runFor(0.2);
  m.deck().CloseEnablePushWindow();
  m.runFor(1);
  // The gift is granted and the next one scheduled whether or not the posts get through; a refused
  // post leaves no id behind that would later have to be deleted.
  EXPECT_EQ(m.stored(keys::rewardsReceived), 1);
  EXPECT_EQ(m.stored(keys::rewardsToGet), 0);
  EXPECT_TRUE(m.prefs().getStringArray(keys::notificationsIds).empty());
  EXPECT_EQ(m.prefs().getString(keys::nextUpdateTime, ""), "2026-05-03T12:00:00+03:00");
}
#endif

}  // namespace
}  // namespace qm

// AdsController over both advert providers: the advert cycle, the card, and where reports go.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services/ads.h"
#include "services/ads_controller.h"
#include "services_test_support.h"

namespace qm {
namespace {

using test::FakeScreen;
using test::Rig;

// Checks when an advert can be shown and which screen hears of its outcome. A rig joins the
// controller with recording screens. Tests let the advert load, show it, let it finish or close
// it, and compare the reports noted by each screen. A show request made before loading is done
// starts the loading over, so waits are counted from the latest request. With no advert service, a
// pro unlock is reported inside the call itself, while the local card reports on a later frame.
Settings withProvider(const std::string& provider) {
  Settings s;
  s.adProvider = provider;
  return s;
}

// The casts hold only because these targets are registered for component names that the tests give
// to FakeScreen objects.
AdReportTarget recordingTarget() {
  return {[](Component& c) { static_cast<FakeScreen&>(c).note("earned"); },
          [](Component& c) { static_cast<FakeScreen&>(c).note("closed"); }, nullptr};
}

// An advert controller plus stand-ins for the screens that take reports.
struct AdsRig : Rig {
  AdsController* ads;
  FakeScreen* cross;
  FakeScreen* results;
  // The base rig gets its provider before the controller is added, since the controller requests
  // its first advert at start. The screens are added and registered afterwards, and the engine
  // owns them; the pointers here only refer to them.
  explicit AdsRig(const std::string& provider) : Rig(withProvider(provider)) {
    ads = &add<AdsController>("AdsController");
    cross = &add<FakeScreen>("CrossWindow", AdsController::kCrossWindow);
    results = &add<FakeScreen>("ResultsWindow", AdsController::kResultsWindow);
    ads->registerReportTarget(AdsController::kCrossWindow, recordingTarget());
    ads->registerReportTarget(AdsController::kResultsWindow, recordingTarget());
    cross->element().setActive(false);  // the cross window opens only on demand
  }
  int created() const { return ads->service()->advertsCreated(); }
  // Looks the card up anew on each call and gives null when none is shown, so no pointer to a
  // closed card is kept.
  Element* card() const { return engine->tryFind("RewardedAdCard"); }
};

TEST(AdsController, ShowRequestsWithNothingLoadedEachRequestANewAdvertAndReturnFalse) {
  AdsRig rig("local");
  EXPECT_EQ(rig.created(), 1);  // requested at start
  // Whether or not a pro unlock is asked for, a refused show counts one more request, from 1 up to
  // 4, and sends no report.
  EXPECT_FALSE(rig.ads->ShowRewarded(true));
  EXPECT_EQ(rig.created(), 2);
  EXPECT_FALSE(rig.ads->ShowRewarded(true));
  EXPECT_EQ(rig.created(), 3);
  // Each request starts loading anew: half a second later there is still nothing to show.
  rig.seconds(0.5);
  EXPECT_FALSE(rig.ads->ShowRewarded(false));
  EXPECT_EQ(rig.created(), 4);
  EXPECT_EQ(rig.card(), nullptr);
  EXPECT_TRUE(rig.results->reports.empty());
}

TEST(AdsController, WatchedToTheEndReportsEarnedThenClosedOnTheFrameAfterTheCardCloses) {
  AdsRig rig("local");
  // The extra 0.05 seconds puts the wait safely past the end of loading.
  rig.seconds(kLocalAdLoadSec + 0.05);
  rig.engine->setTimeScale(0);  // a paused game still runs its advert
  ASSERT_TRUE(rig.ads->ShowRewarded(true));
  ASSERT_NE(rig.card(), nullptr);
  EXPECT_TRUE(rig.ads->rewarded->isShowing());

  // The countdown starts at 5 and rounds up: after 4.5 seconds half a second is left, shown as 1.
  rig.seconds(4.5);
  ASSERT_NE(rig.card(), nullptr);
  EXPECT_EQ(*rig.engine->tryFind("Countdown")->textString(), "1");
  EXPECT_TRUE(rig.results->reports.empty());

  // The limit of 60 frames ends the loop if the card stays open, and the assertion after it then
  // fails.
  int guard = 0;
  while (rig.card() && guard++ < 60) rig.frames(1);
  ASSERT_EQ(rig.card(), nullptr);
  uint64_t closedOn = rig.engine->frameCount();
  EXPECT_TRUE(rig.results->reports.empty()) << "reports arrive on a later frame, not inside the card's";
  rig.frames(1);
  ASSERT_EQ(rig.results->names(), (std::vector<std::string>{"earned", "closed"}));
  EXPECT_EQ(rig.results->reports[1].frame, closedOn + 1);
  // The cross window is inactive here, so the results window gets both reports.
  EXPECT_TRUE(rig.cross->reports.empty());

  // The cycle goes on: a new advert was requested and shows once loaded.
  EXPECT_EQ(rig.created(), 2);
  // This early request starts loading over, which is why the full load time is waited again below.
  EXPECT_FALSE(rig.ads->ShowRewarded(true));
  rig.seconds(kLocalAdLoadSec + 0.05);
  EXPECT_TRUE(rig.ads->ShowRewarded(true));
}

TEST(AdsController, ClosingEarlyReportsClosedOnlyToTheOpenCrossWindow) {
  // A phone in portrait and a landscape desktop window: the close button is on the screen in both.
  for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1280, 720}}) {
    AdsRig rig("local");
    // The size is set before the card is built, so the card is laid out for it.
    rig.engine->setScreenSize(w, h);
    rig.cross->element().setActive(true);
    rig.seconds(kLocalAdLoadSec + 0.05);
    ASSERT_TRUE(rig.ads->ShowRewarded(true));
    rig.seconds(1);
    EXPECT_EQ(*rig.engine->tryFind("Countdown")->textString(), "4");
    Rect button = rig.engine->tryFind("CloseButton")->screenRect();
    Rect screen{0, 0, float(w), float(h)};
    // The button and the screen are upright rectangles, so two opposite corners inside mean the
    // whole button is inside.
    EXPECT_TRUE(screen.contains({button.x, button.y}) && screen.contains({button.x + button.w, button.y + button.h}))
        << w << "x" << h;
    rig.tap("CloseButton");
    rig.frames(1);
    EXPECT_EQ(rig.card(), nullptr);
    // An early close gives no reward, so closed arrives without earned. It goes to the cross
    // window because that is now active, and the results window is passed over.
    EXPECT_EQ(rig.cross->names(), (std::vector<std::string>{"closed"}));
    EXPECT_TRUE(rig.results->reports.empty());
  }
}

TEST(AdsController, CardSwallowsTouchesMeantForTheScreenBelow) {
  AdsRig rig("local");
  Element& below = rig.engine->persistentRoot().addChild("Below");
  below.setSize({1080, 2340});
  // This element fills the screen and takes touches, so the tap on the countdown would reach it if
  // the card let touches through.
  below.raycastTarget = true;
  int clicks = 0;
  below.onClick = [&] { ++clicks; };
  rig.seconds(kLocalAdLoadSec + 0.05);
  ASSERT_TRUE(rig.ads->ShowRewarded(false));
  rig.tap("Countdown");
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(rig.card(), nullptr);
}

TEST(AdsController, AskingScreenGetsTheReportsWhenItAskedWithoutAProUnlock) {
  AdsRig rig("local");
  // The component name given here must match both the registered target and the name passed to
  // ShowRewarded, or the reports would not find this screen.
  auto& asker = rig.add<FakeScreen>("ClassicScreen", "PieceImageLoader");
  rig.ads->registerReportTarget("PieceImageLoader", recordingTarget());
  rig.seconds(kLocalAdLoadSec + 0.05);
  ASSERT_TRUE(rig.ads->ShowRewarded(false, "PieceImageLoader"));
  rig.seconds(kLocalAdCountdownSec + 0.1);
  EXPECT_EQ(asker.names(), (std::vector<std::string>{"earned", "closed"}));
  EXPECT_TRUE(rig.results->reports.empty()) << "without a pro unlock the pro screens hear nothing";
}

struct NoServiceCase {
  // The label becomes part of the test's name, where the test library accepts only letters, digits
  // and underscores.
  const char* label;
  bool isUnlockHardcore;
  bool crossOpen;
  bool resultsExist;
  std::vector<std::string> cross, results;
};

// The test library finds this function by the argument's type and prints the label in place of raw
// bytes.
void PrintTo(const NoServiceCase& c, std::ostream* os) { *os << c.label; }

class AdsWithoutService : public ::testing::TestWithParam<NoServiceCase> {};

TEST_P(AdsWithoutService, ProUnlockCompletesAtOnceWhileShowReturnsFalse) {
  const auto& c = GetParam();
  AdsRig rig("none");
  rig.cross->element().setActive(c.crossOpen);
  // A frame has to pass for the destruction to take effect. From then on the results pointer must
  // not be used, hence the check before it is read below.
  if (!c.resultsExist) rig.results->element().destroy();
  rig.frames(1);
  // Clears earlier notes, so that only reports made by the call are compared.
  rig.cross->reports.clear();
  EXPECT_FALSE(rig.ads->ShowRewarded(c.isUnlockHardcore));
  // At once: inside the call, before any frame.
  EXPECT_EQ(rig.cross->names(), c.cross);
  if (c.resultsExist) {
    EXPECT_EQ(rig.results->names(), c.results);
  }
  rig.frames(2);
  EXPECT_EQ(rig.cross->names(), c.cross) << "nothing more arrives later";
  EXPECT_EQ(rig.card(), nullptr);
}

const std::vector<std::string> kBoth{"earned", "closed"};
// The three flags are the pro unlock, the open cross window and the existing results window. With
// both windows there, the open cross window takes the reports; with neither, or without a pro
// unlock, they go nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, AdsWithoutService,
                         ::testing::Values(NoServiceCase{"ResultsWindow", true, false, true, {}, kBoth},
                                           NoServiceCase{"CrossWindowFirst", true, true, true, kBoth, {}},
                                           NoServiceCase{"NoWindow", true, false, false, {}, {}},
                                           NoServiceCase{"NoProUnlock", false, true, true, {}, {}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AdsController, UnknownProviderMeansNoAdvertsWithOneLogLine) {
  // The line is logged while the rig is being built, so the log is emptied before that.
  clearLogLines();
  AdsRig rig("phone-sdk");
  EXPECT_FALSE(rig.ads->service()->available());
  int lines = 0;
  for (auto& l : peekLogLines()) lines += l.find("unknown adProvider \"phone-sdk\"") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(AdsController, SecondControllerDestroysItselfAndRequestsNothing) {
  AdsRig rig("local");
  auto& second = rig.add<AdsController>("AdsController2");
  // The second controller has no service even before it is removed, and its element is gone a
  // frame later. The request count stays at the first controller's 1.
  EXPECT_EQ(second.service(), nullptr);
  rig.frames(1);
  EXPECT_EQ(rig.engine->tryFind("AdsController2"), nullptr);
  EXPECT_EQ(AdsController::find(*rig.engine), rig.ads);
  EXPECT_EQ(rig.created(), 1);
}

}  // namespace
}  // namespace qm

// Daily levels: which list entries are kept, one download a UTC day, a failed picture skipped and
// fetched again at the next opening, and a malformed list that leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/random_pool_watch.h"
#include "daily/daily_levels_loader.h"
#include "daily/daily_window.h"
#include "daily/daily_window_handler.h"
#include "feedback/screen_builder.h"
#include "feedback/vibro_handler.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "tests/content/content_test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::Launch;
using test::ServerProcess;
using test::TempDir;

const std::string kBase = "http://127.0.0.1:8765/";
// A daily address: the base padded to 34 characters, then the picture's server name.
std::string dailyUrl(const std::string& base, const std::string& name) {
  // One letter, a slash and the filler bring the prefix to 34 characters: with the 22 characters
  // of kBase that is 22 + 1 + 10 + 1. A base longer than 32 would wrap the unsigned subtraction.
  return base + "d" + std::string(34 - base.size() - 2, '_') + "/" + name;
}

TEST(DailyList, KeepsOnlyPictureAddressesOfTheContentServer) {
  struct Case {
    std::string text;
    bool ok;
    size_t kept;
  };
  const std::string good = "\"" + dailyUrl(kBase, "pic1.jpg") + "\"";
  std::string eleven = "[";
  // Eleven copies of one good address, so any entry dropped from this list is dropped for the
  // count and not for its content.
  for (int i = 0; i < 11; ++i) eleven += (i ? "," : "") + good;
  eleven += "]";
  // ok says whether the text as a whole is a usable array; kept says how many entries survive. A
  // bad entry is dropped without failing the list, so an array of nothing but bad entries is still
  // ok with 0 kept. The first case also shows that a repeated address counts twice.
  const Case cases[] = {
      {"[" + good + "," + good + "]", true, 2},
      {"[]", true, 0},
      {"{\"a\":1}", false, 0},
      {"not json", false, 0},
      {"[" + good + ",42,null,[\"x\"]]", true, 1},                            // non-strings dropped
      {"[\"" + dailyUrl("http://evil.example:8765/", "p.jpg") + "\"]", true, 0},  // another origin
      {"[\"" + dailyUrl(kBase, "../../etc/passwd") + "\"]", true, 0},         // a name that climbs out
      {"[\"" + kBase + "short.jpg\"]", true, 0},                              // no room for the prefix
      {eleven, true, kMaxDailyPictures},
      {std::string(40000, '[') + std::string(40000, ']'), false, 0},          // nesting bomb
      {"[\"" + std::string(70000, 'x') + "\"]", false, 0},                    // oversized answer
  };
  for (const Case& c : cases) {
    DailyList l = readDailyList(c.text, kBase);
    // The message is cut to 80 characters because some cases are tens of thousands long.
    EXPECT_EQ(l.ok, c.ok) << c.text.substr(0, 80);
    EXPECT_EQ(l.urls.size(), c.kept) << c.text.substr(0, 80);
  }
}

// A content tree whose daily set is three pictures, the second of which the server does not have.
struct DailyServerTest : ::testing::Test {
  // Declared first because root and data are initialised from it, in declaration order.
  TempDir temp{"daily"};
  std::string root = temp.sub("tree");
  std::string data = temp.sub("data");

  void SetUp() override {
    test::writeTinyTree(root, {});
    std::ofstream(root + "/daily.json") << R"([["d1.jpg", "d2.jpg", "d3.jpg"]])";
    fs::path jpg;
    // Whichever picture the directory walk yields last is used. With none found, the path stays
    // empty and the copy below throws. The picture's content does not matter to these tests.
    for (auto& f : fs::directory_iterator(std::string(QM_ASSETS_SMALL_DIR) + "/Season1"))
      if (f.path().extension() == ".jpg") jpg = f.path();
    // d2.jpg is in the list but gets no file here; tests that need a whole set add it themselves
    // before opening the window.
    fs::copy_file(jpg, root + "/files/d1.jpg");
    fs::copy_file(jpg, root + "/files/d3.jpg");
    fs::create_directories(data);
  }

  // The pack chooser's daily window on a screen of its own, shown once.
  static void openWindow(Launch& run) {
    // Returns once no loader is left in the scene. When the stored set is still today's, no loader
    // starts and the wait ends at once, so the same helper serves both cases.
    Engine& e = run.engine();
    e.registerScene({"DailyTest", 7, [](Element& r) {
                       r.addChild("VibroHandler").addComponent<VibroHandler>();
                       buildDailyWindow(ScreenBuilder(*r.engine()), r, false);
                     }});
    e.loadScene("DailyTest");
    run.frame();
    // Activation is the opening that may start the loader, so it has to come before the wait for
    // the loader to go.
    e.find("DailyWindow").setActive(true);
    run.runUntil([&] { return !DailyLevelsLoader::find(e); }, 10);
    run.frame();
  }
};

TEST_F(DailyServerTest, AFailedPictureIsSkippedAndFetchedAgainAtTheNextOpening) {
  ServerProcess server(root);
  ASSERT_TRUE(server.ok()) << server.error();
  {
    // The scope ends this run before the second one starts on the same data folder.
    Launch run(data, QM_ASSETS_SMALL_DIR, server.base());
    openWindow(run);
    const auto& pack = InitialLoaderStatics::dailyLevelsArray;
    // Fatal on a mismatch, because the next lines index both entries.
    ASSERT_EQ(pack.size(), 2u);
    EXPECT_EQ(pack[0]->title, "dailyLevel_0.jpg");
    // The file name keeps the place in the server's list, not the place in the pack: d3.jpg is
    // list entry 2, though it is pack entry 1 after the failure.
    EXPECT_EQ(pack[1]->title, "dailyLevel_2.jpg");
    EXPECT_EQ(pack[1]->originalTitle, "d3.jpg");
    EXPECT_EQ(pack[1]->packTitle, kDailyPackId);
    EXPECT_TRUE(fs::exists(data + "/dailyLevel_0.jpg"));
    EXPECT_FALSE(fs::exists(data + "/dailyLevel_1.jpg"));
    EXPECT_TRUE(fs::exists(data + "/" + kDailyPosterFile));
    EXPECT_TRUE(StaticFields::dailyLevelsLoaded);
    EXPECT_EQ(run.prefs().getString(keys::dailyDate, ""), "") << "an incomplete set is not today's yet";
    // The empty string holds the failed picture's slot, so the names still line up with the
    // numbers in dailyLevel_N.jpg.
    EXPECT_EQ(run.prefs().getStringArray(keys::todayDailyOriginalNames),
              (std::vector<std::string>{"d1.jpg", "", "d3.jpg"}));
    EXPECT_FALSE(run.engine().find("LoadingLabel").activeSelf());
  }
  // The next opening asks for the list again and only for the picture that is missing.
  std::ofstream(root + "/files/d2.jpg") << std::ifstream(root + "/files/d1.jpg").rdbuf();
  Launch again(data, QM_ASSETS_SMALL_DIR, server.base());
  openWindow(again);
  // d1.jpg is on the device under the same original name, so it is not requested again.
  EXPECT_EQ(again.urlsContaining("/d1.jpg").size(), 0u);
  EXPECT_EQ(again.urlsContaining("/d2.jpg").size(), 1u);
  EXPECT_EQ(InitialLoaderStatics::dailyLevelsArray.size(), 3u);
  EXPECT_EQ(again.prefs().getString(keys::dailyDate, ""), todayUtcText());
}

TEST_F(DailyServerTest, TodaysCompleteSetStartsNoDownloadAndComesBackAfterARestart) {
  std::ofstream(root + "/files/d2.jpg") << std::ifstream(root + "/files/d1.jpg").rdbuf();
  ServerProcess server(root);
  ASSERT_TRUE(server.ok()) << server.error();
  {
    Launch run(data, QM_ASSETS_SMALL_DIR, server.base());
    // File names repeat from one set to the next, so a score kept under dailyLevel_1.jpg would
    // otherwise count for a different picture.
    run.prefs().setInt(keys::highscore("dailyLevel_1.jpg", kDailyPackId), 999);
    openWindow(run);
    EXPECT_EQ(run.prefs().getString(keys::dailyDate, ""), todayUtcText());
    EXPECT_FALSE(run.prefs().hasKey(keys::highscore("dailyLevel_1.jpg", kDailyPackId))) << "old best scores go";
  }
  Launch restarted(data, QM_ASSETS_SMALL_DIR, server.base());
  openWindow(restarted);
  EXPECT_TRUE(restarted.urlsContaining("getdaily").empty()) << "the same UTC day downloads nothing";
  EXPECT_EQ(InitialLoaderStatics::dailyLevelsArray.size(), 3u) << "the set on the device is listed again";
  // An empty stored date starts one.
  restarted.prefs().setString(keys::dailyDate, "");
  // The window is closed first so that the next line is a real opening, which is where the date is
  // checked.
  restarted.engine().find("DailyWindow").setActive(false);
  restarted.engine().find("DailyWindow").setActive(true);
  restarted.runUntil([&] { return !DailyLevelsLoader::find(restarted.engine()); }, 10);
  // The count covers this whole launch, so 1 also confirms that the first opening asked for
  // nothing.
  EXPECT_EQ(restarted.urlsContaining("getdaily").size(), 1u);
}

// What random play draws, as a count on screen would read it when told.
struct PoolProbe : Component, RandomPoolWatcher {
  const char* className() const override { return "PoolProbe"; }
  // Copies the values at the moment of the call, so the test sees what a watcher could read then,
  // not what the state became later.
  void randomPoolChanged() override {
    ++told;
    pictures = InitialLoaderStatics::dailyLevelsArray.size();
    dailyInRandom = StaticFields::isAddDailyToRandom;
  }
  int told = 0;
  size_t pictures = 0;
  // Starts true so that a probe that was not told fails the EXPECT_FALSE below.
  bool dailyInRandom = true;
};

TEST_F(DailyServerTest, CountsOnScreenHearOfTheNewSetOnceItIsWhole) {
  std::ofstream(root + "/files/d2.jpg") << std::ifstream(root + "/files/d1.jpg").rdbuf();
  ServerProcess server(root);
  ASSERT_TRUE(server.ok()) << server.error();
  Launch run(data, QM_ASSETS_SMALL_DIR, server.base());
  // Placed under the persistent root because openWindow loads another scene.
  auto& probe = run.engine().persistentRoot().addChild("PoolProbe").addComponent<PoolProbe>();
  StaticFields::isAddDailyToRandom = true;  // yesterday's set was in random play
  openWindow(run);
  // One call for three pictures: watchers are told per set, not per download.
  EXPECT_EQ(probe.told, 1);
  EXPECT_EQ(probe.pictures, 3u);
  EXPECT_FALSE(probe.dailyInRandom) << "a new set leaves random play until the player adds it";
}

TEST_F(DailyServerTest, AMalformedListLeavesNoFileAndNoDate) {
  ServerProcess server(root, "badjson");
  ASSERT_TRUE(server.ok()) << server.error();
  Launch run(data, QM_ASSETS_SMALL_DIR, server.base());
  openWindow(run);
  EXPECT_TRUE(InitialLoaderStatics::dailyLevelsArray.empty());
  // rfind with position 0 matches only at the start of the name, so other files in the data folder
  // are allowed.
  for (auto& f : fs::directory_iterator(data)) EXPECT_EQ(f.path().filename().string().rfind("daily", 0), std::string::npos);
  EXPECT_EQ(run.prefs().getString(keys::dailyDate, ""), "");
  // The list is refused before any picture address in it is requested.
  EXPECT_EQ(run.urlsContaining("/d1.jpg").size(), 0u);
}

}  // namespace
}  // namespace qm

// Start-up and level downloads against the real content server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "content/game_asset_loader.h"
#include "content/initial_loader.h"
#include "content/level_files.h"
#include "content_test_support.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Matches whole lines exactly, so a line with any extra text is not counted.
int countLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Every downloaded file is byte for byte the server's; nothing half-written is left behind.
void expectFilesIntact(const std::string& dataDir, const std::string& treeDir, const std::vector<std::string>& names) {
  // Looks at the top level of the folder and judges only what is there. A listed file that is
  // absent passes here; expectAllPresent is the check for that.
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    std::string name = entry.path().filename().string();
    EXPECT_NE(name.rfind(".tmp-", 0), 0u) << "left-over temp file " << name;
    // The folder may hold other files than downloads, and those have no counterpart on the server
    // to compare with.
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    EXPECT_EQ(readFile(entry.path().string()), readFile(treeDir + "/files/" + name)) << name << " is not the server's file";
  }
}

// Counts the missing files and reports them in one failure, since a list can hold hundreds of
// names.
void expectAllPresent(const std::string& dataDir, const std::vector<std::string>& names) {
  int missing = 0;
  for (const auto& n : names)
    if (!fs::exists(dataDir + "/" + n)) ++missing;
  EXPECT_EQ(missing, 0) << "of " << names.size() << " files";
}

// Top-level names in a folder that a hostile listed name would create.
std::vector<std::string> evilNames(const fs::path& dir) {
  std::vector<std::string> out;
  // With the error code a folder that cannot be read ends the walk instead of throwing.
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().filename().string().rfind("evil", 0) == 0) out.push_back(it->path().filename().string());
  // Directory order is unspecified, and callers compare a list taken before a run with one taken
  // after it.
  std::sort(out.begin(), out.end());
  return out;
}

// Takes its argument by value, so the caller's order stays as it was for the later checks.
std::vector<int> sortedCopy(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SampleContent, FirstLaunchDownloadsEverythingAndASecondLaunchNothing) {
  REQUIRE_GENERATED(QM_SERVER_CONTENT_SMALL_DIR);
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  TempDir tmp("content-first");
  ServerProcess server(QM_SERVER_CONTENT_SMALL_DIR);
  ASSERT_TRUE(server.ok()) << server.error();
  TreeNames tree = readTreeNames(QM_SERVER_CONTENT_SMALL_DIR);
  ASSERT_EQ(tree.adventure.size(), 546u);
  ASSERT_EQ(tree.hardcore.size(), 54u);
  // Two files for each of the 43 levels that the stored order must hold.
  ASSERT_EQ(tree.lootbox.size(), 86u);
  const std::string data = tmp.sub("data");
  std::vector<int> order;
  {
    // This launch lives in its own scope: its destructor saves the store, and that must happen
    // before the second launch opens the same folder.
    Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
    launch.start();
    // The limit is in game seconds: 120 means at most 7200 frames of 1/60 second, however long
    // they take in real time.
    ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 120)) << "downloads did not finish";

    order = launch.prefs().getIntArray(keys::myLootboxOrderArray);
    ASSERT_EQ(order.size(), 43u);
    // Level 1 has a fixed place at the front; the permutation check below would also accept it
    // anywhere else.
    EXPECT_EQ(order[0], 1);
    std::vector<int> all(43);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(sortedCopy(order), all) << "a permutation of 1..43";

    auto lootboxUrls = launch.urlsContaining("_lootbox");
    // Guards the two indexed reads below, which would be out of range on a shorter list.
    ASSERT_GE(lootboxUrls.size(), 2u);
    EXPECT_TRUE(lootboxUrls[0].ends_with("/001_lootbox.jpg")) << lootboxUrls[0];
    EXPECT_TRUE(lootboxUrls[1].ends_with("/001_lootbox_thumb.jpg")) << lootboxUrls[1];
    // Lootbox files come in the stored order, two per level.
    for (size_t i = 0; i < lootboxUrls.size(); ++i)
      EXPECT_TRUE(lootboxUrls[i].ends_with("/" + lootboxFileName(order[i / 2], i % 2 == 1))) << i;

    Json serverAuthors = Json::parse(readFile(std::string(QM_SERVER_CONTENT_SMALL_DIR) + "/AuthorsInfo.json"));
    const auto& authors = InitialLoaderStatics::authorsInfoArray;
    ASSERT_TRUE(authors.has_value());
    // Entry 0 is the built-in author, so the server's author i is found at i + 1.
    ASSERT_EQ(authors->size(), serverAuthors.size() + 1);
    // A default-constructed setting supplies the expected values of entry 0. Its name is expected
    // in both the nickname and the name field.
    const AuthorSetting builtIn;
    EXPECT_EQ((*authors)[0]->id, builtIn.id);
    EXPECT_EQ((*authors)[0]->nickname, builtIn.name);
    EXPECT_EQ((*authors)[0]->name, builtIn.name);
    EXPECT_EQ((*authors)[0]->url, "");
    for (size_t i = 0; i < serverAuthors.size(); ++i) EXPECT_EQ((*authors)[i + 1]->id, serverAuthors[i]["id"]) << i;

    EXPECT_FALSE(GameAssetLoaderStatics::filesLoading);
    EXPECT_EQ(launch.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 350);
    ASSERT_TRUE(GameAssetLoaderStatics::masksArray && !GameAssetLoaderStatics::masksArray->empty());
    EXPECT_EQ(StaticFields::CurrentMask, GameAssetLoaderStatics::masksArray->front());
    // Each file once: nothing fetched twice.
    EXPECT_EQ(launch.urlsContaining("_adventureLevel").size(), 546u);
    // The counts equal the list sizes, and the presence check after this scope shows that every
    // listed file arrived, so no request was a repeat.
    EXPECT_EQ(launch.urlsContaining("_hardcoreLevel").size(), 54u);
  }
  expectAllPresent(data, tree.all());
  expectFilesIntact(data, QM_SERVER_CONTENT_SMALL_DIR, tree.all());

  // The Launch constructor resets the global state, so this behaves like a new process: what it
  // knows about the first run can come only from the store and the files in the data folder.
  Launch second(data, QM_ASSETS_SMALL_DIR, server.base());
  second.start();
  ASSERT_TRUE(second.runUntil([&] { return second.settled(); }, 60));
  std::vector<std::string> urls;
  for (auto& t : second.transcript()) urls.push_back(t.url);
  EXPECT_EQ(urls.size(), 5u) << "three lists, the authors and the packs, no file";
  for (auto& u : urls)
    EXPECT_TRUE(u.find("/api/") != std::string::npos || u.ends_with("AuthorsInfo.json") || u.ends_with("packs.json")) << u;
  EXPECT_EQ(second.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 350);
  EXPECT_EQ(second.prefs().getIntArray(keys::myLootboxOrderArray), order) << "a stored order is never re-shuffled";
}

// tmp is declared first because treeDir and data are made from it, and members are initialised in
// order of declaration. It is also destroyed last, which removes both folders. The server is not a
// member: the test owns it and decides how long it runs.
struct TinyFixture : ::testing::Test {
  TempDir tmp{"content-tiny"};
  std::string treeDir = tmp.sub("tree");
  std::string data = tmp.sub("data");
  TreeNames names;
  void SetUp() override { names = writeTinyTree(treeDir, TinyTree{}); }
  // A server that fails to start is recorded as a failure here, but the test goes on with the
  // returned object. An empty faults string means a server without the faults option.
  std::unique_ptr<ServerProcess> serve(const std::string& faults = {}, int seed = 1) {
    auto s = std::make_unique<ServerProcess>(treeDir, faults, seed);
    EXPECT_TRUE(s->ok()) << s->error();
    return s;
  }
};

TEST_F(TinyFixture, OfflineLaunchWaitsOncePerSecondThenFetchesWhenOnline) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base(), /*offline=*/true);
  clearLogLines();
  launch.start();
  // When each re-check line appears, in game seconds.
  std::vector<double> falseAt, waitingAt;
  // 210 frames of 1/60 second are 3.5 game seconds, long enough for the re-checks at 1, 2 and 3
  // seconds and too short for a fourth.
  for (int i = 0; i < 210; ++i) {
    launch.frame();
    // The log is drained after every frame, so the engine time read here is that of the frame
    // which wrote the line.
    for (auto& line : takeLogLines()) {
      if (line == "checking internet... result is False") falseAt.push_back(launch.engine().time());
      if (line == "internet still not available, waiting(") waitingAt.push_back(launch.engine().time());
    }
  }
  // Two loaders look again, each once per second.
  ASSERT_EQ(falseAt.size(), 6u);
  ASSERT_EQ(waitingAt.size(), 6u);
  for (size_t i = 0; i < falseAt.size(); ++i) EXPECT_NEAR(falseAt[i], 1.0 + static_cast<double>(i / 2), 1.5 / 60) << i;
  EXPECT_FALSE(InitialLoaderStatics::authorsInfoArray.has_value());
  EXPECT_TRUE(StaticFields::syncEnabled) << "settings read with their defaults";
  EXPECT_TRUE(launch.transcript().empty()) << "nothing asked while offline";

  launch.http().setOffline(false);
  // settled() stays false while a loader is still re-checking, so this also waits for both loaders
  // to notice the network.
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  auto lines = takeLogLines();
  // One line from each of the two loaders, and no more: after a good answer the re-check ends.
  EXPECT_EQ(countLines(lines, "checking internet... result is True"), 2);
  EXPECT_EQ(countLines(lines, "internet is here again, continue!"), 2);
  EXPECT_EQ(launch.urlsContaining("api/getLootboxFilenames/").size(), 1u);
  EXPECT_EQ(launch.urlsContaining("api/getHardcoreFilenames/").size(), 1u);
  EXPECT_EQ(launch.urlsContaining("api/getAdventureFilenames/").size(), 1u);
  EXPECT_TRUE(launch.urlsContaining("AuthorsInfo.json").empty()) << "the author list waits for the next launch";
  expectAllPresent(data, names.all());
}

TEST_F(TinyFixture, ShortListsAreWalkedToTheirEnd) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  clearLogLines();
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  auto lines = takeLogLines();
  // The line is matched as a whole: 2 pro entries first, then 6 adventure entries.
  EXPECT_EQ(countLines(lines, "2 6"), 1) << "the two list lengths";
  expectAllPresent(data, names.all());
  expectFilesIntact(data, treeDir, names.all());
  // The merged list is 6 adventure then 2 pro entries; the last full-size file is pro level 6.
  EXPECT_EQ(launch.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 60);
  EXPECT_FALSE(GameAssetLoaderStatics::filesLoading);
}

TEST_F(TinyFixture, SyncOffLoadsShapesAndDownloadsNoLevel) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve();
  {
    // The player switched sync off in an earlier run.
    std::string err;
    // The setting has to be on disk before the launch opens the same folder, so the store is saved
    // and then released at the end of this scope.
    auto store = Store::open(data, &err);
    ASSERT_TRUE(store) << err;
    Prefs(*store).setBool(keys::syncEnabled, false);
    store->save();
  }
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  // The expected shapes are read from the asset folder itself. Both the number and the order of
  // the titles must agree with this index.
  Json index = Json::parse(readFile(std::string(QM_ASSETS_SMALL_DIR) + "/iOS/masks/index.json"));
  ASSERT_TRUE(GameAssetLoaderStatics::masksArray.has_value());
  ASSERT_EQ(GameAssetLoaderStatics::masksArray->size(), index.size());
  for (size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ((*GameAssetLoaderStatics::masksArray)[i]->title, index[i].get<std::string>());
    EXPECT_TRUE((*GameAssetLoaderStatics::masksArray)[i]->poster) << i;
  }
  EXPECT_EQ(StaticFields::CurrentMask, GameAssetLoaderStatics::masksArray->front());
  EXPECT_TRUE(StaticFields::isLoaded);
  EXPECT_TRUE(launch.urlsContaining("getHardcoreFilenames").empty());
  EXPECT_TRUE(launch.urlsContaining("getAdventureFilenames").empty());
  EXPECT_EQ(launch.urlsContaining("getLootboxFilenames").size(), 1u) << "lootbox files do not depend on sync";
  for (auto& n : names.adventure) EXPECT_FALSE(fs::exists(data + "/" + n)) << n;
  for (auto& n : names.hardcore) EXPECT_FALSE(fs::exists(data + "/" + n)) << n;
  // The flag must come down although no level download ran, or the game would look as if it were
  // still loading.
  EXPECT_FALSE(GameAssetLoaderStatics::filesLoading);
}

TEST_F(TinyFixture, ReturningToTheMenuStartsNothingTwice) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  // The baseline for the check below that a second visit to the menu sends no request at all.
  size_t requests = launch.transcript().size();
  StaticFields::soundOn = false;  // chosen on a screen; the store still says true
  // This scene is registered empty, so what is alive in it has survived the scene change.
  launch.engine().loadScene("AdventureGameplayScreen");
  launch.runFor(0.5);
  // Loading the menu runs addStartupObjects again and so brings second copies of the loaders. Two
  // seconds give those copies time to start work if they wrongly stayed.
  launch.engine().loadScene("MainMenu");
  launch.runFor(2);
  int initialLoaders = 0, assetLoaders = 0;
  // Counts over all live elements, because a lookup by type would return one loader and hide a
  // duplicate.
  launch.engine().forEachLiveElement([&](Element& e) {
    if (e.getComponent<InitialLoader>()) ++initialLoaders;
    if (e.getComponent<GameAssetLoader>()) ++assetLoaders;
  });
  EXPECT_EQ(initialLoaders, 1);
  EXPECT_EQ(assetLoaders, 1);
  EXPECT_FALSE(StaticFields::soundOn) << "the settings are not read again";
  EXPECT_EQ(launch.transcript().size(), requests) << "no second download";
  Element* loadingScreen = launch.engine().tryFind("LoadingScreen");
  // A missing loading screen and a hidden one are both accepted; only one that is visible on the
  // return means that the intro ran again.
  EXPECT_TRUE(!loadingScreen || !loadingScreen->activeInHierarchy()) << "the intro runs once per launch";
}

TEST_F(TinyFixture, StartUpStartsTheAppEventsServiceOnceAndOnlyOnline) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  struct Calls {
    bool initialized = false;
    int initializations = 0, activations = 0;
    std::function<void(bool)> onVisibility;
  };
  // The callbacks hold the counters through a shared pointer, so the counters last as long as any
  // callback in the service does.
  auto calls = std::make_shared<Calls>();
  // A reference to the shared service object: the launches below find the fake functions there.
  AppEventsService& service = appEventsService();
  service.isInitialized = [calls] { return calls->initialized; };
  service.reportAppActivation = [calls] { ++calls->activations; };
  service.initialize = [calls](std::function<void()> onComplete, std::function<void(bool)> onVisibility) {
    ++calls->initializations;
    // Set before onComplete runs, so code called from there already sees a started service.
    calls->initialized = true;
    // Kept so that the test can hide and show the app itself later on.
    calls->onVisibility = std::move(onVisibility);
    // Completion is reported within the call, which is why 0.2 seconds of frames are enough to see
    // the activation below.
    onComplete();
  };
  auto server = serve();
  {
    Launch offline(data, QM_ASSETS_SMALL_DIR, server->base(), /*offline=*/true);
    offline.start();
    offline.runFor(0.2);
    EXPECT_EQ(calls->initializations, 0) << "not started without a network";
  }
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  launch.start();
  launch.runFor(0.2);
  EXPECT_EQ(calls->initializations, 1);
  EXPECT_EQ(calls->activations, 1) << "reported once the service has started";
  ASSERT_TRUE(calls->onVisibility);
  calls->onVisibility(false);
  EXPECT_EQ(launch.engine().timeScale(), 0.f) << "hidden: the game clock stops";
  calls->onVisibility(true);
  EXPECT_EQ(launch.engine().timeScale(), 1.f);
  // Every return to the menu brings a copy that reports an activation before it goes.
  launch.engine().loadScene("AdventureGameplayScreen");
  launch.runFor(0.1);
  launch.engine().loadScene("MainMenu");
  launch.runFor(0.1);
  // The service says it is initialized by now, so the returning menu adds an activation (1 + 1 =
  // 2) but no second initialization.
  EXPECT_EQ(calls->initializations, 1);
  EXPECT_EQ(calls->activations, 2);
  // The service outlives this test, so the fakes are replaced by an empty one before the next test
  // runs.
  service = AppEventsService{};
}

TEST_F(TinyFixture, LootboxLevelsWithoutBothEntriesAreSkipped) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  // Level 3 has only its full-size entry: the list ends one short of its pair.
  auto lootbox = names.lootbox;
  // Added to a copy, so names.lootbox still lists complete pairs and can serve as the expected set
  // below.
  lootbox.push_back(lootboxFileName(3));
  {
    // The temporary stream closes at the end of the statement, so the new list is complete on disk
    // before the server starts.
    std::ofstream(treeDir + "/lists/lootbox.json") << Json(lootbox).dump();
    std::ofstream(treeDir + "/files/" + lootboxFileName(3)) << "three";
  }
  auto server = serve();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  clearLogLines();
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  expectAllPresent(data, names.lootbox);
  EXPECT_FALSE(fs::exists(data + "/" + lootboxFileName(3))) << "a level without both files is skipped";
  auto lines = takeLogLines();
  EXPECT_EQ(countLines(lines, "lootbox level 3 is not in the lootbox list; skipped"), 1);
  // A fresh order runs over 1 to 43 while the tiny list holds just a few levels. The line for 43
  // shows that a gap does not stop the walk before the highest level.
  EXPECT_EQ(countLines(lines, "lootbox level 43 is not in the lootbox list; skipped"), 1);
}

TEST_F(TinyFixture, AStoredLootboxOrderIsUsedAsItIs) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  {
    std::string err;
    auto store = Store::open(data, &err);
    ASSERT_TRUE(store) << err;
    // A single level is far from the usual 43, so filling up or re-shuffling the order would show
    // at once.
    Prefs(*store).setIntArray(keys::myLootboxOrderArray, {2});
    store->save();
  }
  auto server = serve();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  EXPECT_EQ(launch.prefs().getIntArray(keys::myLootboxOrderArray), std::vector<int>{2});
  EXPECT_TRUE(fs::exists(data + "/" + lootboxFileName(2)));
  EXPECT_TRUE(fs::exists(data + "/" + lootboxFileName(2, true)));
  // Level 1 would come first in a fresh order; its absence shows that the stored one decided what
  // was fetched.
  EXPECT_FALSE(fs::exists(data + "/" + lootboxFileName(1)));
}

// Each fault: no crash, no truncated or temp file, nothing outside the app data folder, and a
// later run without faults completes the set.
class FaultSwitch : public TinyFixture, public ::testing::WithParamInterface<const char*> {};

// Runs once under a fault and once without it on the same data folder. The first part checks that
// whatever was kept is whole and in its place, not that everything arrived; completeness is asked
// of the second run.
TEST_P(FaultSwitch, LeavesNoDamageAndALaterRunCompletes) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  const std::string faults = GetParam();
  auto treeBefore = listTree(treeDir);
  // A name climbing out with "../../" from the app data folder would land here.
  const fs::path outside = fs::path(data).parent_path().parent_path();
  // This folder is the parent of the test's own one and is shared with other programs, so it is
  // compared with its earlier state and not expected to be empty.
  auto evilBefore = evilNames(outside);
  {
    auto server = serve(faults, 3);
    Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
    launch.http().setTimeoutSeconds(1.0);  // a slow answer becomes a timeout, the hardest case
    clearLogLines();
    launch.start();
    // Failed requests cost extra time, so the limit is 600 game seconds, 36000 frames, against 30
    // to 120 in the tests without faults.
    ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 600)) << "gave up or hung under " << faults;
    expectFilesIntact(data, treeDir, names.all());
    if (faults.rfind("hostile", 0) == 0) {
      auto lines = takeLogLines();
      bool refused = std::any_of(lines.begin(), lines.end(),
                                 [](auto& l) { return l.rfind("refused unsafe file name \"../../evil", 0) == 0; });
      EXPECT_TRUE(refused) << "the hostile name is refused with a log line";
    }
  }
  // Only the app data folder changed: the tree is as it was, and nothing was written beside them.
  EXPECT_EQ(listTree(treeDir), treeBefore);
  auto top = listTree(tmp.path());
  // Paths are relative to the test folder, so the prefix accepts the two folders themselves and
  // everything inside them.
  for (auto& p : top) EXPECT_TRUE(p.rfind("data", 0) == 0 || p.rfind("tree", 0) == 0) << p;
  EXPECT_EQ(evilNames(outside), evilBefore) << "something was written above the test folder";

  auto server = serve();
  // The faulty server and its launch have ended with their scope. This launch finds the files and
  // the store they left behind.
  Launch later(data, QM_ASSETS_SMALL_DIR, server->base());
  later.start();
  ASSERT_TRUE(later.runUntil([&] { return later.settled(); }, 60));
  expectAllPresent(data, names.all());
  expectFilesIntact(data, treeDir, names.all());
  EXPECT_EQ(later.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 60);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSwitch,
                         ::testing::Values("drop:0.5", "500:0.5", "truncate:0.5", "badjson:0.5", "hostile", "slow:0.15"),
                         [](const auto& info) {
                           // A gtest name may hold no colon or dot, so these are dropped:
                           // "drop:0.5" becomes "fdrop05" and "500:0.5" becomes "f50005". Values
                           // must still differ after that, since test names have to be unique.
                           std::string n = info.param;
                           std::string out;
                           for (char c : n)
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return "f" + out;
                         });

TEST_F(TinyFixture, ListAnswersNestedTooDeepAreRefusedAndTheLaunchGoesOn) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve("deepjson");
  Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
  clearLogLines();
  launch.start();
  // A refused answer must count as finished; a loader that kept waiting for its list would never
  // let settled() become true.
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
  auto lines = takeLogLines();
  // The pro, adventure and lootbox lists and the authors.
  EXPECT_EQ(countLines(lines, "cannot read a list answer: JSON nested deeper than 64 levels"), 4);
  // The array stays unset, so not even the built-in author is entered when the answer is refused.
  EXPECT_FALSE(InitialLoaderStatics::authorsInfoArray.has_value());
}

TEST_F(TinyFixture, FileAnswersThatAreNoPictureAreNeverKeptOrCounted) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  {
    // Empty bodies, an HTML page, garbage and bodies cut short without a length, in turn.
    auto server = serve("junk");
    Launch launch(data, QM_ASSETS_SMALL_DIR, server->base());
    clearLogLines();
    launch.start();
    ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 30));
    auto lines = takeLogLines();
    const auto refused = std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("refused ", 0) == 0; });
    // Exactly one refusal for each listed file: none slips through, and none is asked for again
    // within the launch.
    EXPECT_EQ(refused, static_cast<long>(names.all().size()));
    for (const auto& n : names.all()) EXPECT_FALSE(fs::exists(data + "/" + n)) << n << " was kept";
    // Tests for the key itself, because reading it with a default of 0 could not tell a stored 0
    // from no value.
    EXPECT_FALSE(launch.store().hasKey(keys::lastDownloadedClassicLevelNumber));
  }
  // A file an earlier version kept although it was an error page is fetched again.
  std::ofstream(data + "/" + adventureFileName(51)) << "<html>502 Bad Gateway</html>";
  auto server = serve();
  Launch later(data, QM_ASSETS_SMALL_DIR, server->base());
  later.start();
  ASSERT_TRUE(later.runUntil([&] { return later.settled(); }, 30));
  expectAllPresent(data, names.all());
  // The byte comparison is what proves that the planted page was replaced; its mere presence would
  // satisfy the check before this one.
  expectFilesIntact(data, treeDir, names.all());
  EXPECT_EQ(later.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 60);
}

TEST_F(TinyFixture, TheWalkOverFilesOnTheDiskNeverLowersTheLevelAndWritesOnce) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  auto server = serve();
  {
    Launch first(data, QM_ASSETS_SMALL_DIR, server->base());
    first.start();
    ASSERT_TRUE(first.runUntil([&] { return first.settled(); }, 30));
    // Later levels were counted by a run whose files are on the disk too (a longer list then).
    first.store().setInt(keys::lastDownloadedClassicLevelNumber, 350);
    // The raised value must be on disk before the second launch opens the store.
    ASSERT_TRUE(first.store().save());
  }
  Launch again(data, QM_ASSETS_SMALL_DIR, server->base());
  // Read after construction and before start(), so commits made while opening the store are not
  // counted.
  const uint64_t commitsBefore = again.store().commits();
  again.start();
  int lowest = 350;
  ASSERT_TRUE(again.runUntil(
      [&] {
        // The predicate runs after every frame, so a dip that is put right later is caught too.
        // The tiny tree alone would give 60, well below the stored 350.
        lowest = std::min(lowest, again.store().getInt(keys::lastDownloadedClassicLevelNumber, 0));
        return again.settled();
      },
      30));
  EXPECT_EQ(lowest, 350) << "a launch killed during the walk would have kept the lower value";
  // Checked while the launch is still alive, because its destructor saves the store again.
  EXPECT_LE(again.store().commits() - commitsBefore, 1u) << "one write for the whole walk at most";
}

}  // namespace

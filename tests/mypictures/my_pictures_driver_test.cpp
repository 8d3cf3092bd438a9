// The script driver's `import` and `remove-picture` from outside: the pictures join the classic
// pool, stay after a restart, and a removed one leaves with its keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/json.h"
#include "tests/driver/driver_run.h"
#include "tests/mypictures/picture_fixtures.h"

namespace qm {
namespace {

// Runs the driver as a separate process on scripts and checks the picture import and removal
// through its JSON output lines. Each test fills a Folders with generated photos, runs one or more
// scripts against its data folder, then picks answers out of the lines by the keys they contain.
// Since a Folders passes the same data folder to each run, a second run acts as a restart and sees
// what the first one stored. Where a script asks the same question twice, the order of the answers
// tells before from after.
struct Folders {
  fs::path root;
  fs::path photos = root / "my photos", data = root / "data";
  // The process id and the test's name keep tests run side by side apart. The tag separates
  // several folders made within one test, which would otherwise share a root and be deleted under
  // each other.
  explicit Folders(const std::string& tag = "")
      : root(fs::temp_directory_path() / ("qm-mypictures-driver-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + tag)) {
    photos = root / "my photos";
    data = root / "data";
    fs::create_directories(photos);
    fs::create_directories(data);
  }
  ~Folders() {
    // With an error code, remove_all reports a failed cleanup without throwing, which a destructor
    // must not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void put(const std::string& name, const Bytes& b) {
    std::ofstream(photos / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  DriverRun run(const std::string& script) { return runDriver(script, "--data-dir " + data.string()); }
};

// Returns the first object holding the key, skipping lines that do not parse, or a null value when
// there is none. A script that prints the key twice needs its own loop, as the later tests have.
Json lineWith(const DriverRun& r, const std::string& key) {
  for (auto& l : r.lines)
    if (auto j = parseJson(l); j && j->is_object() && j->contains(key)) return *j;
  return Json();
}

// The pool the classic screen builds for `pack` ("" is random play) in a fresh launch.
std::vector<std::string> poolFor(Folders& f, const std::string& pack) {
  // The pack is set before the scene is opened, because the pool is read from ZenTexturesLoader
  // once that scene has run a few frames.
  DriverRun r = f.run("start\nframes 3\nstate set InitialLoader.currentPack \"" + pack +
                      "\"\nscene GameScreen\nframes 5\ninspect ZenTexturesLoader\nquit\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Json j = lineWith(r, "imagesFilenames");
  // A missing answer gives an empty pool, so the caller's comparison fails instead of the
  // conversion throwing.
  return j.is_null() ? std::vector<std::string>{} : j["imagesFilenames"].get<std::vector<std::string>>();
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(MyPicturesDriver, ImportedPicturesPlayAndStayAfterARestart) {
  Folders f;
  f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
  f.put("Tower.jpg", fixtures::flatJpeg(300, 700));
  // A file that is no picture, to be counted as refused beside the two imported ones.
  f.put("readme.txt", Bytes{'x'});
  DriverRun first = f.run("start\nframes 2\nimport \"" + f.photos.string() + "\"\nlog\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  Json counts = lineWith(first, "imported");
  EXPECT_EQ(counts["imported"], 2);
  EXPECT_EQ(counts["refused"], 1);
  int readmeLines = 0;
  const Json log = lineWith(first, "log");
  // Each comparison adds 1 or 0, so the sum is the number of log entries naming the file. Exactly
  // one is wanted: the refusal is reported, but not repeated.
  for (auto& l : log["log"]) readmeLines += l.get<std::string>().find("readme.txt") != std::string::npos;
  EXPECT_EQ(readmeLines, 1) << log.dump();

  std::vector<std::string> pack = poolFor(f, "mypictures");
  // Sorted so that the check does not depend on the order in which the pool was built.
  std::sort(pack.begin(), pack.end());
  EXPECT_EQ(pack, (std::vector<std::string>{"Beach.mypicture.jpg", "Tower.mypicture.jpg"}));
  std::vector<std::string> random = poolFor(f, "");
  EXPECT_TRUE(has(random, "Beach.mypicture.jpg") && has(random, "Tower.mypicture.jpg"));
}

TEST(MyPicturesDriver, ARemovedPictureLeavesWithItsKeys) {
  Folders f;
  f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
  f.put("Tower.jpg", fixtures::flatJpeg(300, 700));
  // The key joins the stored file name and the pack name, so it belongs to this one picture within
  // this pack.
  const std::string key = "highscore_Beach.mypicture.jpg_mypictures";
  // Both keys are written after the import and before the removal, so finding them empty later
  // shows that the removal cleared them. The second removal names a picture that was never
  // imported.
  DriverRun r = f.run("start\nframes 2\nimport \"" + f.photos.string() + "\"\nstore set " + key +
                      " int 450\nstore set isFavoriteBeach.mypicture.jpg int 1\n"
                      "remove-picture Beach.mypicture.jpg\nremove-picture Nothing.mypicture.jpg\nquit\n");
  EXPECT_EQ(r.exitCode, 1) << "removing a picture that is not there is an error";
  Json error = lineWith(r, "error");
  ASSERT_TRUE(error.is_object());
  EXPECT_NE(error["error"].get<std::string>().find("Nothing"), std::string::npos);

  DriverRun after = f.run("store get " + key + " int\nstore get isFavoriteBeach.mypicture.jpg int\nquit\n");
  // This script asks only for the two removed keys, so every line it prints must hold a null
  // value.
  for (auto& l : after.lines) EXPECT_NE(l.find("\"value\":null"), std::string::npos) << l;
  EXPECT_FALSE(fs::exists(f.data / "Beach.mypicture.jpg"));
  EXPECT_FALSE(fs::exists(f.data / "Beach.mypicture-thumb.jpg"));
  std::vector<std::string> pack = poolFor(f, "mypictures");
  EXPECT_EQ(pack, std::vector<std::string>{"Tower.mypicture.jpg"});
}

TEST(MyPicturesDriver, TheOwnedPacksGridGainsThePackWhileItShows) {
  Folders f;
  f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
  // The grid is inspected on both sides of the import without leaving the window, so the new cell
  // must come from a live update and not from opening the window again.
  DriverRun r = f.run("store set onboardingProgress int 10\nstore set season1CurrentLevel int 3\nstart\nwait 4\ntap ZenButton\nwait 0.5\ntap SelectPackButton\n"
                      "wait 0.5\ninspect PurchasedPacksGridSetup\nimport \"" + f.photos.string() +
                      "\"\ninspect PurchasedPacksGridSetup\nwait 1\nhttp\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << (r.lines.empty() ? "" : r.lines.back());
  std::vector<Json> grids;
  for (auto& l : r.lines)
    if (auto j = parseJson(l); j && j->contains("cells")) grids.push_back(*j);
  ASSERT_EQ(grids.size(), 2u);
  auto holds = [](const Json& g) {
    for (auto& c : g["cells"])
      if (c == "OwnedPack_mypictures") return true;
    return false;
  };
  // The first reading shows that the pack was absent, without which the second would prove
  // nothing.
  EXPECT_FALSE(holds(grids[0]));
  EXPECT_TRUE(holds(grids[1]));
  // Listed like a downloaded pack, and still nothing of it is asked of the content server.
  const Json http = lineWith(r, "http");
  ASSERT_TRUE(http.is_object());
  for (auto& request : http["http"]) EXPECT_EQ(request["url"].get<std::string>().find("mypicture"), std::string::npos) << request;
}

// The zen panel's random count, open while the pictures arrive, reads what a fresh launch reads.
TEST(MyPicturesDriver, TheRandomCountFollowsAnImportWhileThePanelShows) {
  Folders f;
  f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
  const std::string open = "store set onboardingProgress int 10\nstore set season1CurrentLevel int 3\nstart\nwait 4\n"
                           "tap ZenButton\nwait 0.5\n";
  // The count is read before and after the import in one launch, with the panel left open between
  // the readings.
  DriverRun during = f.run(open + "get randomButtonCount\nimport \"" + f.photos.string() +
                           "\"\nwait 0.5\nget randomButtonCount\nquit\n");
  ASSERT_EQ(during.exitCode, 0) << during.err;
  std::vector<std::string> counts;
  for (auto& l : during.lines)
    if (auto j = parseJson(l); j && j->value("name", "") == "randomButtonCount") counts.push_back((*j)["text"]);
  ASSERT_EQ(counts.size(), 2u);
  // The second launch uses the same data folder, so its count already includes the imported
  // picture and serves as the expected value.
  DriverRun later = f.run(open + "get randomButtonCount\nquit\n");
  const Json fresh = lineWith(later, "name");
  ASSERT_TRUE(fresh.is_object()) << later.err;
  // Without this check, a count that never changed could still pass the comparison below.
  EXPECT_NE(counts[0], fresh["text"]) << "the import changes what random play draws";
  EXPECT_EQ(counts[1], fresh["text"]);
}

// The progress card holds what it says: with its detail line while the import runs, and once the
// summary alone is left, only the caption and the bar, its bottom where it was.
TEST(MyPicturesDriver, TheProgressCardShrinksToItsSummary) {
  Folders f;
  for (const char* name : {"A.jpg", "B.jpg", "C.jpg"}) f.put(name, fixtures::flatJpeg(600, 400));
  // With --no-wait the script goes on while the import runs, so the first listing catches the card
  // at work. The later "import wait" holds the second listing back until the import has ended.
  DriverRun r = f.run("store set onboardingProgress int 10\nstart\nwait 2\nimport --no-wait \"" + f.photos.string() +
                      "\"\nframes 2\nelements\nimport wait\nframes 2\nelements\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::map<std::string, Json>> shots;
  for (auto& l : r.lines)
    if (auto j = parseJson(l); j && j->contains("elements")) {
      // Elements are keyed by name, so if two share a name the later one is kept.
      std::map<std::string, Json> byName;
      for (auto& e : (*j)["elements"]) byName[e["name"].get<std::string>()] = e;
      shots.push_back(byName);
    }
  ASSERT_EQ(shots.size(), 2u);
  auto rect = [](const std::map<std::string, Json>& shot, const std::string& name) {
    auto it = shot.find(name);
    // An element that is not listed gives an empty vector, which the size checks catch before any
    // index is used.
    return it == shot.end() ? std::vector<float>{} : (*it).second["rect"].get<std::vector<float>>();
  };
  const auto running = rect(shots[0], "ImportCard"), done = rect(shots[1], "ImportCard");
  ASSERT_EQ(running.size(), 4u);
  ASSERT_EQ(done.size(), 4u);
  EXPECT_EQ(shots[0].count("ImportDetail"), 1u) << "the running count shows";
  // Index 3 is the card's height and index 1 its bottom edge. The height must fall while the
  // bottom stays within 1, so the card shrinks from the top.
  EXPECT_LT(done[3], running[3]);
  EXPECT_NEAR(done[1], running[1], 1) << "the bottom stays";
  const auto bar = rect(shots[1], "ImportBar");
  ASSERT_EQ(bar.size(), 4u);
  EXPECT_GE(bar[1], done[1]);
  // The bar must start at or above the card's bottom and at most 60 over it. With the card's
  // bottom at 100, a bar at 150 passes and one at 170 fails.
  EXPECT_LE(bar[1] - done[1], 60) << "no empty row under the bar";
}

// The pause window offers removal only for a picture of the player's own, and asks once first.
TEST(MyPicturesDriver, ThePauseWindowRemovesTheOwnPictureBeingPlayed) {
  Folders f;
  f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
  f.put("Tower.jpg", fixtures::flatJpeg(300, 700));
  const std::string open = "store set onboardingProgress int 10\nstore set season1CurrentLevel int 3\nstart\nwait 1\n";
  // The stored list is read after each of the two presses, which tells the asking press from the
  // removing one. The pool and the pause window are inspected last, once the removal has had time
  // to take effect.
  DriverRun r = f.run(open + "import \"" + f.photos.string() +
                      "\"\nstate set InitialLoader.currentPack \"mypictures\"\nscene GameScreen\nwait 1\ntap PauseButton\n"
                      "wait 0.5\ninspect MyPictureRemoval\ntap RemovePictureButton\nstore get myPictures stringarray\n"
                      "tap RemovePictureButton\nwait 0.5\nstore get myPictures stringarray\ninspect ZenTexturesLoader\n"
                      "get PauseWindow\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << (r.lines.empty() ? "" : r.lines.back());
  std::vector<Json> lists;
  Json removal, pool, pause;
  for (auto& l : r.lines) {
    auto j = parseJson(l);
    if (!j) continue;
    // Only the two "store get" answers are expected to carry a key, so lists holds the stored
    // pictures after the first press and then after the second.
    if (j->contains("key")) lists.push_back((*j)["value"]);
    if (j->value("class", "") == "MyPictureRemoval") removal = *j;
    if (j->contains("imagesFilenames")) pool = *j;
    if (j->value("name", "") == "PauseWindow") pause = *j;
  }
  EXPECT_EQ(removal["shown"], true);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].size(), 2u) << "the first press only asks";
  ASSERT_EQ(lists[1].size(), 1u);
  // The test does not fix which of the two pictures is being played, so the survivor is taken from
  // the store and compared with the pool.
  const std::string kept = lists[1][0].get<std::string>();
  EXPECT_EQ(pool["imagesFilenames"], Json::array({kept})) << "the running pool lost the removed picture";
  EXPECT_EQ(pause["active"], false) << "the next picture plays";

  // The first Folders is still alive here, so the tag gives this one its own root. Nothing is
  // imported into it, so the picture being played is not the player's own and removal must not be
  // offered.
  Folders plain("-plain");
  DriverRun packaged = plain.run(open + "scene GameScreen\nwait 1\ntap PauseButton\nwait 0.5\ninspect MyPictureRemoval\nquit\n");
  EXPECT_EQ(lineWith(packaged, "class")["shown"], false);
}

// A removal that fails (the picture went another way meanwhile) refuses the press, and like every
// other vibration that stays silent while vibration is switched off.
TEST(MyPicturesDriver, AFailedRemovalRefusesOnlyWithVibrationOn) {
  for (bool vibrate : {true, false}) {
    Folders f(vibrate ? "-on" : "-off");
    f.put("Beach.jpg", fixtures::flatJpeg(600, 400));
    const std::string open = std::string("store set vibrateOn bool ") + (vibrate ? "true" : "false") +
                             "\nstore set onboardingProgress int 10\nstore set season1CurrentLevel int 3\nstart\nwait 1\n";
    // The first press only asks. The script then removes the picture itself, so the confirming
    // press finds nothing to remove and fails.
    DriverRun r = f.run(open + "import \"" + f.photos.string() +
                        "\"\nstate set InitialLoader.currentPack \"mypictures\"\nscene GameScreen\nwait 1\ntap PauseButton\n"
                        "wait 0.5\ntap RemovePictureButton\nremove-picture Beach.mypicture.jpg\nvibrations\n"
                        "tap RemovePictureButton\nvibrations\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Json> felt;
    for (auto& l : r.lines)
      if (auto j = parseJson(l); j && j->contains("vibrations")) felt.push_back((*j)["vibrations"]);
    ASSERT_EQ(felt.size(), 2u);
    // Only the reading after the failed press is judged: exactly one refusal with vibration on,
    // and an empty list with it off.
    EXPECT_EQ(felt[1], vibrate ? Json::array({"refusal"}) : Json::array()) << "vibration " << (vibrate ? "on" : "off");
  }
}

}  // namespace
}  // namespace qm

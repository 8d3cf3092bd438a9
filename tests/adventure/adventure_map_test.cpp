// The level map window: which levels it shows and locks, gaps, the gold frontier, replaying a level,
// the thumbnails' files and sizes, a build spread over frames, bounded thumbnails while scrolling, load more.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "adventure/adventure_gameplay_screen.h"
#include "adventure/adventure_layout.h"
#include "adventure/adventure_level_preview.h"
#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/scroll_view.h"
#include "adventure_test_support.h"
#include "content/game_asset_loader.h"
#include "content/level_files.h"
#include "platform/http/http_client.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/scenes.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Opens the level map in a running game and compares its cells with the thumbnail files and
// progress numbers a test has prepared. Each test writes files and store values first and then
// opens the map, because the map takes its list of levels when it is built. Building, decoding and
// scrolling are spread over frames, so the tests step frames and wait for building() to end before
// they look at the whole grid. Files and progress live in one folder, which a second launch can
// use again.
class LevelMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip inside SetUp also keeps the test body from running, so no test meets the null play
    // pointer this leaves.
    if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)";
    launch();
  }
  void launch(int w = 1080, int h = 2340) { play = std::make_unique<Play>(dir.path(), w, h); }
  // Thumbnails of downloaded levels from..to, as the downloads name them, skipping the given ones.
  void putThumbnails(int from, int to, std::set<int> skip = {}) {
    for (int i = from; i <= to; ++i) {
      if (skip.count(i)) continue;
      // All these files hold the same small picture; only the names differ. The name comes from
      // levelFileFor because a level's file need not carry its own number: level 60 uses pro
      // picture 006.
      putLevelFile(dir.path(), levelFileFor(i, true).fileName, "Season1/Thumbs/001_adventureLevel_thumb.jpg");
    }
  }
  // Loads the scene, waits up to five seconds of play for the grid to be built and gives it two
  // more frames to settle. Returns null when the screen has no handler, so callers check it before
  // use.
  AdventureLevelsScreenHandler* open() {
    play->engine().loadScene(kAdventureLevelsScreen.name);
    play->frames(1);
    AdventureLevelsScreenHandler* h = play->levelMap();
    if (h) play->runUntil([&] { return !h->building(); }, 5);
    play->frames(2);
    return h;
  }
  // Lists level numbers in the order of the cells, so comparing with range() checks order and gaps
  // as well as membership.
  std::vector<int> levels(AdventureLevelsScreenHandler* h, bool lockedOnly) {
    std::vector<int> out;
    for (auto& c : h->shownLevels())
      if (!lockedOnly || c.locked) out.push_back(c.level);
    return out;
  }
  // Both ends are included: range(1, 5, {3}) gives 1, 2, 4, 5.
  static std::vector<int> range(int from, int to, std::set<int> skip = {}) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
      if (!skip.count(i)) out.push_back(i);
    return out;
  }

  // Declared before play so that it is destroyed after it: the game goes first, then the folder it
  // runs on.
  TempDir dir{"adventure-map"};
  std::unique_ptr<Play> play;
};

TEST_F(LevelMap, FirstLaunchShowsThePackagedFiftyWithOnlyLevelOneOpenAndGold) {
  AdventureLevelsScreenHandler* h = open();
  ASSERT_TRUE(h);
  EXPECT_EQ(levels(h, false), range(1, 50));
  // With nothing stored the frontier is 1, so the 49 levels from 2 to 50 are locked.
  EXPECT_EQ(levels(h, true), range(2, 50));
  AdventureLevelPreview* first = h->previewOf(1);
  AdventureLevelPreview* second = h->previewOf(2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->thumbnail()->color(), adventure_ui::kFrontierTint);
  EXPECT_FALSE(first->lockOverlay()->activeSelf());
  EXPECT_TRUE(second->lockOverlay()->activeSelf());
  EXPECT_TRUE(first->hasThumbnail());
  EXPECT_EQ(first->thumbnail()->sprite()->texture->name, "001_adventureLevel_thumb.jpg");
  EXPECT_EQ(h->previewOf(10)->isAvailable, false);
  EXPECT_EQ(*play->find("levelNumberText")->textString(), "LEVEL 1");
}

TEST_F(LevelMap, FrontierThirtySevenWithAHundredAndTwentyDownloadedAndOneThumbnailMissing) {
  // The stored number says 120 while the file for 77 is absent, so the map has to look at the
  // files and not just count up to the number.
  putThumbnails(51, 120, {77});
  play->setInt(keys::currentAdventureLevel, 37);
  play->setInt(keys::lastDownloadedClassicLevelNumber, 120);
  AdventureLevelsScreenHandler* h = open();
  ASSERT_TRUE(h);
  EXPECT_EQ(levels(h, false), range(1, 120, {77})) << "a missing thumbnail leaves a gap, not an empty cell";
  EXPECT_EQ(levels(h, true), range(38, 120, {77}));
  EXPECT_EQ(h->previewOf(37)->thumbnail()->color(), adventure_ui::kFrontierTint);
  EXPECT_EQ(h->previewOf(36)->thumbnail()->color(), adventure_ui::kWhite);
  // No empty cell stands in for it: 119 cells make 30 rows.
  EXPECT_FLOAT_EQ(h->scroll->contentHeight, 30 * (h->cellSize.y + h->spacing) + h->spacing);

  // A locked level refuses; an open one starts, the frontier staying where it is.
  h->scrollToLevel(40);
  play->frames(2);
  // Empties the list of vibrations, so that the one found after the tap belongs to the refusal.
  play->engine().takeVibrations();
  play->tap("LevelPreview40");
  EXPECT_EQ(play->engine().sceneName(), kAdventureLevelsScreen.name);
  EXPECT_EQ(play->engine().takeVibrations(), std::vector<std::string>{"refusal"});
  h->scrollToLevel(12);
  play->frames(2);
  play->tap("LevelPreview12");
  EXPECT_EQ(play->engine().sceneName(), "AdventureGameplayScreen");
  EXPECT_EQ(StaticFields::currentZenLevel, 12);
  // Starting level 12 changes the current level only. The stored frontier stays at 37, otherwise a
  // replay would lock levels 13 to 37 again.
  EXPECT_EQ(play->getInt(keys::currentAdventureLevel, 1), 37);
}

TEST_F(LevelMap, LevelsThreeThirtyToThreeFiftyShowTheirAdventureThumbnails) {
  for (int level : {330, 340, 350})
    putLevelFile(dir.path(), adventureFileName(level, true), "Season1/Thumbs/003_adventureLevel_thumb.jpg");
  // A pro thumbnail under the number those levels would have had is not theirs.
  putLevelFile(dir.path(), hardcoreFileName(33, true), "Hardcore/Thumbs/001_hardcoreLevel_thumb.jpg");
  play->setInt(keys::lastDownloadedClassicLevelNumber, 350);
  AdventureLevelsScreenHandler* h = open();
  // Levels 51 to 329 have no files here, so the list jumps from 50 straight to 330 although the
  // stored number is 350.
  std::vector<int> expected = range(1, 50);
  for (int level : {330, 340, 350}) expected.push_back(level);
  EXPECT_EQ(levels(h, false), expected);
  h->scrollToLevel(330);
  // Thumbnails are decoded a few per frame, so the rows just scrolled to need some time to fill.
  play->runFor(0.5);
  for (int level : {330, 340, 350}) {
    AdventureLevelPreview* p = h->previewOf(level);
    ASSERT_TRUE(p && p->hasThumbnail()) << level;
    EXPECT_EQ(p->thumbnail()->sprite()->texture->name, adventureFileName(level, true));
  }
}

TEST_F(LevelMap, TheGridIsBuiltAndDecodedAFewCellsAtATime) {
  putThumbnails(51, 350);
  play->setInt(keys::lastDownloadedClassicLevelNumber, 350);
  play->engine().loadScene(kAdventureLevelsScreen.name);
  AdventureLevelsScreenHandler* h = play->levelMap();
  ASSERT_TRUE(h);
  // Loading the scene already adds a first batch of cells, which must keep to the same limit as
  // later frames.
  size_t cells = h->shownLevels().size();
  // The count starts at 0, so the first difference in the loop also includes whatever was decoded
  // while the scene loaded. The limit of 100 frames ends the loop if the build never finishes.
  int decoded = 0, frames = 0;
  EXPECT_LE(cells, static_cast<size_t>(AdventureLevelsScreenHandler::kCellsPerFrame));
  while (h->building() && frames < 100) {
    play->frames(1);
    ++frames;
    size_t nowCells = h->shownLevels().size();
    int nowDecoded = h->inspect()["thumbnailsDecoded"].get<int>();
    // The subtraction is unsigned: if the list ever shrank, the result would wrap to a huge number
    // and fail the check.
    EXPECT_LE(nowCells - cells, static_cast<size_t>(AdventureLevelsScreenHandler::kCellsPerFrame));
    EXPECT_LE(nowDecoded - decoded, AdventureLevelsScreenHandler::kDecodesPerFrame);
    cells = nowCells;
    decoded = nowDecoded;
  }
  EXPECT_FALSE(h->building());
  EXPECT_EQ(cells, 350u);
  EXPECT_GE(frames, 350 / AdventureLevelsScreenHandler::kCellsPerFrame);
}

TEST_F(LevelMap, ScrollingKeepsOnlyTheThumbnailsNearTheViewport) {
  putThumbnails(51, 350);
  play->setInt(keys::lastDownloadedClassicLevelNumber, 350);
  AdventureLevelsScreenHandler* h = open();
  ASSERT_EQ(h->shownLevels().size(), 350u);
  ScrollView* scroll = h->scroll;
  const float viewH = scroll->element().size().y;
  // The division drops the fraction, and the 2 makes up for rows cut at the top and bottom. A view
  // of 2000 with rows of 300 gives 6 + 2 = 8.
  const int rowsSeen = static_cast<int>(viewH / (h->cellSize.y + h->spacing)) + 2;
  // kRowsKept counts for both sides of the viewport, hence the factor 2.
  const int most = (rowsSeen + 2 * AdventureLevelsScreenHandler::kRowsKept) * h->columns;
  Element* viewport = play->find("LevelsViewport");
  Vec2 c = viewport->screenCenter();
  // Flick up again and again, as a finger would, down to the end of the grid.
  int peak = 0;
  // Stops at the end of the grid, or after 40 flicks if scrolling gets stuck.
  for (int flick = 0; flick < 40 && scroll->offset < scroll->maxOffset(); ++flick) {
    // The finger travels 1200 pixels in six moves of 200, from 600 below the centre to 600 above
    // it, with a frame after each so the scroll sees a speed.
    play->engine().pointerPress(c.x, c.y - 600);
    play->frames(1);
    for (int k = 1; k <= 6; ++k) {
      play->engine().pointerMove(c.x, c.y - 600 + 200 * k);
      play->frames(1);
      peak = std::max(peak, h->inspect()["thumbnailsShown"].get<int>());
    }
    play->engine().pointerRelease(c.x, c.y + 600);
    for (int k = 0; k < 20; ++k) {
      play->frames(1);
      // Sampled on the frames after the release too, because the grid may still glide and a brief
      // excess would not show at the end.
      peak = std::max(peak, h->inspect()["thumbnailsShown"].get<int>());
    }
  }
  EXPECT_FLOAT_EQ(scroll->offset, scroll->maxOffset());
  EXPECT_LE(peak, most);
  play->runFor(0.5);
  EXPECT_TRUE(h->previewOf(350)->hasThumbnail()) << "the rows in view fill in once the grid stands still";
  EXPECT_FALSE(h->previewOf(1)->hasThumbnail()) << "rows far out of sight gave their pixels back";
  EXPECT_EQ(play->engine().sceneName(), kAdventureLevelsScreen.name) << "a flick is not a tap";
}

TEST_F(LevelMap, ThumbnailsAreDecodedAtAboutTheSizeShown) {
  // A small screen shows cells narrower than half the thumbnails' width: the decoder halves them.
  play.reset();
  // The old game was reset first. Assigning a new one over it would build the second while the
  // first still ran on the same folder.
  launch(135, 292);
  AdventureLevelsScreenHandler* h = open();
  AdventureLevelPreview* p = h->previewOf(1);
  ASSERT_TRUE(p && p->hasThumbnail());
  // Cell sizes are in canvas units; the scale turns them into screen pixels, which can be compared
  // with the decoded width.
  const float shownPx = h->cellSize.x * play->engine().canvasScale();
  const int decodedW = p->thumbnail()->sprite()->texture->width;
  EXPECT_LT(decodedW, 96) << "the file is 96 pixels wide";
  // The decoder may shrink the picture but not below the size shown, or it would have to be
  // stretched.
  EXPECT_GE(decodedW, shownPx);
}

TEST_F(LevelMap, LoadMoreRestartsTheDownloadsAndHidesItsButtonAfterTwoSeconds) {
  // The launch's loader waits offline; stopped, it is idle until the button restarts it.
  GameAssetLoader* loader = GameAssetLoader::find(play->engine());
  ASSERT_TRUE(loader);
  loader->StopLoading();
  AdventureLevelsScreenHandler* h = open();
  ASSERT_TRUE(h);
  // Either state means the loader is at work, so idle needs both to be false.
  EXPECT_FALSE(loader->isDownloading() || loader->isRechecking());
  play->tap("DownloadMoreLevelsButton");
  EXPECT_TRUE(loader->isDownloading() || loader->isRechecking());
  // 1.9 seconds and then 0.2 more bracket the two second mark closely without depending on the
  // exact frame.
  play->runFor(1.9);
  EXPECT_TRUE(play->isShown("DownloadMoreLevelsButton"));
  play->runFor(0.2);
  EXPECT_FALSE(play->isShown("DownloadMoreLevelsButton"));
}

TEST_F(LevelMap, ReopeningRebuildsFromWhatIsThereNow) {
  AdventureLevelsScreenHandler* h = open();
  ASSERT_EQ(h->shownLevels().size(), 50u);
  h->CloseWindow();
  play->frames(1);
  // The cell itself outlives the closing; only its picture is gone.
  EXPECT_FALSE(h->previewOf(1)->hasThumbnail()) << "a closed window keeps no thumbnails";
  // Files and numbers change while the window is closed. OpenWindow must read them afresh, as the
  // scene is not loaded again.
  putThumbnails(51, 55);
  play->setInt(keys::lastDownloadedClassicLevelNumber, 55);
  play->setInt(keys::currentAdventureLevel, 52);
  h->OpenWindow();
  play->runUntil([&] { return !h->building(); }, 5);
  play->frames(2);
  EXPECT_EQ(levels(h, false), range(1, 55));
  EXPECT_EQ(levels(h, true), range(53, 55));
  EXPECT_EQ(*play->find("levelNumberText")->textString(), "LEVEL 52");
}

}  // namespace

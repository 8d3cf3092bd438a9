// The star track on the headless engine: where it opens, what the count-up grants, and that a prize
// is granted once across launches.
#include <gtest/gtest.h>

#include <cmath>

#include "startrack/populate_star_track.h"
#include "startrack/star_track_item.h"
#include "startrack/star_track_scroll_handler.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

using test::GameRun;

constexpr float kSpacing = PopulateStarTrack::kItemSpacing;

StarTrackScrollHandler& openTrack(GameRun& run, int lastShown, int stars) {
  run.prefs().setInt(keys::lastSavedStarTrackResult, lastShown);
  run.prefs().setInt(keys::starsCount, stars);
  if (!run.game().started()) {
    run.pastTutorial();
    run.start();
    // The shape collection loads in the background; items made before it arrives show no shape.
    for (int i = 0; i < 600 && !(GameAssetLoaderStatics::masksArray && GameAssetLoaderStatics::masksArray->size() > 1); ++i)
      run.frames(1);
  }
  run.engine().loadScene("StarTrackScreen");
  run.frames(2);
  auto* track = run.component<StarTrackScrollHandler>();
  if (!track) throw std::runtime_error("no star track");
  return *track;
}

// Runs until the opening sequence is over; a bound well past 41 steps of 3.5 s.
void finish(GameRun& run, StarTrackScrollHandler& track) {
  for (int i = 0; i < 60 * 200 && track.isAnimating(); ++i) run.frames(1);
  ASSERT_FALSE(track.isAnimating());
}

float trackX(StarTrackScrollHandler& track) { return track.content->localPosition().x; }
int stored(GameRun& run, const char* key) { return run.prefs().getInt(key, 0); }

TEST(StarTrack, OpensWithFortyItemsAfterTheStart) {
  GameRun run;
  auto& track = openTrack(run, 0, 0);
  ASSERT_EQ(track.content->childCount(), 41u);
  EXPECT_EQ(track.content->child(0)->name().find("TrackItem"), std::string::npos);
  auto* first = track.content->child(1)->getComponent<StarTrackItem>();
  auto* last = track.content->child(40)->getComponent<StarTrackItem>();
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->starsNeeded, 5);
  EXPECT_EQ(*first->coinsText->textString(), "1000");
  EXPECT_EQ(last->starsNeeded, 200);
  EXPECT_FALSE(track.isAnimating());
  EXPECT_FLOAT_EQ(trackX(track), 0);  // nothing shown yet: where the scene put it
}

// Each case: the counts at opening, then what the count-up granted and where the track stopped.
TEST(StarTrack, CountUpGrantsEachRewardReached) {
  struct Case {
    int L, S;
    int coins, trails, masks, lastSaved;
    float endX;  // in item spacings, negative: the content moves left
  };
  const Case cases[] = {
      {0, 12, 3000, 0, 0, 12, -2.4f},     // items 0 and 1, then 40 % toward item 2
      {12, 14, 0, 0, 0, 14, -2.88f},      // one slide from 40 % on by 80 % of what is left
      {12, 12, 0, 0, 0, 12, -2.4f},       // nothing new: placed, no animation
      {38, 40, 0, 1, 0, 40, -8},          // the trail
      {50, 55, 0, 0, 1, 55, -11},         // the first shape
      {45, 50, 0, 0, 0, 50, -10},         // zen lights and grants nothing
      {195, 260, 5000, 0, 0, 200, -40},   // stops after the last item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("L=" + std::to_string(c.L) + " S=" + std::to_string(c.S));
    GameRun run;
    run.prefs().setInt(keys::coinsCount, 100);
    auto& track = openTrack(run, c.L, c.S);
    if (c.L == c.S) {
      EXPECT_FALSE(track.isAnimating());
    }
    finish(run, track);
    EXPECT_EQ(stored(run, keys::coinsCount), 100 + c.coins);
    EXPECT_EQ(stored(run, keys::unlockedTrailsNumber), c.trails);
    EXPECT_EQ(stored(run, keys::unlockedMasksNumber), c.masks);
    EXPECT_EQ(stored(run, keys::lastSavedStarTrackResult), c.lastSaved);
    EXPECT_NEAR(trackX(track), c.endX * kSpacing, 0.5f);
    EXPECT_EQ(*track.currentStarsNumber->textString(), std::to_string(c.lastSaved));
  }
}

TEST(StarTrack, ItemsReachedAreLitAndTheShapeItemShowsShapeOne) {
  GameRun run;
  auto& track = openTrack(run, 45, 55);
  finish(run, track);
  for (int child : {9, 10, 11}) {
    Element* face = track.content->child(child)->child(0);
    EXPECT_EQ(face->sprite(), track.activeRewardSprite) << child;
  }
  EXPECT_EQ(track.content->child(12)->child(0)->sprite(), track.inactiveRewardSprite);
  Element& zen = *track.content->child(10);
  ASSERT_TRUE(zen.animator);
  EXPECT_TRUE(test::contains(zen.animator->history, "Unlock"));
  // The shape item shows shape 1 of the collection, once the collection is loaded.
  auto* shape = track.content->child(11)->getComponent<StarTrackItem>();
  ASSERT_EQ(shape->prizeTitle, "shape");
  ASSERT_TRUE(GameAssetLoaderStatics::masksArray && GameAssetLoaderStatics::masksArray->size() > 1);
  EXPECT_EQ(shape->shapeImage->sprite(), (*GameAssetLoaderStatics::masksArray)[1]->poster);
}

TEST(StarTrack, TheFingerSlidesTheTrackWithinItsEndsOnceTheCountIsShown) {
  GameRun run;
  auto& track = openTrack(run, 10, 10);
  const float start = trackX(track);
  Element& view = run.find("StarTrackScroll");
  const Vec2 c = view.screenCenter();
  const float s = run.engine().canvasScale();
  run.drag(c, {c.x - 2 * kSpacing * s, c.y}, 0.3);
  EXPECT_NEAR(trackX(track), start - 2 * kSpacing, 1);
  run.drag(c, {c.x + 50 * kSpacing * s, c.y}, 0.3);
  EXPECT_NEAR(trackX(track), 0, 0.5f);  // the start stays in reach, no further
  run.drag(c, {c.x - 60 * kSpacing * s, c.y}, 0.3);
  EXPECT_NEAR(trackX(track), -40 * kSpacing, 0.5f);
}

TEST(StarTrack, FirstStepGrantsItemZeroBeforeTheSecondStarts) {
  GameRun run;
  run.prefs().setInt(keys::coinsCount, 0);
  auto& track = openTrack(run, 0, 12);
  run.runFor(0.75);
  EXPECT_GT(track.starTrackCurrentResult, 1);
  EXPECT_LT(track.starTrackCurrentResult, 5);
  EXPECT_EQ(stored(run, keys::coinsCount), 0);
  run.runFor(1.0);  // past the first slide, in its pause
  EXPECT_EQ(stored(run, keys::coinsCount), 1000);
  EXPECT_EQ(stored(run, keys::lastSavedStarTrackResult), 5);
  EXPECT_NEAR(trackX(track), -kSpacing, 0.5f);
}

TEST(StarTrack, ARewardIsGrantedOnceAcrossLaunchesEvenWhenLeftMidSlide) {
  test::TempFolder data("startrack");
  {
    GameRun run(1080, 2340, data.path());
    run.prefs().setInt(keys::coinsCount, 0);
    auto& track = openTrack(run, 0, 7);
    run.runFor(0.9);  // mid-slide: the count climbed and was stored, no prize yet
    const int midway = stored(run, keys::lastSavedStarTrackResult);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 5);
    (void)track;
    run.engine().loadScene("MainMenu");
    run.frames(2);
    EXPECT_EQ(stored(run, keys::coinsCount), 0);
  }
  {
    GameRun run(1080, 2340, data.path());
    auto& track = openTrack(run, run.prefs().getInt(keys::lastSavedStarTrackResult, 0), 7);
    finish(run, track);
    EXPECT_EQ(stored(run, keys::coinsCount), 1000);
    EXPECT_EQ(stored(run, keys::lastSavedStarTrackResult), 7);
  }
  {
    GameRun run(1080, 2340, data.path());
    auto& track = openTrack(run, run.prefs().getInt(keys::lastSavedStarTrackResult, 0), 7);
    EXPECT_FALSE(track.isAnimating());
    EXPECT_EQ(stored(run, keys::coinsCount), 1000);
    EXPECT_NEAR(trackX(track), -1.4f * kSpacing, 0.5f);  // 40 % of the way from item 0 to item 1
  }
}

}  // namespace
}  // namespace qm

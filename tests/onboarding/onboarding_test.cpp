// The tutorial on the headless engine: the hole and its mark, the hint after a miss, the drop, the way back.
#include <gtest/gtest.h>

#include <cmath>

#include "board/board_math.h"
#include "onboarding/onboarding_piece_image_loader.h"
#include "onboarding/onboardings_handler.h"
#include "pro/pro_rules.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

using test::GameRun;

// The tutorial open and its piece at rest at the top, ready for a finger.
struct Tutorial {
  GameRun run;
  OnboardingPieceImageLoader* piece = nullptr;
  explicit Tutorial(int w = 1080, int h = 2340) : run(w, h) {
    run.start();
    run.runFor(1.5);
    piece = run.component<OnboardingPieceImageLoader>();
  }
  Vec2 hole() const { return piece->truePosition.xy(); }
  Vec2 pieceAt() { return run.find("Mask").screenCenter(); }
};

TEST(Tutorial, PieceWaitsAtTheTopAndTheMarkSitsOnTheHole) {
  Tutorial t;
  ASSERT_NE(t.piece, nullptr);
  EXPECT_EQ(t.run.engine().sceneName(), "OnboardingScreen");
  EXPECT_FALSE(t.piece->isMovingPuzzle);
  Vec2 p = t.pieceAt();
  EXPECT_NEAR(p.x, 540, 0.5);
  EXPECT_NEAR(p.y, 2340 - 2340 / 6.5f, 0.5);
  Rect side = t.run.find("Mask").screenRect();
  EXPECT_NEAR(side.w, 390, 0.5);
  Vec2 mark = t.run.find("TruePositionMask").screenCenter();
  EXPECT_NEAR(mark.x, t.hole().x, 0.5);
  EXPECT_NEAR(mark.y, t.hole().y, 0.5);
  // The mark shows the same part of the picture as the piece.
  Element& image = t.run.find("ImagePiece");
  Element& markImage = *t.run.find("TruePositionMask").child(0);
  ASSERT_TRUE(image.sprite() && markImage.sprite());
  EXPECT_EQ(image.sprite()->rect, markImage.sprite()->rect);
  EXPECT_EQ(image.sprite()->texture, markImage.sprite()->texture);
  // The hint runs from the start: the hand plays its animation, the arrow points at the mark.
  ASSERT_TRUE(t.run.find("hand").animator);
  EXPECT_TRUE(t.run.find("hand").animator->playing);
  EXPECT_TRUE(t.run.find("arrow").activeSelf());
}

TEST(Tutorial, MissHidesTheDotsAndBringsTheHintBack) {
  Tutorial t;
  Element& hand = t.run.find("hand");
  Element& arrow = t.run.find("arrow");
  ASSERT_TRUE(t.run.find("dots").activeSelf());
  const Vec2 start = t.pieceAt();
  // The finger goes down: the hint stops at once.
  t.run.engine().pointerPress(start.x, start.y);
  t.run.frames(1);
  EXPECT_FALSE(hand.animator->playing);
  EXPECT_FLOAT_EQ(hand.opacity(), 0);
  EXPECT_FALSE(arrow.activeSelf());
  // … and lifts far from the hole.
  const Vec2 away{900, 1500};
  for (int i = 1; i <= 20; ++i) {
    float u = i / 20.f;
    t.run.engine().pointerMove(start.x + (away.x - start.x) * u, start.y + (away.y - start.y) * u);
    t.run.frames(1);
  }
  t.run.engine().pointerRelease(away.x, away.y);
  t.run.frames(1);
  // The release finishes the drag's smoothing: the piece rests where the finger lifted.
  Vec3 piece = t.run.find("Mask").position();
  EXPECT_FALSE(t.run.find("dots").activeSelf());
  EXPECT_TRUE(hand.animator->playing);
  EXPECT_EQ(hand.animator->current, "hand");
  EXPECT_TRUE(arrow.activeSelf());
  // The arrow sits halfway between the piece's new place and the mark …
  Vec3 mark = t.run.engine().screenToWorld({t.hole().x, t.hole().y, 0});
  mark.z = 0;
  Vec3 mid = arrow.position();
  EXPECT_NEAR(mid.x, (piece.x + mark.x) / 2, 0.01);
  EXPECT_NEAR(mid.y, (piece.y + mark.y) / 2, 0.01);
  // … and keeps pointing at the mark while the piece settles.
  t.run.frames(10);
  EXPECT_NEAR(arrow.rotation(), GetAngle(t.run.find("Mask").position(), mark), 0.5);
  EXPECT_GT(std::fabs(t.pieceAt().x - start.x), 200);  // the piece stayed where it was dropped
}

TEST(Tutorial, DropWithinTheSquareToleranceSucceeds) {
  // tol = canvasScale × W × 0.1 on both axes.
  for (float off : {108.f, 109.f}) {
    Tutorial t;
    Vec3 drop{t.hole().x + off, t.hole().y - off, 0};
    EXPECT_EQ(t.piece->CheckIsRight(drop), off <= 108) << off;
  }
}

TEST(Tutorial, SolvingStoresProgressAndOpensTheMenuWithItsWindow) {
  GameRun run;
  // Odd stored values: the tutorial sets both outright.
  run.prefs().setInt(keys::onboardingProgress, -2);
  run.prefs().setInt(keys::currentAdventureLevel, 7);
  run.start();
  run.runFor(1.5);
  auto* piece = run.component<OnboardingPieceImageLoader>();
  ASSERT_NE(piece, nullptr);
  Vec2 from = run.find("Mask").screenCenter();
  run.vibrations();
  run.drag(from, piece->truePosition.xy(), 0.5);
  EXPECT_TRUE(run.component<OnboardingPieceImageLoader>()->inspect()["isSolved"]);
  EXPECT_TRUE(test::contains(run.vibrations(), "pop"));
  run.runFor(0.3);
  // The praise word, in capitals, without coins.
  Element* popup = run.engine().tryFind("ScoreText");
  ASSERT_NE(popup, nullptr);
  std::string word = *popup->child(0)->textString();
  EXPECT_FALSE(word.empty());
  for (char c : word) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << word;
  EXPECT_FALSE(popup->child(1)->activeSelf());
  EXPECT_FALSE(run.find("DarkBack").activeSelf());
  run.runFor(1.3);
  EXPECT_EQ(run.engine().tryFind("ScoreText"), nullptr);
  EXPECT_TRUE(run.find("whiteLabel").activeSelf());
  EXPECT_EQ(run.prefs().getInt(keys::onboardingProgress, 0), 0 - 2);  // not before the end
  run.runFor(0.6);
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
  EXPECT_EQ(run.prefs().getInt(keys::onboardingProgress, 0), 1);
  EXPECT_EQ(run.prefs().getInt(keys::currentAdventureLevel, 0), 2);
  EXPECT_EQ(StaticFields::currentZenLevel, 2);
  EXPECT_FALSE(StaticFields::isShowOnboardingCompleted);  // cleared as its window opened
  EXPECT_TRUE(run.find("OnboardingCompletedWindow").activeSelf());
  EXPECT_FALSE(run.find("BlackLoadingScreen").activeSelf());
  EXPECT_EQ(*run.find("lastAdventureLevelLabel").textString(), "LEVEL 2");
}

TEST(IntroductionWindows, BothDueShowTheTutorialOneFirst) {
  GameRun run;
  run.pastTutorial(11);
  StaticFields::isShowOnboardingCompleted = true;
  StaticFields::isShowProModeIntroduction = true;
  run.start();
  auto* handler = run.component<OnboardingsHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->inspect()["opened"], "onboarding,promode");
  Element& done = run.find("OnboardingCompletedWindow");
  Element& pro = run.find("ProModeIntroductionWindow");
  EXPECT_TRUE(done.activeSelf());
  EXPECT_TRUE(pro.activeSelf());
  EXPECT_GT(done.siblingIndex(), pro.siblingIndex());  // drawn over it
  EXPECT_FALSE(StaticFields::isShowOnboardingCompleted);
  EXPECT_FALSE(StaticFields::isShowProModeIntroduction);

  // Closing the first leaves the second in view.
  run.runFor(2.5);
  run.tap("OnboardingCompletedWindowButton");
  run.runFor(0.5);
  EXPECT_FALSE(done.activeSelf());
  EXPECT_TRUE(pro.activeSelf());

  // Opening the menu again shows neither.
  run.engine().loadScene("MainMenu");
  run.frames(2);
  EXPECT_FALSE(run.find("OnboardingCompletedWindow").activeSelf());
  EXPECT_FALSE(run.find("ProModeIntroductionWindow").activeSelf());
}

TEST(IntroductionWindows, ProUnlockedWindowComesBeforeTheListOnce) {
  GameRun run;
  run.pastTutorial(12);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 1);
  run.prefs().setBool(keys::isShowProUnlocked, true);
  StaticFields::CurrentMode = "Hardcore";
  run.start();
  Element& unlocked = run.find("ProModeUnlockedWindow");
  Element& list = run.find("HardcoreSelectWindow");
  run.tap("HardcorePlayButton");
  EXPECT_TRUE(unlocked.activeSelf());
  EXPECT_FALSE(list.activeSelf());
  EXPECT_FALSE(run.prefs().getBool(keys::isShowProUnlocked));
  // Closing it opens the list.
  run.tap("ProModeUnlockedButton");
  EXPECT_TRUE(list.activeSelf());
  run.runFor(0.5);
  EXPECT_FALSE(unlocked.activeSelf());
  // The next press opens the list at once.
  run.tap("HardcoreSelectClose");
  EXPECT_FALSE(list.activeSelf());
  run.tap("HardcorePlayButton");
  EXPECT_TRUE(list.activeSelf());
  EXPECT_FALSE(unlocked.activeSelf());
  EXPECT_EQ(run.component<OnboardingsHandler>()->inspect()["opened"], "prounlocked");
  // Opening the menu again shows no window.
  run.engine().loadScene("MainMenu");
  run.frames(2);
  EXPECT_FALSE(run.find("ProModeUnlockedWindow").activeSelf());
}

TEST(IntroductionWindows, RevealUnderTheFadingCover) {
  GameRun run;
  run.pastTutorial();
  StaticFields::isShowOnboardingCompleted = true;
  run.start();
  Element& w = run.find("OnboardingCompletedWindow");
  Element* group = w.child(OnboardingsHandler::kGroupChild);
  Element* cover = w.child(OnboardingsHandler::kCoverChild);
  auto shown = [&](std::initializer_list<int> children, std::initializer_list<int> entries) {
    for (int i : children)
      if (!w.child(static_cast<size_t>(i))->activeSelf()) return false;
    for (int i : entries)
      if (!group->child(static_cast<size_t>(i))->activeSelf()) return false;
    return true;
  };
  auto hidden = [&](std::initializer_list<int> children, std::initializer_list<int> entries) {
    for (int i : children)
      if (w.child(static_cast<size_t>(i))->activeSelf()) return false;
    for (int i : entries)
      if (group->child(static_cast<size_t>(i))->activeSelf()) return false;
    return true;
  };
  EXPECT_TRUE(hidden({2, 3, 5, 6}, {0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(cover->activeSelf());
  run.runFor(0.45);  // the cover is gone and the confetti falls
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_TRUE(w.child(0)->particles && w.child(0)->particles->playing);
  EXPECT_TRUE(shown({2, 3}, {}));
  EXPECT_TRUE(hidden({5, 6}, {0}));
  run.runFor(0.4);
  EXPECT_TRUE(shown({}, {0, 1, 2}));
  EXPECT_TRUE(hidden({}, {3}));
  run.runFor(0.4);
  EXPECT_TRUE(shown({}, {3, 4, 5}));
  EXPECT_TRUE(hidden({6}, {6}));
  run.runFor(0.4);
  EXPECT_TRUE(shown({6}, {6}));
  EXPECT_TRUE(hidden({5}, {}));
  run.runFor(0.4);
  EXPECT_TRUE(shown({5}, {}));
}

}  // namespace
}  // namespace qm

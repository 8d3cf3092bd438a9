// The tutorial's fixed hole: its place on the screen, and a picture too small for the fixed positions.
#include <gtest/gtest.h>

#include "onboarding/onboarding_rules.h"

namespace qm {
namespace {

TEST(OnboardingRules, PicturesAndPositionsByStep) {
  EXPECT_EQ(onboardingPicturePath(0), "Season1/001_adventureLevel.jpg");
  EXPECT_EQ(onboardingPicturePath(4), "Season1/005_adventureLevel.jpg");
  EXPECT_EQ(onboardingAnswerPosition(0), (Vec2{200, 1000}));
  EXPECT_EQ(onboardingAnswerPosition(1), (Vec2{800, 2500}));
  EXPECT_EQ(onboardingAnswerPosition(4), (Vec2{200, 2500}));
  // a stored step the tutorial does not have plays the first one instead of reading past the table
  EXPECT_EQ(onboardingStep(5), 0);
  EXPECT_EQ(onboardingStep(-3), 0);
  EXPECT_EQ(onboardingPicturePath(17), "Season1/001_adventureLevel.jpg");
}

TEST(OnboardingRules, HoleOnA1080x1920Screen) {
  // A 2048 × 3072 picture on a taller screen shows its full height from the lower left corner.
  const float shownW = 3072 / (1920.f / 1080), shownH = 3072;
  const float side = onboardingPieceSide(1920, 1);
  EXPECT_FLOAT_EQ(side, 320);
  OnboardingHole hole = onboardingHole(onboardingAnswerPosition(0), 1080, 1920, 1, side, side, shownW, shownH, 2048, 3072);
  const float e = shownH / 2016;
  EXPECT_FLOAT_EQ(hole.e, e);
  EXPECT_FALSE(hole.adapted);
  EXPECT_NEAR(hole.truePosition.x, 200 / e - 27 + 160, 1e-3);
  EXPECT_NEAR(hole.truePosition.y, 1000 / e - 48 + 160, 1e-3);
  EXPECT_EQ(hole.truePosition.z, 0);
  EXPECT_FLOAT_EQ(hole.cut.x, 200);
  EXPECT_FLOAT_EQ(hole.cut.y, 1000);
  EXPECT_NEAR(hole.cut.w, e * 320, 1e-3);
  EXPECT_NEAR(hole.cut.h, e * 320, 1e-3);
}

TEST(OnboardingRules, EveryStepFitsAPictureOfTheDesignSize) {
  for (int step = 0; step < kOnboardingSteps; ++step) {
    OnboardingHole hole =
        onboardingHole(onboardingAnswerPosition(step), 1080, 1920, 1, 320, 320, 1728, 3072, 2048, 3072);
    EXPECT_FALSE(hole.adapted) << step;
    EXPECT_EQ((Vec2{hole.cut.x, hole.cut.y}), onboardingAnswerPosition(step));
  }
}

TEST(OnboardingRules, SmallPictureKeepsTheHoleOnThePictureAndTheScreen) {
  // 256 × 384 on 1080 × 2340: the fixed (200, 1000) lies far above the picture's top.
  const float shownW = 384 / (2340.f / 1080), shownH = 384;
  const float side = onboardingPieceSide(2340, 1);
  for (int step = 0; step < kOnboardingSteps; ++step) {
    OnboardingHole hole =
        onboardingHole(onboardingAnswerPosition(step), 1080, 2340, 1, side, side, shownW, shownH, 256, 384);
    EXPECT_TRUE(hole.adapted) << step;
    EXPECT_GE(hole.cut.x, 0);
    EXPECT_GE(hole.cut.y, 0);
    EXPECT_LE(hole.cut.x + hole.cut.w, shownW + 1e-3);
    EXPECT_LE(hole.cut.y + hole.cut.h, shownH + 1e-3);
    EXPECT_GT(hole.truePosition.x, 0);
    EXPECT_LT(hole.truePosition.x, 1080);
    EXPECT_GT(hole.truePosition.y, 0);
    EXPECT_LT(hole.truePosition.y, 2340);
  }
  // Scaled to the picture, step 0 lands where it lands on a full-size picture of the same shape.
  OnboardingHole small = onboardingHole(onboardingAnswerPosition(0), 1080, 2340, 1, side, side, shownW, shownH, 256, 384);
  OnboardingHole full =
      onboardingHole(onboardingAnswerPosition(0), 1080, 2340, 1, side, side, shownW * 8, shownH * 8, 2048, 3072);
  EXPECT_NEAR(small.truePosition.x, full.truePosition.x, 0.5);
  EXPECT_NEAR(small.truePosition.y, full.truePosition.y, 0.5);
}

}  // namespace
}  // namespace qm

// The tutorial's pure rules: its pictures by step, the fixed hole and where it lies on the screen.
#pragma once
#include <string>

#include "platform/math.h"

namespace qm {

inline constexpr int kOnboardingSteps = 5;
// The adventure level the finished tutorial hands the player to.
inline constexpr int kLevelAfterTutorial = 2;

// The step a stored "onboardingProgress" names; anything outside 0 … 4 plays step 0.
int onboardingStep(int storedProgress);
// "Season1/001_adventureLevel.jpg" … "Season1/005_adventureLevel.jpg".
std::string onboardingPicturePath(int step);
// Lower left corner of the hole's cut in texture pixels, by step.
Vec2 onboardingAnswerPosition(int step);

// The piece is a square of H/6 screen pixels, in canvas units.
float onboardingPieceSide(int screenH, float canvasScale);
// The background element overhangs the screen by 2.5 % on every side, in canvas units.
Vec2 onboardingBackgroundSize(int screenW, int screenH, float canvasScale);

// The picture size the fixed hole positions were drawn for.
inline constexpr float kOnboardingDesignW = 2048, kOnboardingDesignH = 3072;

struct OnboardingHole {
  Rect cut;           // texture pixels of the shown part (which starts at the picture's lower left)
  Vec3 truePosition;  // the hole's centre, screen pixels
  float e = 0;        // texture pixels per screen pixel of the background
  bool adapted = false;  // the fixed position did not fit this picture and was moved into it
};
// The hole of a step. The fixed positions fit pictures of the design size; for a smaller picture,
// where the cut would fall outside the shown part, they are scaled to the picture's size and, if
// still needed, held inside it, so the hole is always on the picture and the tutorial solvable.
// pieceW/pieceH: the piece in canvas units; shownW/shownH: the shown part, texture pixels.
OnboardingHole onboardingHole(Vec2 answer, int screenW, int screenH, float canvasScale, float pieceW, float pieceH,
                              float shownW, float shownH, float textureW, float textureH);

}  // namespace qm

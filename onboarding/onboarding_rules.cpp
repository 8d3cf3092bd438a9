// The tutorial's pure rules.
#include "onboarding/onboarding_rules.h"

#include <algorithm>
#include <array>

namespace qm {

namespace {
// Stateless arithmetic that picks a step's picture and hole and converts between canvas units,
// screen pixels and texture pixels. The step lookups pass through onboardingStep, which keeps the
// table index in range.
constexpr std::array<Vec2, kOnboardingSteps> kAnswerPositions{
    {{200, 1000}, {800, 2500}, {300, 500}, {700, 200}, {200, 2500}}};

bool cutFits(Vec2 corner, float cutW, float cutH, float shownW, float shownH) {
  return corner.x >= 0 && corner.y >= 0 && corner.x + cutW <= shownW && corner.y + cutH <= shownH;
}
}  // namespace

int onboardingStep(int storedProgress) {
  return storedProgress >= 0 && storedProgress < kOnboardingSteps ? storedProgress : 0;
}

std::string onboardingPicturePath(int step) {
  return "Season1/00" + std::to_string(onboardingStep(step) + 1) + "_adventureLevel.jpg";
}

Vec2 onboardingAnswerPosition(int step) { return kAnswerPositions[static_cast<size_t>(onboardingStep(step))]; }

float onboardingPieceSide(int screenH, float canvasScale) { return static_cast<float>(screenH) / 6.f / canvasScale; }

Vec2 onboardingBackgroundSize(int screenW, int screenH, float canvasScale) {
  float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
  return {(w + 0.05f * w) / canvasScale, (h + 0.05f * h) / canvasScale};
}

OnboardingHole onboardingHole(Vec2 answer, int screenW, int screenH, float canvasScale, float pieceW, float pieceH,
                              float shownW, float shownH, float textureW, float textureH) {
  const float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  OnboardingHole hole;
  // The shown part fills the background's 1.05 screen heights: 3072 over 1.05 × 2048 gives about
  // 1.43.
  hole.e = shownH / (H + 0.05f * H);
  const float cutW = hole.e * pieceW * canvasScale, cutH = hole.e * pieceH * canvasScale;
  Vec2 corner = answer;
  if (!cutFits(corner, cutW, cutH, shownW, shownH)) {
    hole.adapted = true;
    // Scaling comes first to keep the hole's relative place: on a 1024 × 1536 picture (800, 2500)
    // becomes (400, 1250). The inner max keeps the clamp's bounds in order when the cut is larger
    // than the shown part.
    corner = {answer.x * textureW / kOnboardingDesignW, answer.y * textureH / kOnboardingDesignH};
    corner.x = std::clamp(corner.x, 0.f, std::max(0.f, shownW - cutW));
    corner.y = std::clamp(corner.y, 0.f, std::max(0.f, shownH - cutH));
  }
  hole.cut = {corner.x, corner.y, cutW, cutH};
  // Back to screen pixels, less the overhang, plus half a piece: with those numbers, y 1000 gives
  // 700 − 51.2 + 170.7, about 819.5.
  hole.truePosition = {corner.x / hole.e - 0.025f * W + pieceW * canvasScale * 0.5f,
                       corner.y / hole.e - 0.025f * H + pieceH * canvasScale * 0.5f, 0};
  return hole;
}

}  // namespace qm

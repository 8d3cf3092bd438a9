// StarTrackScrollHandler: on the track's scroll view; lights the rewards reached, puts the track
// where the player stood last time, then counts up the stars earned since, step by step, granting
// each reward the count reaches.
//
// Design note. The count is stored as it climbs, and a prize is granted on the frame the count
// lands on its multiple of five, so a reward is granted at most once whatever happens later: the
// next opening starts from the stored count. The count-up and the slide of one step run as two
// sequences side by side, the count-up started first, so on their last frame the slide's reward
// check already sees the new count.
#pragma once
#include <optional>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Prefs;

// The track's stored progress back at its start: count, trails and shapes; saved at once.
void resetStarTrackProgress(Prefs& prefs);

class StarTrackScrollHandler : public Component {
 public:
  const char* className() const override { return "StarTrackScrollHandler"; }
  Json inspect() const override;
  void start() override;
  // The player may slide the track by hand while nothing is being shown.
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

  void SetGridInitialized(bool value);
  Sequence BeginScroll(std::optional<Vec3> pos, int starsCount);
  Sequence ScrollToPos(float x, float y);
  Sequence updateCurrentStars(int nextStars);
  float getPercentOfNextReward(int stars) const;
  Vec2 GetSnapToPositionToBringChildIntoView(Element& scrollView, Element& child) const;
  // resetStarTrackProgress on the screen's store; nothing in play calls it.
  void ResetResults();

  int currentChild = 0;
  Element* starsParticles = nullptr;
  Element* sparklesPrefab = nullptr;
  Element* sparklesContainer = nullptr;
  Element* currentStarsNumber = nullptr;
  SpritePtr inactiveRewardSprite, activeRewardSprite;
  bool gridInitialized = false;
  float starTrackCurrentResult = 0;

  Element* viewport = nullptr;
  Element* content = nullptr;

  bool isAnimating() const { return isRunning(startSequence_); }

 private:
  Sequence openSequence();
  void light(int shown);
  void place(int shown);
  Vec3 snapOf(int childIndex) const;
  Vec3 towardNext(float f) const;
  void showCount(float v);
  float minX() const;

  SequenceHandle startSequence_ = 0;
  float dragStartX_ = 0, contentStartX_ = 0;
  int granted_ = 0;  // prizes granted this opening, for the driver
};

}  // namespace qm

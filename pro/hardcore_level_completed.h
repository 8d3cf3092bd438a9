// The pro results window: stars that fill with the time left, score, best score, coins, and the
// buttons to replay, go to the menu, play the next level or unlock it for a rewarded advert.
#pragma once
#include "platform/component.h"
#include "platform/texture_fwd.h"
#include "pro/pro_rules.h"

namespace qm {

class Element;

class HardcoreLevelCompleted : public Component {
 public:
  const char* className() const override { return "HardcoreLevelCompleted"; }
  Json inspect() const override;
  void awake() override;

  void SetupFields(int starsCount);
  void StartShowingStars(float time, int turnsCount);
  void OnReplayPress();
  void OnNextPress();
  void onMenuPress();
  void OnPressUnlockForAd();
  void AdRewardAchieved() { isRewardAchieved = true; }
  void RewardedDismissed();

  Element* header = nullptr;
  SpritePtr PerfectSprite, WellDoneSprite;
  Element* NextLevelButton = nullptr;
  Element* ReplayButton = nullptr;
  Element* MenuButton = nullptr;
  Element* LittleMenuButton = nullptr;
  Element* AdUnlockButton = nullptr;
  Element* leftStar = nullptr;
  Element* middleStar = nullptr;
  Element* rightStar = nullptr;
  Element* StarsSlider = nullptr;
  Element* NeedToUnlockNextLevelLabal = nullptr;
  Element* GetThreeStars = nullptr;
  bool isRewardAchieved = false;

  Element* resultText = nullptr;
  Element* scoreText = nullptr;
  Element* highscoreText = nullptr;
  Element* coinsText = nullptr;
  Element* totalTimeText = nullptr;

 private:
  Sequence showStars(float time);
  void fillStars(float value);
  ProgressCounters readCounters() const;
  ResultsButtons buttons_;
  int starsSetUp_ = -1;
  int starsLit_ = 0;
};

// Reads N, Z, C, R and the level's position as the results and cross windows see them.
ProgressCounters readProgressCounters(const class Prefs& prefs);

// Next in the pro level list after the level at position pos: the entry at index pos. Empty when
// the list holds none there.
struct NextProLevel {
  std::string fileName;
  int number = 0;
  bool isLootbox = false;
  bool found() const { return !fileName.empty(); }
};
NextProLevel nextProLevel(const class Prefs& prefs, int pos, bool thumbnails);

// After a rewarded advert closed: the level its reward unlocks, taken once (a later advert closed
// without a reward must not unlock again). Empty without a reward or without a next level.
NextProLevel takeRewardedLevel(class Engine& engine, bool& isRewardAchieved);
// The rewarded level is counted, reported and shown in the new-level window.
void unlockRewardedLevel(class Engine& engine, const NextProLevel& next);

// Opens the next level of the list, as the results and the cross windows' Next do.
void openNextProLevel(class Engine& engine);

}  // namespace qm

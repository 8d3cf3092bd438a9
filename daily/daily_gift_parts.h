// What both gift windows share: granting the gift with its picture, badge and analytics, and the
// two-layer "new pro level" label.
#pragma once
#include <functional>
#include <optional>

#include "daily/daily_gift_rules.h"
#include "platform/component.h"

namespace qm {

class DailyRewardButtonHandler;
class Element;
class Engine;

// The two gift windows, chests and card deck: the elements both show the gift with, the counts they
// read from the store and the opening.
class DailyGiftWindow : public Component {
 public:
  void OpenWindow();
  // The gift counts as the store holds them now.
  void readRewardCounts();

  Element* window = nullptr;
  Element* newHardcoreImage = nullptr;
  Element* currentRewardText = nullptr;
  Element* BatAnimator = nullptr;
  Element* GreatButton = nullptr;
  Element* newRewardsLabelFront = nullptr;
  Element* newRewardsLabelBack = nullptr;
  Element* newImageEffect = nullptr;
  Element* newProLevelUnlockedLabel = nullptr;
  DailyRewardButtonHandler* buttonHandler = nullptr;
  // The menu's badge of new pro levels.
  std::function<void()> refreshNewLevelsBadge;

  bool isPushWindowVisible = false;
  int rewardsToGet = 0;
  int rewardsReceived = 0;
  int currentRewardDay = 0;

 protected:
  // A new day's opening: what ran before stops, the counts are read and the day is shown.
  void beginDay();
  // Grants the next gift (grantAndShowGift) and names it on the label; true when one was granted.
  bool grantTodaysGift();
  // The system's question about reminders; its answer is logged and isPushWindowVisible goes down.
  void askSystemForReminders();
  // Another gift follows at the great button. A gift whose picture is missing would only fail
  // again: the window closes instead and the gift waits.
  bool anotherGiftWaits() const { return rewardsToGet > 0 && lastGranted_; }
  // The tap, every sequence stopped, the gift button set up again and the window hidden.
  void closeGiftWindow();

  int granted_ = 0;
  bool lastGranted_ = false;
};

// `SetImage`: grants the next gift, shows its thumbnail in `image` (cut from the lower left at the
// element's proportions), refreshes the menu badge and logs the two events. Nullopt grants nothing.
std::optional<GrantedGift> grantAndShowGift(Engine& engine, Element* image, const std::function<void()>& refreshBadge);

// After the player's first gift, in either window: "isPushRequested" is stored and the next set-up
// of the gift button runs the first schedule with its reminders.
void requestGiftReminders(Engine& engine);

// The label's words for a gift granted, or for one whose picture has not arrived yet: a failure
// never reads as a new level.
void nameTheGift(Element* front, Element* caption, bool granted);

// Both layers shown; the front shrinks from 1.3 to 1 in 0.2 s, then the mascot and the caption
// appear while the back widens from half to full in 0.2 s.
Sequence newLevelLabelSequence(Element* front, Element* back, Element* mascot, Element* caption);

}  // namespace qm

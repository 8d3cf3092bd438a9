// The daily gift button and its windows on the main menu, built through the kit.
#pragma once
#include <functional>

#include "platform/math.h"

namespace qm {

class Element;
class DailyRewardButtonHandler;
class DailyColodaRewardWindow;
class DailyRewardWindow;
class DailyrewardWindowHandler;
class WelcomeBackWindowHandler;
class MoneyboxWindow;

struct DailyGiftWindows {
  DailyRewardButtonHandler* button = nullptr;
  DailyColodaRewardWindow* deck = nullptr;
  DailyRewardWindow* chests = nullptr;
  DailyrewardWindowHandler* daysInRow = nullptr;
  WelcomeBackWindowHandler* welcomeBack = nullptr;
  MoneyboxWindow* moneybox = nullptr;
};

struct DailyGiftHooks {
  std::function<void()> refreshNewLevelsBadge;
  std::function<void()> refreshCoins;
  Element* styleToggle = nullptr;  // shown and hidden with the gift button
  Vec3 giftAt, moneyboxAt;         // the two round buttons' centres on the menu canvas
};

// The two buttons go onto the menu canvas, the windows into `windows`, over everything else of the menu.
DailyGiftWindows addDailyGifts(Element& menuCanvas, Element& windows, const DailyGiftHooks& hooks);

}  // namespace qm

// What both gift windows share: granting the gift with its picture, badge and analytics, and the
// two-layer "new pro level" label.
#pragma once
#include <functional>
#include <optional>

#include "daily/daily_gift_rules.h"
#include "platform/component.h"

namespace qm {

class Element;
class Engine;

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

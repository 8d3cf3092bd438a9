// ZenLockLabel: the unlock is checked each time the menu opens, so a level finished elsewhere opens
// the mode on the way back.
#include "menu/zen_lock_label.h"

#include "classic/zen_unlock.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "state/prefs.h"

namespace qm {

void ZenLockLabel::onEnable() {
  Prefs prefs(engine().store());
  unlocked = refreshZenUnlocked(prefs);
  if (lockIcon) lockIcon->setActive(!unlocked);
  element().setOpacity(0);
}

void ZenLockLabel::Show() {
  stopSequence(running_);
  running_ = startSequence(showFor());
}

Sequence ZenLockLabel::showFor() {
  Element* label = &element();
  co_await fadeOpacity(*label, label->opacity(), 1, 0.3f);
  co_await wait(2.0);
  co_await fadeOpacity(*label, 1, 0, 0.6f);
}

Json ZenLockLabel::inspect() const { return Json{{"unlocked", unlocked}, {"opacity", element().opacity()}}; }

}  // namespace qm

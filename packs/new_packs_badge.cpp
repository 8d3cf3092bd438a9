// NewPacksBadge: the count lives in the store; memory only holds it from this launch's downloads.
#include "packs/new_packs_badge.h"

#include <algorithm>

#include "platform/engine.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void NewPacksBadge::showCount(Element* badge, int count) {
  if (!badge) return;
  badge->setActive(count > 0);
  if (Element* text = badge->child(0)) text->setText(std::to_string(count));
}

void NewPacksBadge::onEnable() {
  if (!badge) return;
  StaticFields::newPacksCount =
      std::max(StaticFields::newPacksCount, Prefs(engine().store()).getInt(keys::newPacksCount, 0));
  showCount(badge, StaticFields::newPacksCount);
}

}  // namespace qm

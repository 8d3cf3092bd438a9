// NewPacksBadge: the count lives in the store; memory only holds it from this launch's downloads.
#include "packs/new_packs_badge.h"

#include <algorithm>

#include "platform/engine.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void NewPacksBadge::onEnable() {
  if (!badge) return;
  StaticFields::newPacksCount =
      std::max(StaticFields::newPacksCount, Prefs(engine().store()).getInt(keys::newPacksCount, 0));
  const int n = StaticFields::newPacksCount;
  badge->setActive(n > 0);
  if (Element* count = badge->child(0)) count->setText(std::to_string(n));
}

}  // namespace qm

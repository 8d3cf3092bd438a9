// Counts of random play that stay on screen while what random play draws changes underneath them
// (a download ending, say) recount when told, wherever they are.
#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/element.h"
#include "platform/engine.h"

namespace qm {

class RandomPoolWatcher {
 public:
  virtual ~RandomPoolWatcher() = default;
  virtual void randomPoolChanged() = 0;
};

// Tells every live watcher; gathered first so a watcher that changes the tree cannot upset the walk.
inline void tellRandomPoolChanged(Engine& engine) {
  std::vector<RandomPoolWatcher*> watchers;
  engine.forEachLiveElement([&](Element& e) {
    for (const auto& c : e.components())
      if (auto* w = dynamic_cast<RandomPoolWatcher*>(c.get())) watchers.push_back(w);
  });
  for (RandomPoolWatcher* w : watchers) w->randomPoolChanged();
}

}  // namespace qm

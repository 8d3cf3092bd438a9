// PopulateGrid: cells are copies of the template at the template's own place.
#include "feedback/populate_grid.h"

#include "platform/element.h"
#include "platform/log.h"

namespace qm {

// Fills its element with one clone of cellTemplate per pack. The list is taken in awake and the
// cells are built from it in start, so awake must run first.
void PopulateGrid::awake() { packs = InitialLoaderStatics::packsArray.value_or(PackList{}); }

Json PopulateGrid::inspect() const { return Json{{"packs", packs.size()}, {"cells", element().childCount()}}; }

void PopulateGrid::start() {
  if (!cellTemplate) {
    if (!packs.empty()) logLine("PopulateGrid on \"" + element().name() + "\" has no cell template");
    return;
  }
  for (size_t i = 0; i < packs.size(); ++i) {
    auto cell = cellTemplate->clone(cellTemplate->name());
    cell->setActive(true);
    Vec3 p = cellTemplate->localPosition();
    // Ownership of the clone moves to the grid here, so the cell is reached through the returned
    // reference from now on.
    Element& e = element().adopt(std::move(cell));
    e.setLocalPosition({p.x, p.y, 0});
  }
}

}  // namespace qm

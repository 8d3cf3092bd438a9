// PacksGridSetup: built anew on every opening rather than once, so a catalogue that arrives after
// the first visit is shown; the cells find running downloads by their pack ids again.
#include "packs/packs_grid_setup.h"

#include "content/pack_loader.h"
#include "packs/pack_rules.h"
#include "packs/packs_list.h"
#include "packs/setup_pack.h"
#include "platform/engine.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Fills the catalogue grid on each opening. Enabling starts a sequence that waits for the loaded
// flag and then builds: old cells go, and each pack that passes the filters gets a clone of the
// prefab with a SetupPack on it. Sequences left from an earlier opening are stopped first, so two
// waits cannot both build. After that, update lays the cells out again each frame.
void PacksGridSetup::onEnable() {
  stopAllSequences();
  startSequence(buildWhenLoaded());
}

Sequence PacksGridSetup::buildWhenLoaded() {
  co_await until([] { return StaticFields::isLoaded; });
  build();
}

void PacksGridSetup::build() {
  Engine& e = engine();
  for (const auto& child : element().children()) child->destroy();
  // With no catalogue the grid stays empty and the label is hidden; update then shrinks the grid
  // to no height.
  if (!InitialLoaderStatics::packsArray) {
    if (orChooseLabel) orChooseLabel->setActive(false);
    return;
  }
  const auto downloaded = Prefs(e.store()).getStringArray(keys::downloadedBundles);
  for (const PackPtr& pack : *InitialLoaderStatics::packsArray) {
    if (!pack || listHas(downloaded, pack->packPurchaseId)) continue;
    // A hidden pack gets a cell only while PackLoader finds an entry for its id, so its download
    // can still be followed.
    if (pack->isHidden && !PackLoader::find(e, pack->packPurchaseId)) continue;
    if (!packPrefab) continue;
    Element& cell = element().adopt(packPrefab->clone("PackCell_" + pack->packPurchaseId));
    cell.setActive(true);
    cell.addComponent<SetupPack>().setupImage(pack, PurchasePackWindow, PurchaseProcessScreen, newPacksLabel);
  }
  // The label makes its own count, without the hidden-pack filter above, so it can show although
  // no cell was built.
  ShowOrChooseLabel();
  StaticFields::packsToUpdateIds = {};
  layOutGrid(element(), 1, cellSize, gap);
}

void PacksGridSetup::ShowOrChooseLabel() {
  if (!orChooseLabel) return;
  int count = 0;
  if (InitialLoaderStatics::packsArray) {
    const auto downloaded = Prefs(engine().store()).getStringArray(keys::downloadedBundles);
    for (const PackPtr& pack : *InitialLoaderStatics::packsArray)
      if (pack && !listHas(downloaded, pack->packPurchaseId)) ++count;
  }
  orChooseLabel->setActive(count > 0);
}

// Repeated each frame because layOutGrid skips inactive and destroyed cells: the others close up
// when one goes.
void PacksGridSetup::update() { layOutGrid(element(), 1, cellSize, gap); }

Json PacksGridSetup::inspect() const {
  Json ids = Json::array();
  for (const auto& child : element().children())
    if (!child->destroyed())
      if (auto* cell = child->getComponent<SetupPack>(); cell && cell->packModel) ids.push_back(cell->packModel->packPurchaseId);
  return Json{{"cells", ids}, {"orChooseLabel", isShown(orChooseLabel)}};
}

}  // namespace qm

// PurchasedPacksGridSetup: the fixed cells stay; everything else is rebuilt from the store.
#include "packs/purchased_packs_grid_setup.h"

#include "content/pack_catalogue.h"
#include "mypictures/my_pictures.h"
#include "packs/pack_rules.h"
#include "packs/select_pack_window_handler.h"
#include "packs/packs_list.h"
#include "packs/setup_purchased_pack.h"
#include "platform/engine.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Rebuilds the grid of owned packs around a few cells that belong to the layout. Refresh, run on
// each enabling, destroys the children whose names are not in kFixedCells and clones one cell per
// known pack in the stored download list. Between rebuilds, update compares the "My pictures"
// change count with the one last built from, and lays out the grid.
bool fixedCell(const std::string& name) {
  for (const char* fixed : PurchasedPacksGridSetup::kFixedCells)
    if (name == fixed) return true;
  return false;
}

}  // namespace

void PurchasedPacksGridSetup::Refresh() {
  Engine& e = engine();
  // Recorded before the cells are built, so a later change differs from it and makes update
  // refresh again.
  shownMyPictures_ = myPicturesChanges();
  for (const auto& child : element().children())
    if (!fixedCell(child->name())) child->destroy();
  if (BasicAddedBackground) {
    BasicAddedBackground->setOpacity(0);
    BasicAddedBackground->setActive(false);
  }
  if (BasicRandomImage) BasicRandomImage->setActive(true);
  const OptionalPackList packs = knownPacks();
  if (packs && purchasedPackPrefab) {
    const auto downloaded = Prefs(e.store()).getStringArray(keys::downloadedBundles);
    for (const PackPtr& pack : *packs) {
      if (!pack || !listHas(downloaded, pack->packPurchaseId)) continue;
      // The "OwnedPack_" prefix keeps the name apart from the fixed ones, so the next Refresh
      // removes this cell.
      Element& cell = element().adopt(purchasedPackPrefab->clone("OwnedPack_" + pack->packPurchaseId));
      cell.setActive(true);
      cell.addComponent<SetupPurchasedPack>().setupImage(pack);
    }
  }
  ChooseMaskStatics::canPressButtons = true;
  // The fixed cells are children too, so while active they take places in the same rows as the
  // clones.
  layOutGrid(element(), columns, cellSize, gap);
}

void PurchasedPacksGridSetup::update() {
  // Pictures imported while the grid shows get their pack's cell at once.
  if (shownMyPictures_ != myPicturesChanges()) Refresh();
  layOutGrid(element(), columns, cellSize, gap);
}

Json PurchasedPacksGridSetup::inspect() const {
  Json names = Json::array();
  for (const auto& child : element().children())
    if (!child->destroyed()) names.push_back(child->name());
  return Json{{"cells", names}};
}

}  // namespace qm

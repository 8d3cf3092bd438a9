// RandomPackPrefabHandler: the switch is the pack's "_randomChanged" flag and its place in
// "randomOldPacks".
#include "packs/random_pack_prefab_handler.h"

#include <algorithm>

#include "classic/random_play_rules.h"
#include "classic/zen_textures_loader.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

// Ties one downloaded pack's row to two stored values: its place in the randomOldPacks list and
// its own "changed" flag. SetupOldPack fills the row and shows the stored state; a press reads
// both values again, lets packRowPress decide, and leaves storing and redrawing to the shared
// storePress. The row keeps just the pack id, which has to be set before the state is shown or a
// press is handled.
std::string upperCaseTitle(const std::string& title) {
  std::string out = title;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

namespace {

struct PackSwitch {
  bool listed, touched;
};

// A flag that was never stored reads as false, which means untouched.
PackSwitch readSwitch(const Prefs& prefs, const std::string& pack) {
  return {listHas(prefs.getStringArray(keys::randomOldPacks), pack), prefs.getBool(keys::packRandomChanged(pack), false)};
}

}  // namespace

void RandomPackPrefabHandler::showStored() {
  const PackSwitch s = readSwitch(Prefs(engine().store()), packId);
  showSwitch(packInRandomPlay(s.listed, s.touched));
}

void RandomPackPrefabHandler::SetupOldPack(const PackPtr& pack) {
  if (!pack) return;
  packId = pack->packPurchaseId;
  if (packTitle) packTitle->setText(upperCaseTitle(pack->packTitle));
  if (packLevelsCountText) packLevelsCountText->setText(levelsCaption(packPoolNames(*pack).size()));
  showStored();
}

void RandomPackPrefabHandler::OnPressPack() {
  Prefs prefs(engine().store());
  // Read from the store rather than from the icons, so the press acts on what is stored now.
  const PackSwitch s = readSwitch(prefs, packId);
  RandomRowPress press = packRowPress(s.listed, s.touched);
  storePress(prefs, press, keys::randomOldPacks, keys::packRandomChanged(packId), packId, false);
}

Json RandomPackPrefabHandler::inspect() const {
  Json j = switchFields();
  j["packId"] = packId;
  return j;
}

}  // namespace qm

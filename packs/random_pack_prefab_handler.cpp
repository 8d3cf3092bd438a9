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

std::string upperCaseTitle(const std::string& title) {
  std::string out = title;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void RandomPackPrefabHandler::showStored() {
  Prefs prefs(engine().store());
  showSwitch(packInRandomPlay(listHas(prefs.getStringArray(keys::randomOldPacks), packId),
                            prefs.getBool(keys::packRandomChanged(packId), false)));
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
  RandomRowPress press =
      packRowPress(listHas(prefs.getStringArray(keys::randomOldPacks), packId), prefs.getBool(keys::packRandomChanged(packId), false));
  storePress(prefs, press, keys::randomOldPacks, keys::packRandomChanged(packId), packId, false);
}

Json RandomPackPrefabHandler::inspect() const {
  Json j = switchFields();
  j["packId"] = packId;
  return j;
}

}  // namespace qm

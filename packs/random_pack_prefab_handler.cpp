// RandomPackPrefabHandler: the switch is the pack's "_randomChanged" flag and its place in
// "randomOldPacks".
#include "packs/random_pack_prefab_handler.h"

#include <algorithm>

#include "classic/random_play_rules.h"
#include "classic/zen_textures_loader.h"
#include "feedback/vibro_handler.h"
#include "packs/random_settings_window_handler.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

namespace {

}  // namespace

std::string upperCaseTitle(const std::string& title) {
  std::string out = title;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void RandomPackPrefabHandler::showTick(bool on) {
  if (tickIcon) tickIcon->setActive(on);
  if (crossIcon) crossIcon->setActive(!on);
}

void RandomPackPrefabHandler::showSwitch() {
  Prefs prefs(engine().store());
  showTick(packInRandomPlay(listHas(prefs.getStringArray(keys::randomOldPacks), packId),
                            prefs.getBool(keys::packRandomChanged(packId), false)));
}

void RandomPackPrefabHandler::SetupOldPack(const PackPtr& pack) {
  if (!pack) return;
  packId = pack->packPurchaseId;
  if (packTitle) packTitle->setText(upperCaseTitle(pack->packTitle));
  if (packLevelsCountText) packLevelsCountText->setText(std::to_string(packPoolNames(*pack).size()) + "\nLEVELS");
  showSwitch();
}

void RandomPackPrefabHandler::OnPressPack() {
  Engine& e = engine();
  vibrateLight(e);
  Prefs prefs(e.store());
  RandomRowPress press =
      packRowPress(listHas(prefs.getStringArray(keys::randomOldPacks), packId), prefs.getBool(keys::packRandomChanged(packId), false));
  showTick(storeRowPress(prefs, press, keys::randomOldPacks, keys::packRandomChanged(packId), packId, false));
  if (auto* window = RandomSettingsWindowHandler::of(element())) window->SetLevelsCount();
}

Json RandomPackPrefabHandler::inspect() const {
  return Json{{"packId", packId}, {"tick", tickIcon && tickIcon->activeSelf()}, {"cross", crossIcon && crossIcon->activeSelf()}};
}

}  // namespace qm

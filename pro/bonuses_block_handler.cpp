// BonusesBlockHandler: the counts live in the store and persist across levels and restarts.
#include "pro/bonuses_block_handler.h"

#include <algorithm>

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/fade.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "pro/bonuses_handler.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Spends bonuses from a stock kept in the store. UseBonus() rejects unknown titles, then lets
// stockPress() choose from bonusTaken and the stored count whether the press is ignored, refills
// the stock or spends from it. Spending applies the effect, starts the flash, adds to the picked
// count and stores the lower count; refilling is left to OnPressEmptyBonus(). Both paths end in
// SetupButtons(), which reads the labels' numbers back from the store.
bool knownTitle(const std::string& t) { return t == "compass" || t == "resize" || t == "freeze"; }
// The last colour serves "compass", since UseBonus() has turned away unknown titles by then.
Color flashColour(const std::string& title) {
  if (title == "freeze") return Color::rgb255(114, 203, 255);
  if (title == "resize") return Color::rgb255(160, 249, 12);
  return Color::rgb255(255, 135, 135);
}
}  // namespace

void BonusesBlockHandler::awake() {
  Element& root = element();
  findElements({{&CompassLogo, "CompassLogo"}, {&ResizeLogo, "ResizeLogo"}, {&FreezeLogo, "FreezeLogo"},
                 {&CompassCount, "CompassCount"}, {&ResizeCount, "ResizeCount"},
                 {&FreezeCount, "FreezeCount"}}, &root);
  findElements({{&BonusFlashImage, "BonusFlashImage"}});
}

void BonusesBlockHandler::onEnable() { SetupButtons(); }

Json BonusesBlockHandler::inspect() const {
  Prefs prefs(engine().store());
  return Json{{"bonusTaken", bonusTaken},
              {"compass", prefs.getInt(keys::compassBonusesCount, 0)},
              {"resize", prefs.getInt(keys::resizeBonusesCount, 0)},
              {"freeze", prefs.getInt(keys::freezeBonusesCount, 0)}};
}

void BonusesBlockHandler::SetupButtons() {
  Prefs prefs(engine().store());
  setText(CompassCount, std::to_string(prefs.getInt(keys::compassBonusesCount, 0)));
  setText(ResizeCount, std::to_string(prefs.getInt(keys::resizeBonusesCount, 0)));
  setText(FreezeCount, std::to_string(prefs.getInt(keys::freezeBonusesCount, 0)));
}

void BonusesBlockHandler::UseBonus(const std::string& title) {
  if (!knownTitle(title)) {
    logLine("bonus stock: no kind \"" + title + "\"");
    return;
  }
  Engine& e = engine();
  Prefs prefs(e.store());
  const std::string key = keys::bonusesCount(title);
  int count = prefs.getInt(key, 0);
  StockPress press = stockPress(bonusTaken, count);
  if (press == StockPress::Ignored) return;
  // Set for a refill too, but OnPressEmptyBonus() clears it again, so refilling does not use up
  // the one bonus.
  bonusTaken = true;
  if (press == StockPress::Refill) {
    OnPressEmptyBonus(title);
    return;
  }
  vibratePop(e);
  if (auto* a = audioOf(e)) a->PlaySound(title == "freeze" ? FreezeSound : title == "resize" ? ExpandSound : CompassSound, 1);
  // applyBonusEffect() acts only on "freeze", "extend" and "radar"; an untranslated "compass" or
  // "resize" would do nothing.
  applyBonusEffect(e, kindOfStockTitle(title));
  if (BonusFlashImage) {
    Color c = flashColour(title);
    BonusFlashImage->setColor(c);
    startSequence(flash());
  }
  if (auto* bonuses = e.findComponent<BonusesHandler>()) bonuses->AddPickedBonus();
  // A stock of 3 becomes 2. The write must precede SetupButtons(), which reads through its own
  // Prefs.
  prefs.setInt(key, count - 1);
  prefs.save();
  SetupButtons();
}

void BonusesBlockHandler::OnPressEmptyBonus(const std::string& title) {
  Engine& e = engine();
  vibrateLight(e);
  if (auto* a = audioOf(e)) a->PlaySound(a->CommonTapSound, 1);
  bonusTaken = false;
  Prefs prefs(e.store());
  // Only the count is restored and no effect runs; the player has to press again to use a bonus.
  prefs.setInt(keys::bonusesCount(title), kStockRefill);
  prefs.save();
  SetupButtons();
}

Sequence BonusesBlockHandler::flash() {
  Element* f = BonusFlashImage;
  // The opacity is set before the image is activated, so it never appears with the value left by
  // the last fade. Halfway through, t = 0.5 gives 0.25.
  f->setOpacity(0.5f);
  f->setActive(true);
  Sequence out = fade(0, 1, 0.5f, [f](float t) { f->setOpacity(0.5f * (1 - t)); });
  co_await out;
  f->setActive(false);
}

}  // namespace qm

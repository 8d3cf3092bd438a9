// WelcomeBackWindowHandler: the bonus shown on opening and paid on closing.
#include "daily/welcome_back_window_handler.h"

#include <algorithm>
#include <string>

#include "daily/daily_gift_rules.h"
#include "platform/engine.h"
#include "pro/pro_ui.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Shows a bonus when the window opens and adds it to the coins when it closes. The visit handler
// calls SetBonusValue before activating the element, so onEnable already has the amount to
// display.
void WelcomeBackWindowHandler::onEnable() {
  setText(bonusText, "+ " + std::to_string(bonusValue));
  setText(totalCoinsText, std::to_string(Prefs(engine().store()).getInt(keys::coinsCount, 0)));
}

void WelcomeBackWindowHandler::SetBonusValue(int value) {
  // A negative value becomes 0, so closing can't take coins away.
  bonusValue = std::max(value, 0);
  setText(bonusText, "+ " + std::to_string(bonusValue));
}

void WelcomeBackWindowHandler::CloseWindow() {
  if (!element().activeInHierarchy()) return;  // paid once per opening
  tapFeedback(engine());
  Prefs prefs(engine().store());
  setText(totalCoinsText, std::to_string(addCoins(prefs, bonusValue)));
  ++paid_;
  if (refreshMenuCoins) refreshMenuCoins();
  // Hiding the element also makes a repeated close fail the check at the top.
  element().setActive(false);
}

}  // namespace qm

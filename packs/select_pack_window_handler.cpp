// SelectPackWindowHandler: the count is the one classic random play draws by.
#include "packs/select_pack_window_handler.h"

#include "classic/random_play_rules.h"
#include "platform/engine.h"
#include "state/prefs.h"

namespace qm {

void SelectPackWindowHandler::SetRandomCount() {
  if (allLevelsInSelect) allLevelsInSelect->setText(ofLevelsText(classicRandomCount(Prefs(engine().store()))));
}

Json SelectPackWindowHandler::inspect() const {
  return Json{{"allLevelsInSelect", allLevelsInSelect && allLevelsInSelect->textString() ? *allLevelsInSelect->textString() : ""}};
}

}  // namespace qm

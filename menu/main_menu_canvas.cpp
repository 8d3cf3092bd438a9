// MainMenuCanvas: the single-instance rule through the engine's one helper.
#include "menu/main_menu_canvas.h"

#include "platform/engine.h"

namespace qm {

Json MainMenuCanvas::inspect() const { return Json{{"kept", kept_}}; }

void MainMenuCanvas::start() { kept_ = engine().keepSingleInstance(*this); }

}  // namespace qm

/*
 * Keeps one fixed list of picture paths and hands it to the engine's image store to be loaded
 * ahead of use.
 */
#include "pro/pro_screen_pictures.h"

#include "platform/engine.h"
#include "platform/images.h"
#include "pro/hardcore_image_loader.h"

namespace qm {

const std::vector<std::string>& proScreenPictures() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that hold on to it.
  static const std::vector<std::string> paths = {
      "UI/pause", "UI/cross", "UI/card", "UI/circle",                         // bar and windows
      "UI/compass", "UI/size", "UI/freeze", "UI/arrow",                       // bonuses, radar
      "UI/lock", "UI/coin", "UI/star_active", "UI/star_inactive",             // results
      "UI/button", "UI/button_secondary", "UI/switch_on", "UI/switch_off",    // buttons, switches
      HardcoreImageLoader::kBasicMask};                                       // the piece's shape
  return paths;
}

void prepareProScreenPictures(Engine& e) { e.images().assetsAhead(proScreenPictures()); }

}  // namespace qm

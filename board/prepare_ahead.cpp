/*
 * Asks the image cache for a picture from the package or app data, passing the scale as a function
 * because the picture's own size is not known here.
 */
#include "board/prepare_ahead.h"

#include "board/board_math.h"
#include "platform/engine.h"
#include "platform/images.h"

namespace qm {

void preparePictureAhead(Engine& e, const std::string& path, bool inPackage, float overhang) {
  if (path.empty()) return;
  const float W = overhang * static_cast<float>(e.screenWidth()), H = overhang * static_cast<float>(e.screenHeight());
  auto shown = [W, H](int w, int h) { return windowDrawScale(W, H, w, h); };
  if (inPackage)
    e.images().prepareAsset(path, shown);
  else
    e.images().prepareAppData(path, shown);
}

}  // namespace qm

// SetupImage: the cell shows its poster as soon as it is given one.
#include "feedback/setup_image.h"

#include "platform/element.h"

namespace qm {

Json SetupImage::inspect() const { return Json{{"title", title}, {"hasTexture", texture != nullptr}}; }

void SetupImage::setupImage(SpritePtr poster, const std::string& imageTitle, ImageModelPtr model) {
  texture = std::move(poster);
  title = imageTitle;
  imageModel = std::move(model);
  if (texture) element().setSprite(texture);
}

}  // namespace qm

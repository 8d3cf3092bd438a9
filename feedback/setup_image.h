// The data of one picture cell in a grid: its poster, title and record.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class SetupImage : public Component {
 public:
  const char* className() const override { return "SetupImage"; }
  Json inspect() const override;
  void setupImage(SpritePtr poster, const std::string& imageTitle, ImageModelPtr model);

  SpritePtr texture;
  std::string title;
  ImageModelPtr imageModel;
};

}  // namespace qm

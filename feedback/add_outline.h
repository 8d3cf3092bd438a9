// The black outline that keeps white labels readable on pictures.
#pragma once
#include "platform/component.h"

namespace qm {

class AddOutline : public Component {
 public:
  const char* className() const override { return "AddOutline"; }
  void start() override;
  // Share of the text's size, as text outlines are measured: 0.4 draws about 4 % of the font size.
  float lineWidth = 0.4f;
};

}  // namespace qm

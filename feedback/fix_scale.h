// Keeps an element's visual size constant while its parent is scaled.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class FixScale : public Component {
 public:
  const char* className() const override { return "FixScale"; }
  void awake() override;
  void update() override;

  float FixeScale = 1;
  Element* parent = nullptr;  // the parent element unless set
};

}  // namespace qm

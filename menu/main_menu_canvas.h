// The menu overlay that outlives screen changes: the first instance stays, later ones destroy themselves.
#pragma once
#include "platform/component.h"

namespace qm {

class MainMenuCanvas : public Component {
 public:
  const char* className() const override { return "MainMenuCanvas"; }
  Json inspect() const override;
  void start() override;

 private:
  bool kept_ = false;
};

}  // namespace qm

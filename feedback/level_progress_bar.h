// The five-step level bar: each solved piece fills one more fifth.
#pragma once
#include "platform/component.h"

namespace qm {

// Sits on a slider element.
class LevelProgressBar : public Component {
 public:
  const char* className() const override { return "LevelProgressBar"; }
  Json inspect() const override;
  void awake() override;
  void ProgressPiece();
};

}  // namespace qm

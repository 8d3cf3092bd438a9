// CloudLoadingHandler: the self-hiding hint that levels are being downloaded.
#pragma once
#include "platform/component.h"

namespace qm {

class CloudLoadingHandler : public Component {
 public:
  static constexpr double kCheckIntervalSec = 1.0;

  const char* className() const override { return "CloudLoadingHandler"; }
  // Each time the hint is shown it watches the downloads again.
  void onEnable() override;

 private:
  Sequence watchDownloads();
};

}  // namespace qm

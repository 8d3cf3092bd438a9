// SetupContributor: one author row of the about window.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class SetupContributor : public Component {
 public:
  const char* className() const override { return "SetupContributor"; }
  void awake() override;
  // Shows the name; the address is not shown anywhere.
  void SetupName(const std::string& username, const std::string& url);

  Element* name = nullptr;
};

}  // namespace qm

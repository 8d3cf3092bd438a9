// The new-packs badge on the zen panel's pack button: how many packs came in since the player
// last opened the pack selection, also after a restart.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class NewPacksBadge : public Component {
 public:
  const char* className() const override { return "NewPacksBadge"; }
  void onEnable() override;

  Element* badge = nullptr;  // its first child holds the count

  // The badge shown with `count` in it; a missing badge is left alone.
  static void showCount(Element* badge, int count);
};

}  // namespace qm

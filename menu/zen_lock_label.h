// The classic button's lock on the main menu: its padlock while the classic mode is closed, and
// the label that tells what opens it, shown briefly when the locked button is pressed.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class ZenLockLabel : public Component {
 public:
  const char* className() const override { return "ZenLockLabel"; }
  Json inspect() const override;
  void onEnable() override;

  // Fades the label in, holds it, fades it out.
  void Show();

  Element* lockIcon = nullptr;
  bool unlocked = false;

 private:
  Sequence showFor();
  SequenceHandle running_ = 0;
};

}  // namespace qm

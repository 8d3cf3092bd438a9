// The developer panel of the pro screen: two sliders that change the countdown budget and the
// seconds added after a success; shown only in god mode.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class DebugSlidersHandler : public Component {
 public:
  const char* className() const override { return "DebugSlidersHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;
  void onEnable() override;

  void OnChangeAfterSuccessValue();
  void OnChangeTotalHardcoreValue();

  Element* secondsAddedAfterSuccessSlider = nullptr;
  Element* secondsInTotalHardcoreSlider = nullptr;
  class HardcoreTimerHandler* hardcoreTimer = nullptr;
};

// Drags a slider element's value along its width; the owner hears every change.
class DebugSliderDrag : public Component {
 public:
  const char* className() const override { return "DebugSliderDrag"; }
  void onPointerDown(const PointerEvent& e) override { moveTo(e.x); }
  void onDrag(const PointerEvent& e) override { moveTo(e.x); }
  void (DebugSlidersHandler::*onChange)() = nullptr;
  DebugSlidersHandler* owner = nullptr;

 private:
  void moveTo(float screenX);
};

}  // namespace qm

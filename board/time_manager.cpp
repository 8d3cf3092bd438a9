// TimeManager: scaled frame time, so a pause (time scale 0) stands the stopwatch still by itself.
#include "board/time_manager.h"

#include "board/board_math.h"
#include "platform/engine.h"

namespace qm {

Json TimeManager::inspect() const {
  return Json{{"timerActive", timerActive}, {"timer", timer}, {"ended", ended}, {"timerValue", GetTimerValue()}};
}

void TimeManager::update() {
  if (timerActive) timer += engine().deltaTime();
}

std::string TimeManager::GetTimerValue() const { return stopwatchText(timer); }

TimeManager* findTimeManager(Engine& engine) {
  Element* e = engine.tryFind("TimeManager");
  return e ? e->getComponent<TimeManager>() : nullptr;
}

}  // namespace qm

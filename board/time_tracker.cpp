// TimeTracker: the start date and time lives in the store as text in one fixed format of our own.
#include "board/time_tracker.h"

#include <chrono>
#include <ctime>

#include "board/board_math.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void TimeTracker::awake() {
  // A duplicate leaves here with alive_ still false, so it neither counts frames in update nor
  // starts the storing sequence.
  if (!engine().keepSingleInstance(*this)) return;
  alive_ = true;
  Prefs prefs(engine().store());
  std::string stored = prefs.getString(keys::trackerStartDateTime, "");
  std::time_t now = std::chrono::system_clock::to_time_t(engine().clock().now());
  auto start = stored.empty() ? std::nullopt : parseTrackerDateTime(stored);
  if (!stored.empty() && !start)
    logLine("play-time tracker: unreadable start \"" + stored + "\"; counting from now");
  // A first run and an unreadable date are treated alike: the start becomes now and is saved at
  // once.
  if (!start) {
    prefs.setString(keys::trackerStartDateTime, formatTrackerDateTime(now));
    prefs.save();
    passedTime = 0;
  } else {
    // The time is the calendar distance from the stored start, so hours with the app closed count
    // too. The float written by SaveCurrentTime is not read here.
    passedTime = static_cast<float>(std::difftime(now, *start));
  }
  startSequence(storeEveryFiveSeconds());
}

void TimeTracker::update() {
  if (!alive_) return;
  passedTime += engine().deltaTime();
}

// Stores once immediately, then again after each wait; the loop has no end of its own.
Sequence TimeTracker::storeEveryFiveSeconds() {
  for (;;) {
    SaveCurrentTime();
    co_await wait(5);
  }
}

Json TimeTracker::inspect() const {
  return Json{{"passedTime", passedTime}, {"currentTimeString", GetCurrentTimeString()}};
}

void TimeTracker::SaveCurrentTime() {
  Prefs prefs(engine().store());
  prefs.setFloat(keys::passedTime, passedTime);
  prefs.save();
}

// The stored start must move along with the counter, or the next awake would bring the old time
// back.
void TimeTracker::ResetCurrentTime() {
  passedTime = 0;
  Prefs prefs(engine().store());
  prefs.setString(keys::trackerStartDateTime, formatTrackerDateTime(std::chrono::system_clock::to_time_t(engine().clock().now())));
  prefs.save();
}

// A device clock set back before the stored start makes passedTime negative; callers then get 0.
float TimeTracker::GetCurrentTime() const { return passedTime > 0 ? passedTime : 0; }

std::string TimeTracker::GetCurrentTimeString() const { return passedTime > 0 ? elapsedText(passedTime) : ""; }

}  // namespace qm

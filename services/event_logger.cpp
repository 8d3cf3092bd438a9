// EventLogger's operations and the adventure level events of the second analytics service.
#include "services/event_logger.h"

#include <charconv>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"

namespace qm {

// A plain widening of 34.57f gives about 34.5699997. Printing the shortest digits first and
// parsing those as a double gives 34.57 instead.
double floatValue(float v) {
  char text[32];
  // to_chars writes no terminator, and strtod needs one. A float's shortest form is far below 32
  // characters, so there is room for it at end.
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  if (ec != std::errc()) return v;
  *end = '\0';
  return std::strtod(text, nullptr);
}

namespace {
// The same shortest digits as floatValue, for log lines, so the logged number matches the sent
// one. The string is built from a range and needs no terminator.
std::string floatText(float v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}
}  // namespace

EventLogger* EventLogger::find(const Engine& engine) { return engine.findComponent<EventLogger>(); }

// A second logger brought in by a later screen gives way here. The result can be ignored because
// awake has nothing more to do.
void EventLogger::awake() { engine().keepSingleInstance(*this); }

bool EventLogger::initialized() { return PlatformServices::of(engine()).events().isInitialized(); }

// Does not check readiness itself: callers test initialized() first.
void EventLogger::send(const std::string& name, std::optional<double> value) {
  PlatformServices::of(engine()).events().logEvent(name, value);
}

// An event that comes before the service is ready is dropped, not queued.
void EventLogger::sendWhenReady(const std::string& name, std::optional<double> value) {
  if (initialized()) send(name, value);
}

Json EventLogger::inspect() const {
  // Uses find and tests for null, so a run without platform services reports false.
  auto* services = PlatformServices::find(engine());
  return Json{{"initialized", services && services->events().isInitialized()}};
}

// The check comes before the log line, so the line appears only when the event is sent too.
void EventLogger::LogEnterProLevel() {
  if (!initialized()) return;
  logLine("Enter Pro Level");
  send(EnterProLevel);
}

void EventLogger::LogReachedZenLevel(int levelNumber) { sendWhenReady(ReachedZenLevel, levelNumber); }

// The level goes into the event name and the time into its value: level 12 with 34.57f sends
// level_12_average_time with 34.57.
void EventLogger::LogLevelSpentTime(int levelNumber, float spentTime) {
  if (!initialized()) return;
  logLine("Level " + std::to_string(levelNumber) + " spent time " + floatText(spentTime));
  send("level_" + std::to_string(levelNumber) + "_average_time", floatValue(spentTime));
}

void EventLogger::LogLevelExit(int levelNumber) { sendWhenReady("level_" + std::to_string(levelNumber) + "_cross_exit"); }

// One check covers the three events, so they are sent together or not at all.
void EventLogger::LogProTurnsAndStarsCount(int turnsCount, int starsCount, int score) {
  if (!initialized()) return;
  send(ProTurnsCount, turnsCount);
  send(ProStarsCount, starsCount);
  send(ProScore, score);
}

void EventLogger::LogUnlockedHardcoreLevelsCount(int levelsCount) { sendWhenReady(HardcoreLevelsCount, levelsCount); }
void EventLogger::LogProAdUnlock() { sendWhenReady(AdUnlockPro); }
void EventLogger::LogProBonuses(int count) { sendWhenReady(ProBonuses, count); }
void EventLogger::LogSkipZen() { sendWhenReady(SkipZen); }
void EventLogger::LogOpenDaily() { sendWhenReady(OpenDaily); }
void EventLogger::LogUnlockedDailyLevels(int count) { sendWhenReady(UnlockedDailyLevels, count); }
void EventLogger::LogCustomEnablePushYes() { sendWhenReady(CustomEnablePushYes); }
void EventLogger::LogCustomEnablePushNo() { sendWhenReady(CustomEnablePushNo); }
void EventLogger::LogSystemEnablePushYes() { sendWhenReady(SystemEnablePushYes); }
void EventLogger::LogSystemEnablePushNo() { sendWhenReady(SystemEnablePushNo); }
void EventLogger::LogOnboardingCompleted() { sendWhenReady(OnboardingCompleted); }
void EventLogger::LogProModeUnlocked() { sendWhenReady(ProModeUnlocked); }

// The number is written as a JSON string, in quotes; digits and a minus sign need no escaping.
std::string levelNumberParameters(int levelNumber) {
  return "{\"level_number\":\"" + std::to_string(levelNumber) + "\"}";
}

// Goes through levelEvents(), not the events() service EventLogger uses, so initialized() plays no
// part here.
void reportLevelEvent(Engine& engine, const std::string& name, int levelNumber) {
  auto& levels = PlatformServices::of(engine).levelEvents();
  levels.reportEvent(name, levelNumberParameters(levelNumber));
  levels.sendBuffer();
}

}  // namespace qm

// EventLogger: one operation per analytics event, sent only once the events service is initialised.
#pragma once
#include <optional>
#include <string>

#include "platform/component.h"

namespace qm {

class EventLogger : public Component {
 public:
  static constexpr const char* EnterProLevel = "enter_pro_level";
  static constexpr const char* ReachedZenLevel = "user_zen_level";
  static constexpr const char* ProTurnsCount = "pro_turns_count";
  static constexpr const char* HardcoreLevelsCount = "pro_unlocked_count";
  static constexpr const char* ProStarsCount = "pro_stars_count";
  static constexpr const char* AdUnlockPro = "pro_ad_unlock";
  static constexpr const char* ProScore = "pro_score";
  static constexpr const char* ProBonuses = "pro_bonuses";
  static constexpr const char* OpenDaily = "opened_daily";
  static constexpr const char* UnlockedDailyLevels = "unlocked_daily_average";
  static constexpr const char* SkipZen = "zen_level_skipped";
  static constexpr const char* CustomEnablePushYes = "custom_enable_push_yes";
  static constexpr const char* CustomEnablePushNo = "custom_enable_push_no";
  static constexpr const char* SystemEnablePushYes = "system_enable_push_yes";
  static constexpr const char* SystemEnablePushNo = "system_enable_push_no";
  static constexpr const char* OnboardingCompleted = "onboarding_completed";
  static constexpr const char* ProModeUnlocked = "pro_mode_unlocked";

  const char* className() const override { return "EventLogger"; }
  Json inspect() const override;
  void awake() override;

  static EventLogger* find(const Engine& engine);

  void LogEnterProLevel();
  void LogReachedZenLevel(int levelNumber);
  void LogLevelSpentTime(int levelNumber, float spentTime);
  void LogLevelExit(int levelNumber);
  void LogProTurnsAndStarsCount(int turnsCount, int starsCount, int score);
  void LogUnlockedHardcoreLevelsCount(int levelsCount);
  void LogProAdUnlock();
  void LogProBonuses(int count);
  void LogSkipZen();
  void LogOpenDaily();
  void LogUnlockedDailyLevels(int count);
  void LogCustomEnablePushYes();
  void LogCustomEnablePushNo();
  void LogSystemEnablePushYes();
  void LogSystemEnablePushNo();
  void LogOnboardingCompleted();
  void LogProModeUnlocked();

 private:
  bool initialized();
  void send(const std::string& name, std::optional<double> value = std::nullopt);
  // The events that are one send and nothing else.
  void sendWhenReady(const std::string& name, std::optional<double> value = std::nullopt);
};

// The second service's parameter text for the adventure level events: {"level_number":"N"}.
std::string levelNumberParameters(int levelNumber);
// "level_start" / "level_finish" with that text, and the buffer sent at once.
void reportLevelEvent(Engine& engine, const std::string& name, int levelNumber);

// A float as the shortest decimal that reads back as the same float, so 34.57f is sent as 34.57.
double floatValue(float v);

}  // namespace qm

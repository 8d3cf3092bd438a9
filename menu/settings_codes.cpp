// SettingsHandler, the code window's flow: the maintenance commands first, then codes with "@"
// checked by the content server.
//
// Design note. A typed code is outside input. It is bounded in length, and it reaches the server
// only as one percent-encoded path segment, so "/", "?", "#", "%" or ".." in it cannot change the
// address. Whatever the server answers names at most one action of a fixed list; the only key
// built from the code is "season" + one digit + "CurrentLevel".
#include <algorithm>

#include "content/content_requests.h"
#include "feedback/audio_handler.h"
#include "feedback/scene_loader.h"
#include "menu/code_rules.h"
#include "menu/settings_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/url_text.h"
#include "services/push_initialize.h"
#include "startrack/star_track_scroll_handler.h"
#include "state/global_state.h"
#include "state/json_helper.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/startup_copy.h"
#include "state/store_keys.h"

namespace qm {

void SettingsHandler::ConfirmCodeInput() {
  tapFeedback(engine());
  if (isCheckingCode()) return;  // one server check at a time
  std::string typed;
  if (codeInput && codeInput->input)
    typed = codeInput->input->value;
  else if (codeInput && codeInput->textString())
    typed = *codeInput->textString();
  if (typed.size() > kMaxCodeLength) {
    logLine("code window: a code of " + std::to_string(typed.size()) + " bytes refused");
    showResult(kInvalidCode);
    return;
  }
  const std::string code = lowerCode(typed);
  if (runCommands(code)) return;
  if (code.find('@') != std::string::npos) {
    checkSequence_ = startSequence(checkCode(code));
    return;
  }
  showResult(kInvalidCode);
}

bool SettingsHandler::runCommands(const std::string& code) {
  std::string problems;
  const std::vector<CodeWord> table = codeWordTable(engine().settings().codeWords, &problems);
  if (!problems.empty()) logLine("code window: " + problems);
  Prefs prefs(engine().store());
  for (const CodeWord& w : table) {
    if (code.find(w.word) == std::string::npos) continue;
    const int n = numberAfter(code, w.word.size());
    switch (w.command) {
      case CodeCommand::LegendaryCount: {
        const int total = static_cast<int>(GameAssetLoaderStatics::legendaryArray.size());
        const int count = legendaryCountFor(n, total);
        prefs.setInt(keys::legendaryCount, count);
        prefs.save();
        StaticFields::legendaryCount = count;
        break;
      }
      case CodeCommand::DeveloperFlag:
        prefs.setBool(keys::godMode, true);
        prefs.save();
        break;
      case CodeCommand::StarTrackReset:
        resetStarTrackProgress(prefs);
        break;
      case CodeCommand::GoToAdventureLevel: {
        if (n <= 0) {
          showResult(kInvalidCode);
          continue;
        }
        // Past the last level the frontier and the pro unlocks would point at levels that do not exist.
        const int level = std::min(n, kLastAdventureLevel);
        const int f = prefs.getInt(keys::hardcoreUnlockedInZenNumber, 0);
        const int g = (level - 1) / 10;
        prefs.setInt(keys::currentAdventureLevel, level);
        prefs.setInt(keys::unlockedHardcoreLevelsNumber,
                     std::max(0, prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0) + g - f));
        prefs.setInt(keys::hardcoreUnlockedInZenNumber, g);
        prefs.setInt(keys::onboardingProgress, 1);
        prefs.save();
        engine().loadScene(kMainMenu.number);
        return true;
      }
      case CodeCommand::CompletedProLevels:
        if (n <= 0) {
          showResult(kInvalidCode);
          continue;
        }
        prefs.setInt(keys::completedLevelsCount, n);
        prefs.save();
        engine().loadScene(kMainMenu.number);
        return true;
      case CodeCommand::EraseProgress:
        for (const StoreEntry& e : engine().store().dump()) prefs.deleteKey(e.key);
        prefs.save();
        // The mirrors follow the emptied store, so a switch that was off does not stay silent.
        copyStoredStateIntoGlobals(prefs);
        StaticFields::CurrentMode = "Classic";
        engine().loadScene(kMainMenu.number);
        return true;
      case CodeCommand::DailyGiftsReset:
        prefs.deleteKey(keys::rewardsToGet);
        prefs.deleteKey(keys::rewardsReceived);
        prefs.deleteKey(keys::lastVisit);
        // Kept, it would hold the first gift of the new start back until the next noon.
        prefs.deleteKey(keys::nextUpdateTime);
        removeGiftProLevels();
        prefs.save();
        restartDailyGifts();
        break;
      case CodeCommand::DailyGiftsWaiting:
        removeGiftProLevels();
        prefs.setInt(keys::rewardsReceived, 0);
        prefs.setInt(keys::rewardsToGet, giftsWaitingFor(n));
        prefs.save();
        restartDailyGifts();
        break;
    }
    logLine(std::string("code window: ") + codeCommandSettingName(w.command) + " done");
    showResult(kCodeActivated);
    return true;
  }
  return false;
}

void SettingsHandler::removeGiftProLevels() {
  Prefs prefs(engine().store());
  const int gifts = static_cast<int>(prefs.getIntArray(keys::unlockedHardcoreIndexes).size());
  prefs.setInt(keys::unlockedHardcoreLevelsNumber,
               std::max(0, prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0) - gifts));
  prefs.deleteKey(keys::unlockedHardcoreIndexes);
}

void SettingsHandler::restartDailyGifts() {
  // The gift button lives on the main menu; when it is not on show it sets itself up on arrival.
  if (PushInitialize* push = PushInitialize::find(engine())) push->NotificationOpened();
}

Sequence SettingsHandler::checkCode(std::string code) {
  Engine& e = engine();
  if (isOnline(e) && ProcessingWindow) ProcessingWindow->setActive(true);
  const std::string url = contentUrl(e, std::string(kCheckCodePath) + encodePathSegment(code));
  HttpRequestPtr request = e.http().get(url);
  PendingRequest pending(e.http(), request);
  co_await untilDone(request);
  if (!isCompleteAnswer(*request)) {
    logLine("code check failed: " + failureText(*request));
    showResult(kNetworkError);
  } else {
    const std::string answer = request->text();
    logLine("code check answer: " + loggableText(answer));
    std::string why;
    auto list = JsonHelper::FromJson<PromocodeInfo>(fixJson(answer), &why);
    if (!list) {
      // An answer that cannot be read checked nothing: the same as no answer.
      showResult(kNetworkError);
    } else if (list->empty()) {
      showResult(kInvalidCode);
    } else {
      actOnPromocode(code, list->front().publicId, list->front().privateId);
      showResult(kCodeActivated);
    }
  }
  if (ProcessingWindow) ProcessingWindow->setActive(false);
}

void SettingsHandler::actOnPromocode(const std::string& code, const std::string& publicId,
                                     const std::string& privateId) {
  Prefs prefs(engine().store());
  if (privateId == "givecoins" || privateId == "givestars") {
    const int n = numberAfter(code, publicId.size());
    if (n > 0) prefs.setInt(privateId == "givecoins" ? keys::coinsCount : keys::starsCount, n);
  } else if (privateId == "resetonboarding") {
    prefs.setInt(keys::onboardingProgress, 0);
  } else if (privateId == "setseasonlevel") {
    const SeasonLevel s = seasonLevelFromCode(code);
    prefs.setInt(keys::seasonCurrentLevel(s.season), s.level);
  } else if (privateId == "deleteseasonsdata") {
    prefs.deleteKey(keys::unlockedSeasons);
    prefs.deleteKey(keys::downloadedSeasons);
    for (int s = 1; s <= 3; ++s) prefs.deleteKey(keys::seasonCompleted(s));
  } else {
    logLine("code check: no action for \"" + loggableText(privateId, 40) + "\"");
    return;
  }
  prefs.save();
}

}  // namespace qm

// SeasonCompleteHandler: filled once per finished season; every button leaves the level screen.
#include "adventure/season_complete_handler.h"

#include <algorithm>

#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// The names returned are also the element names awake looks up, so the inspected label tells which
// line of the strip is showing.
const char* labelName(NextSeasonLabel l) {
  switch (l) {
    case NextSeasonLabel::SeasonsFinished: return "SeasonsFinishedLabel";
    case NextSeasonLabel::NextUnlocked: return "NextSeasonUnlockedLabel";
    case NextSeasonLabel::NotEnoughStars: return "NotEnoughStarsNextSeasonLabel";
    case NextSeasonLabel::EnoughStars: return "EnoughStarsNextSeasonLabel";
  }
  return "?";
}
}  // namespace

// nextSeasonLabel comes from next, not from the elements, so it means something only after
// SetFields has run.
Json SeasonCompleteHandler::inspect() const {
  return Json{{"seasonId", seasonId},
              {"TitleText", textOf(TitleText)},
              {"seasonBonusText", textOf(seasonBonusText)},
              {"starCounter", textOf(starCounter)},
              {"coinsCounter", textOf(coinsCounter)},
              {"seasonStarsLabel", textOf(seasonStarsLabel)},
              {"nextSeasonLabel", labelName(next.label)},
              {"NotEnoughStarsNextSeasonStarsCost", textOf(NotEnoughStarsNextSeasonStarsCost)},
              {"NotEnoughStarsNextSeasonNumberText", textOf(NotEnoughStarsNextSeasonNumberText)},
              {"EnoughStarsNextSeasonStarsCost", textOf(EnoughStarsNextSeasonStarsCost)},
              {"NextSeasonUnlockedNumberText", textOf(NextSeasonUnlockedNumberText)}};
}

// Finds the parts by name once, so they must already be in the window when the handler wakes;
// buildSeasonCompleteWindow attaches the window last for this reason. Renaming an element there
// means renaming it here.
void SeasonCompleteHandler::awake() {
  Element& w = element();
  auto part = [&](const char* name) { return w.findInChildren(name); };
  TitleText = part("SeasonCompleteTitleText");
  seasonBonusText = part("seasonBonusText");
  starCounter = part("starCounter");
  coinsCounter = part("coinsCounter");
  seasonStarsLabel = part("seasonStarsLabel");
  nextSeasonLabel = part("nextSeasonLabel");
  SeasonsFinishedLabel = part("SeasonsFinishedLabel");
  NextSeasonUnlockedLabel = part("NextSeasonUnlockedLabel");
  NextSeasonUnlockedNumberText = part("NextSeasonUnlockedNumberText");
  NotEnoughStarsNextSeasonLabel = part("NotEnoughStarsNextSeasonLabel");
  NotEnoughStarsNextSeasonStarsCost = part("NotEnoughStarsNextSeasonStarsCost");
  NotEnoughStarsNextSeasonNumberText = part("NotEnoughStarsNextSeasonNumberText");
  EnoughStarsNextSeasonLabel = part("EnoughStarsNextSeasonLabel");
  EnoughStarsNextSeasonStarsCost = part("EnoughStarsNextSeasonStarsCost");
  EnoughStarsNextSeasonNumberText = part("EnoughStarsNextSeasonNumberText");
  // The two ways on are held by their "Holder" elements, and SetFields shows or hides them through
  // these.
  playNextSeasonButton = part("PlayNextSeasonButtonHolder");
  goToSeasonsButton = part("GoToSeasonsButtonHolder");
}

// Stores the completion, pays the bonus, then fills the texts from the stored values. Each call
// adds the bonus again, so call it once per finished season and not to refresh the window.
void SeasonCompleteHandler::SetFields(const std::string& id) {
  seasonId = id;
  Prefs prefs(engine().store());
  prefs.setBool(keys::seasonCompleted(id), true);
  setText(TitleText, "SEASON " + id + "\nCOMPLETED!");

  // With 120 coins stored and a bonus of 500, 620 is stored and shown. The completed flag and the
  // new coins go out in the same save.
  const int coins = prefs.getInt(keys::coinsCount, 0) + kSeasonCompletionBonus;
  prefs.setInt(keys::coinsCount, coins);
  if (!prefs.save()) logLine("season " + id + ": the completion could not be saved");
  setText(seasonBonusText, "+" + std::to_string(kSeasonCompletionBonus));
  // Read, not raised: the level's gain was already added and saved by SeasonLevelPlay::finishLevel
  // before it asked for the season's finish.
  const int stars = prefs.getInt(keys::starsCount, 0);
  setText(starCounter, std::to_string(stars));
  setText(coinsCounter, std::to_string(coins));
  const int sum = seasonStarsSum([&](int level) { return prefs.getInt(keys::seasonLevelStars(id, level), 0); });
  setText(seasonStarsLabel, std::to_string(sum) + "/" + std::to_string(kSeasonMaxStars));

  // An id that is not a number is treated as the last season, so what follows still has a number
  // to work with. For season "3", nextId is "4".
  const int n = seasonNumber(id).value_or(StaticFields::seasonsNumber);
  const std::string nextId = std::to_string(n + 1);
  next = nextSeasonInfo(n, StaticFields::seasonsNumber, listHas(prefs.getStringArray(keys::unlockedSeasons), nextId), stars);
  // next.label has one value, so at most one of these four lines is visible.
  show(SeasonsFinishedLabel, next.label == NextSeasonLabel::SeasonsFinished);
  show(NextSeasonUnlockedLabel, next.label == NextSeasonLabel::NextUnlocked);
  show(NotEnoughStarsNextSeasonLabel, next.label == NextSeasonLabel::NotEnoughStars);
  show(EnoughStarsNextSeasonLabel, next.label == NextSeasonLabel::EnoughStars);
  const std::string nextTitle = "SEASON " + nextId;
  // The texts of all the lines are filled, hidden ones included, which keeps this free of a branch
  // per label.
  setText(NextSeasonUnlockedNumberText, nextTitle);
  // Owned over needed: 12 stars against a cost of 20 reads "12/20". The EnoughStars line shows the
  // cost alone.
  setText(NotEnoughStarsNextSeasonStarsCost, std::to_string(stars) + "/" + std::to_string(next.starsCost));
  setText(NotEnoughStarsNextSeasonNumberText, nextTitle);
  setText(EnoughStarsNextSeasonStarsCost, std::to_string(next.starsCost));
  setText(EnoughStarsNextSeasonNumberText, nextTitle);
  // The strip is tinted when nothing more is asked of the player, and grey for both labels that
  // concern the star cost.
  const bool bright = next.label == NextSeasonLabel::SeasonsFinished || next.label == NextSeasonLabel::NextUnlocked;
  if (nextSeasonLabel) nextSeasonLabel->setColor(bright ? Color::rgb255(154, 178, 8, 255) : Color::rgb255(126, 126, 126, 255));
  // The next season opens straight away only when it can be played; otherwise the seasons list is the way on.
  const bool nextPlayable = next.label == NextSeasonLabel::NextUnlocked &&
                            listHas(prefs.getStringArray(keys::downloadedSeasons), nextId);
  // Exactly one of the two is shown. They share one position in the window, so showing both would
  // stack them.
  show(playNextSeasonButton, nextPlayable);
  show(goToSeasonsButton, !nextPlayable);
}

// The shared exit of all the buttons. The flag has to be set before the screen opens, because
// SeasonLevelPlay::awake reads it to choose between a season level and the adventure path.
void SeasonCompleteHandler::leave(const std::string& scene, bool playLevel) {
  vibrateLight(engine());
  LevelProgressBarStatics::currentProgress = 0;
  StaticFields::playSeasonLevel = playLevel;
  openScreen(engine(), scene);
}

// Changes neither season nor level: currentChosenLevel still holds the level just played, as
// SeasonLevelPlay::awake wrote it back.
void SeasonCompleteHandler::onReplayPress() { leave(kAdventureGameplayScreen.name, true); }

void SeasonCompleteHandler::onNextPress() {
  // There is no level after the last one; the season's last level is played again.
  StaticFields::currentChosenLevel = std::min(StaticFields::currentChosenLevel + 1, kSeasonLevels);
  leave(kAdventureGameplayScreen.name, true);
}

void SeasonCompleteHandler::onMenuPress() { leave(kAdventureScreen.name, false); }

void SeasonCompleteHandler::OnPressPlayNextSeason() {
  // From season "3" this chooses "4". If seasonId is not a number, the chosen season stays as it
  // was and the screen still changes.
  if (auto n = seasonNumber(seasonId)) StaticFields::currentChosenSeason = std::to_string(*n + 1);
  // Opens the adventure screen with the flag off, so the player picks a level there instead of
  // being put straight into one.
  leave(kAdventureScreen.name, false);
}

void SeasonCompleteHandler::OnPressGoToSeasons() { leave(kSeasonsScreen.name, false); }

}  // namespace qm

// SeasonLevelPlay: which picture is in play, and what a finished season level stores.
#include "adventure/season_level_play.h"

#include <algorithm>

#include "adventure/adventure_piece_image_loader.h"
#include "adventure/season_complete_window.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Null in three cases: no such object on the screen, no flow component on it, or a flow that is
// not playing a season level.
SeasonLevelPlay* SeasonLevelPlay::active(Engine& engine) {
  Element* e = engine.tryFind(kObjectName);
  auto* flow = e ? e->getComponent<SeasonLevelPlay>() : nullptr;
  return flow && flow->playing() ? flow : nullptr;
}

Json SeasonLevelPlay::inspect() const {
  return Json{{"playing", playing_},   {"season", season},         {"level", level},
              {"picture", picture},    {"totalSec", totalSec},     {"anySkipped", anySkipped},
              {"earnedStars", earnedStars}, {"bestStars", outcome.bestStars}, {"starsGain", outcome.starsGain},
              {"frontier", outcome.frontier}, {"finished", finished_}};
}

void SeasonLevelPlay::awake() {
  playing_ = StaticFields::playSeasonLevel;
  StaticFields::playSeasonLevel = false;  // spent: a later opening from the menu plays the adventure path
  // On an adventure level the fields keep their defaults, and active answers null because playing_
  // is false.
  if (!playing_) return;
  // A chosen season that is not a number falls back to "1", and the level is forced into range: 0
  // becomes 1.
  season = seasonNumber(StaticFields::currentChosenSeason) ? StaticFields::currentChosenSeason : "1";
  level = std::clamp(StaticFields::currentChosenLevel, 1, kSeasonLevels);
  // Written back so that the completion window's replay and next buttons count from the level
  // really played.
  StaticFields::currentChosenLevel = level;
  logLine("season " + season + ": level " + std::to_string(level) + " starts");
}

SeasonPictureFile SeasonLevelPlay::pictureFile() const { return findSeasonPicture(engine(), season, level, picture, false); }

std::string SeasonLevelPlay::pictureDescription() const {
  return "season " + season + " level " + std::to_string(level) + " picture " + std::to_string(picture) + " (" +
         seasonPicturePattern(season, level, picture, false) + ")";
}

std::string SeasonLevelPlay::levelCaption() const { return "LEVEL " + std::to_string(level); }

std::string SeasonLevelPlay::pictureCaption() const {
  return std::to_string(picture) + "/" + std::to_string(kSeasonPictures);
}

// Adds the picture's time and moves on. From picture 4 it goes to 5 and returns true; solving 5
// finishes the level and returns false. One skipped picture marks the whole level as skipped, and
// negative seconds count as 0.
bool SeasonLevelPlay::pictureSolved(float seconds, bool skipped) {
  // A repeated call after the end must not store the stars a second time.
  if (finished_) return false;
  totalSec += std::max(seconds, 0.f);
  anySkipped = anySkipped || skipped;
  if (picture < kSeasonPictures) {
    ++picture;
    return true;
  }
  finishLevel();
  return false;
}

void SeasonLevelPlay::finishLevel() {
  finished_ = true;
  Engine& e = engine();
  Prefs prefs(e.store());
  earnedStars = seasonLevelStarsFor(totalSec, anySkipped);
  // Worked out from the old best stars and old frontier, so it has to come before the writes
  // below.
  outcome = seasonLevelOutcome(level, earnedStars, prefs.getInt(keys::seasonLevelStars(season, level), 0),
                               prefs.getInt(keys::seasonCurrentLevel(season), 1));
  // Kept for the comparison at the end; the stored frontier is overwritten three lines down.
  const int oldFrontier = seasonFrontier(prefs.getInt(keys::seasonCurrentLevel(season), 1));
  prefs.setInt(keys::seasonLevelStars(season, level), outcome.bestStars);
  // A negative stored count is taken as 0. With 40 stars and a gain of 2, 42 is stored.
  prefs.setInt(keys::starsCount, std::max(prefs.getInt(keys::starsCount, 0), 0) + outcome.starsGain);
  prefs.setInt(keys::seasonCurrentLevel(season), outcome.frontier);
  if (!prefs.save()) logLine("season " + season + ": the level's stars could not be saved");
  logLine("season " + season + ": level " + std::to_string(level) + " done in " + std::to_string(totalSec) + " s, " +
          std::to_string(earnedStars) + " stars");

  // The last step stays on this screen, where the completion window takes over, so no scene is
  // loaded.
  if (outcome.finishesSeason) {
    if (auto* piece = e.findComponent<AdventurePieceImageLoader>()) piece->FinishSeason();
    return;
  }
  // Tells the next screen which level has just opened, 0 for none. A frontier going from 3 to 4
  // leaves 4; replaying level 2 with the frontier at 4 leaves 0.
  StaticFields::unlockedSeasonLevel = outcome.frontier > oldFrontier ? outcome.frontier : 0;
  // The time scale belongs to the engine, so it is put back to normal before the scene changes.
  e.setTimeScale(1);
  e.loadScene(kAdventureScreen.name);
}

// Both are added for adventure levels too: the flow then reports that it is not playing, and the
// window stays inactive.
void addSeasonLevelPlay(Element& root, Element& canvas) {
  root.addChild(SeasonLevelPlay::kObjectName).addComponent<SeasonLevelPlay>();
  buildSeasonCompleteWindow(canvas);
}

}  // namespace qm

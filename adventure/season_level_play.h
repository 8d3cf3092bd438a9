// SeasonLevelPlay: a season level on the adventure level screen. A season level is its five pictures,
// each played by the adventure rules, one after another; when the fifth is placed the level's stars
// come from the time the five took, the best stars are kept, "starsCount" grows by the gain only, the
// frontier moves on from itself, and level 9 finishes the season.
#pragma once
#include <string>

#include "adventure/season_pictures.h"
#include "adventure/season_rules.h"
#include "platform/component.h"

namespace qm {

class Engine;
class Element;

class SeasonLevelPlay : public Component {
 public:
  static constexpr const char* kObjectName = "SeasonLevelPlay";
  // The screen's season flow when it plays a season level, else null (it plays adventure levels).
  static SeasonLevelPlay* active(Engine& engine);

  const char* className() const override { return "SeasonLevelPlay"; }
  Json inspect() const override;
  // Takes the hand-over from the season screens: the chosen season and level, from picture 1.
  void awake() override;

  bool playing() const { return playing_; }
  // The picture in play.
  SeasonPictureFile pictureFile() const;
  std::string pictureDescription() const;
  // "LEVEL 3" and "2/5", for the level label and the progress label.
  std::string levelCaption() const;
  std::string pictureCaption() const;

  // The level controller hands each placed picture here instead of moving on in the adventure path.
  // Returns true when the screen goes on with the next picture (the controller shows it).
  bool pictureSolved(float seconds, bool skipped);

  std::string season = "1";
  int level = 1;
  int picture = 1;
  float totalSec = 0;
  bool anySkipped = false;
  int earnedStars = 0;
  SeasonLevelOutcome outcome;

 private:
  void finishLevel();
  bool playing_ = false;
  bool finished_ = false;
};

// The season flow and the season completed window, added to the level screen's canvas.
void addSeasonLevelPlay(Element& root, Element& canvas);

}  // namespace qm

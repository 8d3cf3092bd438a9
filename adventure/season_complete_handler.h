// SeasonCompleteHandler: the season completed window — the season marked finished, its 500 coins, the
// player's counters, what the next season needs, and the ways on from there.
#pragma once
#include <string>

#include "adventure/season_rules.h"
#include "platform/component.h"

namespace qm {

class Element;

class SeasonCompleteHandler : public Component {
 public:
  const char* className() const override { return "SeasonCompleteHandler"; }
  Json inspect() const override;
  void awake() override;

  // Fills the window for the season just finished; stores the completion and pays the bonus.
  void SetFields(const std::string& seasonId);

  void onReplayPress();
  void onNextPress();
  void onMenuPress();
  void OnPressPlayNextSeason();
  void OnPressGoToSeasons();

  Element* TitleText = nullptr;
  Element* seasonBonusText = nullptr;
  Element* starCounter = nullptr;
  Element* coinsCounter = nullptr;
  Element* seasonStarsLabel = nullptr;
  Element* nextSeasonLabel = nullptr;
  Element* SeasonsFinishedLabel = nullptr;
  Element* NextSeasonUnlockedLabel = nullptr;
  Element* NextSeasonUnlockedNumberText = nullptr;
  Element* NotEnoughStarsNextSeasonLabel = nullptr;
  Element* NotEnoughStarsNextSeasonStarsCost = nullptr;
  Element* NotEnoughStarsNextSeasonNumberText = nullptr;
  Element* EnoughStarsNextSeasonLabel = nullptr;
  Element* EnoughStarsNextSeasonStarsCost = nullptr;
  Element* EnoughStarsNextSeasonNumberText = nullptr;
  // The primary button leads into the next season when it can be played, else to the seasons list.
  Element* playNextSeasonButton = nullptr;
  Element* goToSeasonsButton = nullptr;

  std::string seasonId;
  NextSeasonInfo next;

 private:
  void leave(const std::string& scene, bool playLevel);
};

}  // namespace qm

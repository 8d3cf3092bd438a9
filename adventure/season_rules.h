// The seasons' pure rules: card looks, what a card's button does, level button looks, the stars of a
// played level and what they change, and which next-season label the completed window shows.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/string_lists.h"

namespace qm {

inline constexpr int kSeasonLevels = 9;
inline constexpr int kSeasonPictures = 5;
inline constexpr int kSeasonMaxStars = 27;
inline constexpr int kSeasonCompletionBonus = 500;
inline constexpr int kSeasonsNumber = 3;

// Coin prices of the bought seasons. A perfect pro level pays about 1,000–1,500 coins, so season 2
// costs about two of them and season 3 about four.
inline constexpr int kSeason2CoinsCost = 2500;
inline constexpr int kSeason3CoinsCost = 5000;
int seasonCoinsCost(int season);

// Stars a player must hold to be told the next season is within reach: 27 for season 2, 54 for 3.
int starsNeededForSeason(int season);

// S: the stars of levels 1..9 added up; each stored value is held to 0..3 so a hostile store
// cannot make the total run past 27 or below 0.
int seasonStarsSum(const std::function<int(int level)>& storedStars);

// "*s" + N + "l" + L + "p" + P + ".jpg" (or "_thumb.jpg"): the pattern that finds a season picture.
std::string seasonPicturePattern(const std::string& season, int level, int picture, bool thumb);
// True for the name of a picture of this season: four characters, then "s" N "l" L "p" P, then
// ".jpg" or "_thumb.jpg", with L in 1..9 and P in 1..5. A season list naming anything else is refused.
bool isSeasonPictureName(const std::string& name, const std::string& season);

// What a season card shows when it opens.
enum class SeasonCardLook {
  Builtin,   // season 1: stars and cover
  Locked,    // not bought: the price
  Ready,     // bought and downloaded: stars and cover
  Resume,    // bought, not downloaded, no download running: start it again without paying
  Attached,  // a download is running: its progress
};
SeasonCardLook seasonCardLook(const std::string& season, bool unlocked, bool downloaded, bool loaderRunning);

// What a press on a card's button does.
enum class UnlockPress {
  Play,     // open the season's current level
  Nothing,  // a download is attached, or the coins do not reach the price
  Resume,   // bought but not downloaded: download again, free
  Buy,      // pay and download
};
UnlockPress decideUnlockPress(const std::string& season, bool unlocked, bool downloaded, bool attached, int coinsCost,
                              int coinsCount);

// The level a card's play opens. The stored frontier (absent: −1) below 1 or past 9 means level 1;
// 9 means level 1 only when the season is completed, since an unfinished season at 9 has level 9
// still to play.
int cardPlayLevel(int storedFrontier, bool completed);
// The level the season screen's play opens: 1 for a completed season, else the frontier held to 1..9.
int seasonScreenPlayLevel(int storedFrontier, bool completed);
// The frontier as the level buttons read it (absent: 1), held to 1..9.
int seasonFrontier(int storedFrontier);

// A level button's look: passed (a number and stars), current (the play mark), locked.
enum class LevelButtonLook { Passed, Current, Locked };
LevelButtonLook levelButtonLook(int level, int frontier, bool completed);
// Active stars on a passed level's button: 1 and 2 as they are, any other value three.
int passedLevelActiveStars(int stored);
// Active stars in the pictures window: none below 1, three from 3 on.
int picturesWindowActiveStars(int stored);

// A season level's stars from the time its five pictures took (the seconds from each piece's arrival
// to its drop, added up). A skipped picture holds the level to one star.
inline constexpr float kThreeStarsWithinSec = 25;
inline constexpr float kTwoStarsWithinSec = 50;
int seasonLevelStarsFor(float totalSec, bool anySkipped);

// What finishing a season level changes.
struct SeasonLevelOutcome {
  int bestStars = 0;    // the new stored best
  int starsGain = 0;    // added to "starsCount": only what lies above the old best
  int frontier = 1;     // the new "season" + N + "CurrentLevel"
  bool finishesSeason = false;  // level 9: the completed window follows
  bool operator==(const SeasonLevelOutcome&) const = default;
};
SeasonLevelOutcome seasonLevelOutcome(int level, int earnedStars, int storedBest, int storedFrontier);

// Which of the completed window's four next-season labels shows.
enum class NextSeasonLabel { SeasonsFinished, NextUnlocked, NotEnoughStars, EnoughStars };
struct NextSeasonInfo {
  NextSeasonLabel label = NextSeasonLabel::SeasonsFinished;
  int nextSeason = 0;
  int starsCost = 0;
  bool operator==(const NextSeasonInfo&) const = default;
};
NextSeasonInfo nextSeasonInfo(int season, int seasonsNumber, bool nextUnlocked, int starsCount);

// "2" for 2; nullopt unless the text is a season number 1..9 written plainly.
std::optional<int> seasonNumber(const std::string& season);

}  // namespace qm

// The seasons' pure rules.
#include "adventure/season_rules.h"

#include <algorithm>

namespace qm {

namespace {
// Stored values and counts go in, and what the season screens show or do comes out; no state is
// kept here, so callers read the store first and write results back themselves. Star values that
// are summed or compared are first held to 0..3 and the frontier to 1..9, so a damaged store
// cannot push totals or level numbers out of range.
int clampStars(int v) { return std::clamp(v, 0, 3); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int seasonCoinsCost(int season) {
  switch (season) {
    case 2: return kSeason2CoinsCost;
    case 3: return kSeason3CoinsCost;
    default: return 0;
  }
}

int starsNeededForSeason(int season) {
  switch (season) {
    case 2: return 27;
    case 3: return 54;
    default: return 0;
  }
}

int seasonStarsSum(const std::function<int(int level)>& storedStars) {
  int sum = 0;
  for (int level = 1; level <= kSeasonLevels; ++level) sum += clampStars(storedStars(level));
  return sum;
}

std::string seasonPicturePattern(const std::string& season, int level, int picture, bool thumb) {
  return "*s" + season + "l" + std::to_string(level) + "p" + std::to_string(picture) + (thumb ? "_thumb.jpg" : ".jpg");
}

bool isSeasonPictureName(const std::string& name, const std::string& season) {
  if (season.size() != 1 || !isDigit(season[0])) return false;
  const std::string full = ".jpg", thumb = "_thumb.jpg";
  // Only a name longer than 10 characters gets a tail, so a shorter one is refused before the
  // fixed indexes 0 to 9 are read. "abcds2l3p4.jpg" leaves ".jpg".
  std::string tail = name.size() > 10 ? name.substr(10) : std::string();
  if (tail != full && tail != thumb) return false;
  for (int i = 0; i < 4; ++i) {
    char c = name[static_cast<size_t>(i)];
    // The four free characters may not hold a separator or a dot, which keeps the name a single
    // file name. The cast stops bytes from 0x80 up counting as control characters where char is
    // signed.
    if (c == '/' || c == '\\' || c == '.' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return name[4] == 's' && name[5] == season[0] && name[6] == 'l' && name[7] >= '1' && name[7] <= '9' &&
         name[8] == 'p' && name[9] >= '1' && name[9] <= '5';
}

SeasonCardLook seasonCardLook(const std::string& season, bool unlocked, bool downloaded, bool loaderRunning) {
  if (season == "1") return SeasonCardLook::Builtin;
  if (!unlocked) return SeasonCardLook::Locked;
  // Tested before `downloaded`, so a season whose loader still exists shows progress even if it is
  // already recorded as downloaded.
  if (loaderRunning) return SeasonCardLook::Attached;
  return downloaded ? SeasonCardLook::Ready : SeasonCardLook::Resume;
}

UnlockPress decideUnlockPress(const std::string& season, bool unlocked, bool downloaded, bool attached, int coinsCost,
                              int coinsCount) {
  if (season == "1" || (unlocked && downloaded && !attached)) return UnlockPress::Play;
  if (attached) return UnlockPress::Nothing;
  // Paid once: a bought season whose download broke off is fetched again for nothing.
  if (unlocked) return UnlockPress::Resume;
  // A negative cost never buys. At a cost of 2500, 2499 coins give Nothing and 2500 give Buy.
  if (coinsCost < 0 || coinsCost > coinsCount) return UnlockPress::Nothing;
  return UnlockPress::Buy;
}

int cardPlayLevel(int stored, bool completed) {
  if (stored < 1 || stored > kSeasonLevels) return 1;
  if (stored == kSeasonLevels && completed) return 1;
  return stored;
}

// Unlike cardPlayLevel, a value past the end is clamped: a stored 12 in an unfinished season opens
// level 9 here and level 1 there.
int seasonScreenPlayLevel(int stored, bool completed) { return completed ? 1 : seasonFrontier(stored); }

int seasonFrontier(int stored) { return std::clamp(stored, 1, kSeasonLevels); }

LevelButtonLook levelButtonLook(int level, int frontier, bool completed) {
  if (completed || level < frontier) return LevelButtonLook::Passed;
  return level == frontier ? LevelButtonLook::Current : LevelButtonLook::Locked;
}

// A stored 0 or −1 shows three stars here but none in picturesWindowActiveStars.
int passedLevelActiveStars(int stored) { return stored == 1 || stored == 2 ? stored : 3; }

int picturesWindowActiveStars(int stored) { return clampStars(stored); }

int seasonLevelStarsFor(float totalSec, bool anySkipped) {
  if (anySkipped) return 1;
  // Both limits are inclusive: 25 seconds still earns three stars and 50 still earns two.
  if (totalSec <= kThreeStarsWithinSec) return 3;
  if (totalSec <= kTwoStarsWithinSec) return 2;
  return 1;
}

SeasonLevelOutcome seasonLevelOutcome(int level, int earnedStars, int storedBest, int storedFrontier) {
  SeasonLevelOutcome o;
  const int earned = clampStars(earnedStars), old = clampStars(storedBest);
  o.bestStars = std::max(earned, old);
  // bestStars is at least `old`, so the gain is never negative: 3 over a best of 2 adds 1, and a
  // replay for 1 adds 0.
  o.starsGain = o.bestStars - old;
  const int frontier = seasonFrontier(storedFrontier);
  // Only the frontier level moves the frontier: with it at 4, finishing level 4 gives 5 and
  // replaying level 2 leaves 4. Level 9 has no successor, so it stays at 9.
  o.frontier = level == frontier && level < kSeasonLevels ? frontier + 1 : frontier;
  o.finishesSeason = level == kSeasonLevels;
  return o;
}

NextSeasonInfo nextSeasonInfo(int season, int seasonsNumber, bool nextUnlocked, int starsCount) {
  if (season >= seasonsNumber) return {NextSeasonLabel::SeasonsFinished, 0, 0};
  const int next = season + 1;
  if (nextUnlocked) return {NextSeasonLabel::NextUnlocked, next, 0};
  const int cost = starsNeededForSeason(next);
  // Holding exactly the cost is enough: after season 1, 26 stars give NotEnoughStars and 27 give
  // EnoughStars.
  return {starsCount < cost ? NextSeasonLabel::NotEnoughStars : NextSeasonLabel::EnoughStars, next, cost};
}

std::optional<int> seasonNumber(const std::string& season) {
  if (season.size() != 1 || season[0] < '1' || season[0] > '9') return std::nullopt;
  return season[0] - '0';
}

}  // namespace qm

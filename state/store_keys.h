// Every progress store key, and the defaults its readers assume, so no screen spells a key by hand.
#pragma once
#include <string>

namespace qm {
namespace keys {

// Classic board, settings and overall progress
inline constexpr char soundOn[] = "soundOn";
inline constexpr char vibrateOn[] = "vibrateOn";
inline constexpr char parallaxOn[] = "parallaxOn";
inline constexpr char arrowHintOn[] = "arrowHintOn";
inline constexpr char fastModeOn[] = "fastModeOn";
inline constexpr char coinsCount[] = "coinsCount";
inline constexpr char starsCount[] = "starsCount";
inline constexpr char totalScore[] = "totalScore";
inline constexpr char scoreProgress[] = "scoreProgress";
inline constexpr char legendaryCount[] = "legendaryCount";
inline constexpr char legendaryUnlockerCount[] = "legendaryUnlockerCount";
inline constexpr char availableMasksNumber[] = "availableMasksNumber";
inline constexpr char currentMaskProgress[] = "currentMaskProgress";
inline constexpr char unlockedMasksNumber[] = "unlockedMasksNumber";
inline constexpr char unlockedTrailsNumber[] = "unlockedTrailsNumber";
inline constexpr char favoritesCount[] = "favoritesCount";
inline std::string isFavorite(const std::string& title) { return "isFavorite" + title; }
inline std::string highscore(const std::string& title, const std::string& packTitle) {
  return "highscore_" + title + "_" + packTitle;
}
inline std::string isNotNewMask(const std::string& maskTitle) { return maskTitle + "_isnotnewmask"; }
inline constexpr char addedDailyFavoriteName[] = "addedDailyFavoriteName";
inline constexpr char dailyFavorites[] = "dailyFavorites";  // string array
inline constexpr char passedTime[] = "passedTime";          // float
inline constexpr char trackerStartDateTime[] = "trackerStartDateTime";
inline constexpr char onboardingProgress[] = "onboardingProgress";
inline constexpr char syncEnabled[] = "syncEnabled";
inline constexpr char pushOn[] = "pushOn";  // int: anything but 0 counts as on

// Random play and packs
inline constexpr char downloadedSeasons[] = "downloadedSeasons";  // string array
inline constexpr char randomSeasons[] = "randomSeasons";          // string array
inline std::string seasonRandomChanged(int season) { return "season" + std::to_string(season) + "_randomChanged"; }
inline std::string seasonRandomChanged(const std::string& season) { return "season" + season + "_randomChanged"; }
inline constexpr char randomOldPacks[] = "randomOldPacks";  // string array
inline std::string packRandomChanged(const std::string& packId) { return packId + "_randomChanged"; }
inline constexpr char randomEnabledPacks[] = "randomEnabledPacks";  // string array
inline constexpr char downloadedBundles[] = "downloadedBundles";    // string array
inline constexpr char purchasedBundles[] = "purchasedBundles";      // string array
inline constexpr char newPacksCount[] = "newPacksCount";
inline constexpr char myPictures[] = "myPictures";  // string array: the player's own pictures, newest first

// Adventure play and seasons; a season is its number, as an int or as the text the screens keep
inline constexpr char currentAdventureLevel[] = "currentAdventureLevel";
inline std::string seasonCurrentLevel(int season) { return "season" + std::to_string(season) + "CurrentLevel"; }
inline std::string seasonCurrentLevel(const std::string& season) { return "season" + season + "CurrentLevel"; }
inline std::string seasonCompleted(int season) { return "season" + std::to_string(season) + "Completed"; }
inline std::string seasonCompleted(const std::string& season) { return "season" + season + "Completed"; }
inline std::string seasonLevelStars(int season, int level) {
  return "season" + std::to_string(season) + "level" + std::to_string(level) + "stars";
}
inline std::string seasonLevelStars(const std::string& season, int level) {
  return "season" + season + "level" + std::to_string(level) + "stars";
}
inline constexpr char unlockedSeasons[] = "unlockedSeasons";  // string array
inline constexpr char zenUnlocked[] = "zenUnlocked";
inline constexpr char lastDownloadedClassicLevelNumber[] = "lastDownloadedClassicLevelNumber";

// Pro play
inline constexpr char unlockedHardcoreLevelsNumber[] = "unlockedHardcoreLevelsNumber";
inline constexpr char hardcoreUnlockedInZenNumber[] = "hardcoreUnlockedInZenNumber";
inline constexpr char newUnlockedHardcors[] = "newUnlockedHardcors";
inline constexpr char unlockedHardcoreIndexes[] = "unlockedHardcoreIndexes";  // int array
inline constexpr char myLootboxOrderArray[] = "myLootboxOrderArray";          // int array
inline constexpr char completedLevelsCount[] = "completedLevelsCount";
inline std::string hardcoreHighscoreLevel(int n) { return "hardcoreHighscoreLevel" + std::to_string(n); }
inline std::string lootboxHighscoreLevel(int n) { return "lootboxHighscoreLevel" + std::to_string(n); }
inline std::string hardcoreStarsCountLevel(int n) { return "hardcoreStarsCountLevel" + std::to_string(n); }
inline std::string lootboxStarsCountLevel(int n) { return "lootboxStarsCountLevel" + std::to_string(n); }
// Resume values of a pro level: turn and score are ints, the timer a float.
inline std::string hardcoreLevelCurrentTurn(int n) { return "HardcoreLevel" + std::to_string(n) + "CurrentTurn"; }
inline std::string hardcoreLevelCurrentScore(int n) { return "HardcoreLevel" + std::to_string(n) + "CurrentScore"; }
inline std::string hardcoreLevelCurrentTimerValue(int n) {
  return "HardcoreLevel" + std::to_string(n) + "CurrentTimerValue";
}
inline std::string lootboxLevelCurrentTurn(int n) { return "LootboxLevel" + std::to_string(n) + "CurrentTurn"; }
inline std::string lootboxLevelCurrentScore(int n) { return "LootboxLevel" + std::to_string(n) + "CurrentScore"; }
inline std::string lootboxLevelCurrentTimerValue(int n) {
  return "LootboxLevel" + std::to_string(n) + "CurrentTimerValue";
}
inline constexpr char compassBonusesCount[] = "compassBonusesCount";
inline constexpr char freezeBonusesCount[] = "freezeBonusesCount";
inline constexpr char resizeBonusesCount[] = "resizeBonusesCount";
// kind: "compass", "freeze" or "resize"
inline std::string bonusesCount(const std::string& kind) { return kind + "BonusesCount"; }
inline constexpr char isShowProUnlocked[] = "isShowProUnlocked";
inline constexpr char godMode[] = "godMode";

// Daily level, gifts and star track
inline constexpr char dailyDate[] = "dailyDate";
inline constexpr char todayDailyOriginalNames[] = "todayDailyOriginalNames";  // string array
inline constexpr char isAddDailyToRandom[] = "isAddDailyToRandom";
inline constexpr char dailyReceivedToday[] = "dailyReceivedToday";
inline constexpr char daysInRow[] = "daysInRow";
inline constexpr char lastReceivedDaysInRow[] = "lastReceivedDaysInRow";
inline constexpr char rewardsToGet[] = "rewardsToGet";
inline constexpr char rewardsReceived[] = "rewardsReceived";
inline constexpr char lastVisit[] = "lastVisit";  // local time of the last menu opening; the gifts reset deletes it
inline constexpr char nextUpdateTime[] = "nextUpdateTime";
inline constexpr char notificationsIds[] = "notificationsIds";  // string array
inline constexpr char isPushRequested[] = "isPushRequested";
inline std::string lootboxImageIndexInHardcore(int n) { return "lootboxImage_" + std::to_string(n) + "_indexInHardcore"; }
inline constexpr char lastSavedStarTrackResult[] = "lastSavedStarTrackResult";

}  // namespace keys

// What a reader assumes when its key is missing. Keys that every reader reads alike share one
// constant; where readers disagree each gets its own, named after the reader.
namespace defaults {

inline constexpr bool soundOn = true;
inline constexpr bool vibrateOn = true;
inline constexpr bool parallaxOn = true;
inline constexpr bool arrowHintOn = true;
inline constexpr bool fastModeOn = true;
inline constexpr int availableMasksNumber = 1;  // the first shape is always there
// Removing a favourite reads the count with 1 and subtracts one, so a missing count stays 0.
inline constexpr int favoritesCount = 0;
inline constexpr int favoritesCountWhenRemoving = 1;
// Downloading is on for a new player at start-up; the settings switch shows off until it is written.
inline constexpr bool syncEnabledAtStart = true;
inline constexpr bool syncEnabledInSettings = false;
inline constexpr int pushOn = -1;  // never chosen: counts as on
inline constexpr int currentAdventureLevel = 1;
inline constexpr int seasonCurrentLevel = 1;
// The season cards and the main menu read -1 and then count anything below 1 as level 1.
inline constexpr int seasonCurrentLevelSeasonsAndMenu = -1;
// The classic pool's fallback reads season 1 with 0: a player with no stored frontier adds no
// season-1 pictures.
inline constexpr int season1CurrentLevelClassicPool = 0;
inline constexpr int seasonLevelStars = 0;
// The level buttons of a season screen show a passed level with no stored stars as one star.
inline constexpr int seasonLevelStarsLevelMapOneStar = 1;
// Pictures 1 to 50 ship with the game. The enable-sync window's check reads 45, so with nothing
// stored it offers play only below level 45.
inline constexpr int lastDownloadedClassicLevelNumber = 50;
inline constexpr int lastDownloadedClassicLevelNumberLoadingScreens = 45;
inline constexpr int hardcoreLevelCurrentTurn = 1;
inline constexpr int hardcoreLevelCurrentScore = 0;
inline constexpr float hardcoreLevelCurrentTimerValue = 0;
inline constexpr int daysInRow = 1;

}  // namespace defaults
}  // namespace qm

// The in-memory global state that screens share: StaticFields and the loaders' shared lists.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Element;

using ImageList = std::vector<ImageModelPtr>;
using MaskList = std::vector<MaskModelPtr>;
using PackList = std::vector<PackPtr>;
using AuthorList = std::vector<AuthorInfoPtr>;
// Lists that start absent: readers tell "not loaded yet" (nullopt) from "loaded and empty".
using OptionalMaskList = std::optional<MaskList>;
using OptionalPackList = std::optional<PackList>;
using OptionalAuthorList = std::optional<AuthorList>;

// Each table is the single source of the fields and their start values: the declarations,
// resetGlobalState() and the driver's reflection are all generated from it. StaticFields is
// grouped by concern; each field says which screen writes it and which read it (writer -> readers).
// A new field goes into the group of its concern, with its writer and readers.
// X(type, name, start value)

// What the next level plays: the picture and the shape that cuts the piece.
#define QM_SF_BOARD(X)                                                                       \
  X(MaskModelPtr, CurrentMask, nullptr) /* content loader, shape choice -> every level */    \
  X(Element*, ChosenMaskObject, nullptr) /* not owned; shape grid -> shape grid */           \
  X(ImageModelPtr, currentImage, nullptr) /* classic picture pool -> classic level */        \
  X(ImageModelPtr, ImageToPlayNext, nullptr) /* legendary window -> classic; daily clears */ \
  X(TexturePtr, TextureToPlayNext, nullptr) /* legendary window -> classic */                \
  X(TexturePtr, TextureToOpen, nullptr) /* not used */

// Classic play: what the player chose to play and the counters of the classic flow.
#define QM_SF_CLASSIC(X)                                                                    \
  X(std::string, currentPackTitle, "") /* pack choice, pack list, daily -> classic level */ \
  X(PackPtr, currentPack, nullptr) /* pack choice, pack list, daily; not read */            \
  X(int, currentPackProgress, 0) /* classic level resets it, picture pool -> classic level */ \
  X(int, currentPackLength, 0) /* picture pool (daily set only) -> classic level */         \
  X(std::vector<std::string>, packsToUpdateIds, {}) /* pack list; not read */               \
  X(int, newPacksCount, 0) /* pack list -> pack choice */                                   \
  X(int, adCounter, 0) /* classic level complete -> classic level complete */               \
  X(int, skipCounter, 0) /* classic level; not read */                                      \
  X(int, rewardedAdCounter, 0) /* not used */

// Switches: in-memory mirrors of store keys, copied in by start-up; every writer also stores them.
#define QM_SF_SWITCHES(X)                                                                      \
  X(bool, soundOn, true) /* start-up, pause, settings -> every screen that plays sound */      \
  X(bool, vibrateOn, true) /* start-up, pause, settings -> haptics */                          \
  X(bool, parallaxOn, true) /* start-up, pause, settings -> piece drag */                      \
  X(bool, arrowHintOn, true) /* start-up, pause, adventure level -> adventure level */         \
  X(bool, fastModeOn, true) /* start-up -> classic level */                                    \
  X(bool, syncEnabled, false) /* start-up, settings, cloud loading window -> content loader */ \
  X(bool, trailOn, true) /* not used */

// Progress counters: store mirrors.
#define QM_SF_PROGRESS(X)                                                                    \
  X(int, totalScore, 0) /* start-up, classic level -> classic level */                       \
  X(int, progressScore, 0) /* start-up, classic level -> classic level */                    \
  X(int, currentMaskProgress, 0) /* start-up, classic level -> classic level */              \
  X(int, availableMasksNumber, 0) /* start-up, classic level -> pack choice, shape choice */ \
  X(int, favoritesCount, 0) /* start-up, classic level -> screen navigation */               \
  X(int, legendaryCount, 0) /* classic level, pack choice -> classic level, pack list */     \
  X(int, legendaryUnlockerCount, 0) /* start-up, pack choice -> pack choice */

// Loading: the content loader's and loading screen's progress.
#define QM_SF_LOADING(X)                                                     \
  X(bool, isLoaded, false) /* content loader -> pack list, loading screen */ \
  X(bool, isLoading, false) /* content loader; not read */                   \
  X(TexturePtr, loadingTexture, nullptr) /* loading screen; not read */      \
  X(bool, isOnboardingCompleted, false) /* start-up; not read */             \
  X(SpritePtr, MainMenuBackground, nullptr) /* not used */

// Adventure play and seasons: the level and season the menu or the map chose.
#define QM_SF_ADVENTURE(X)                                                                    \
  X(std::string, CurrentMode, "Classic") /* menu, settings, adventure level -> menu */        \
  X(int, currentZenLevel, 2) /* menu, level preview, adventure/tutorial level -> adventure */ \
  X(int, currentChosenLevel, 1) /* menu, level map -> adventure level images */               \
  X(std::string, currentChosenSeason, "1") /* menu, level map, seasons -> menu */             \
  X(float, initialZenMarginX, -1.0f) /* -1: not chosen yet; menu -> adventure level */        \
  X(float, initialZenMarginY, -1.0f)                                                          \
  X(int, seasonsNumber, 3) /* -> seasons */                                                   \
  X(int, unlockedLevelNumber, 0) /* not used */

// Pro play: the level the pro list chose and the pro options.
#define QM_SF_PRO(X)                                                                       \
  X(int, currentHardcoreLevel, 1) /* pro list, preview, results, pro level -> pro level */ \
  X(bool, isHardcoreLootboxLevel, false) /* same writers -> pro level, results */          \
  X(bool, isHardcoreTestLevel, false) /* same writers -> pro level, results */             \
  X(int, imageNumberInList, 0) /* same writers -> results, shape change window */          \
  X(bool, hardcoreTimeEnabled, true) /* pro settings panel -> pro list */                  \
  X(bool, hardcoreSizeEnabled, true) /* pro settings panel -> pro level */                 \
  X(int, secondsAddedAfterSuccess, 1) /* pro debug sliders -> pro debug sliders */         \
  X(int, secondsInTotalHardcore, 60) /* pro debug sliders -> pro timer */

// Daily levels, gifts and reminders.
#define QM_SF_DAILY(X)                                                                     \
  X(bool, isAddDailyToRandom, false) /* start-up, classic level complete -> pack choice */ \
  X(bool, dailyLevelsLoaded, false) /* daily loader -> pack choice, daily window */        \
  X(bool, dailyNeedsUpdate, false) /* start-up, daily loader clear it; not read */         \
  X(bool, isColodaDaily, true) /* menu -> daily gift windows */                            \
  X(bool, isNeedToSetupPush, false) /* -> daily reminders */                               \
  X(bool, isDailyButtonActive, false) /* not used */                                       \
  X(bool, dailyChallengeCompleted, false) /* not used */

// One-shot hand-over flags: set by one screen, cleared by the next one that acts on them.
#define QM_SF_HANDOVER(X)                                                                      \
  X(bool, isShowOnboardingCompleted, false) /* tutorial level -> onboarding windows (menu) */  \
  X(bool, isShowProModeIntroduction, false) /* adventure level -> onboarding windows (menu) */ \
  X(bool, toMenuToLoadLevels, false) /* adventure level images -> menu */                      \
  X(bool, playSeasonLevel, false) /* season card, season screen, completed window -> adventure level */ \
  X(int, unlockedSeasonLevel, 0) /* season level -> season screen's unlocked-level panel; 0: none */

#define QM_STATIC_FIELDS(X) \
  QM_SF_BOARD(X)            \
  QM_SF_CLASSIC(X)          \
  QM_SF_SWITCHES(X)         \
  QM_SF_PROGRESS(X)         \
  QM_SF_LOADING(X)          \
  QM_SF_ADVENTURE(X)        \
  QM_SF_PRO(X)              \
  QM_SF_DAILY(X)            \
  QM_SF_HANDOVER(X)

#define QM_INITIAL_LOADER_STATICS(X)                              \
  X(OptionalPackList, packsArray, std::nullopt) /* start-up, from the content server */ \
  X(OptionalPackList, unavailablePacksArray, std::nullopt)        \
  X(OptionalPackList, keptPacksArray, std::nullopt) /* start-up offline, the kept last list -> random play */ \
  X(OptionalAuthorList, authorsInfoArray, std::nullopt)           \
  X(ImageList, dailyLevelsArray, {})                              \
  X(ImageList, dailyFavoritesArray, {})                           \
  X(std::string, currentPack, "")

#define QM_GAME_ASSET_LOADER_STATICS(X)              \
  X(ImageList, imagesArray, {})                      \
  X(ImageList, legendaryArray, {}) /* unlock order */ \
  X(OptionalMaskList, masksArray, std::nullopt)      \
  X(bool, filesLoading, false)

#define QM_CHOOSE_MASK_STATICS(X) X(bool, canPressButtons, true)

#define QM_HAND_HANDLER_STATICS(X) \
  X(Vec2, startPoint, {})          \
  X(Vec2, endPoint, {})

#define QM_LEVEL_PROGRESS_BAR_STATICS(X) X(int, currentProgress, 0)

#define QM_DECLARE_STATIC(type, name, start) static inline type name = start;

struct StaticFields {
  QM_STATIC_FIELDS(QM_DECLARE_STATIC)
};
struct InitialLoaderStatics {
  QM_INITIAL_LOADER_STATICS(QM_DECLARE_STATIC)
};
struct GameAssetLoaderStatics {
  QM_GAME_ASSET_LOADER_STATICS(QM_DECLARE_STATIC)
};
struct ChooseMaskStatics {
  QM_CHOOSE_MASK_STATICS(QM_DECLARE_STATIC)
};
struct HandHandlerStatics {
  QM_HAND_HANDLER_STATICS(QM_DECLARE_STATIC)
};
struct LevelProgressBarStatics {
  QM_LEVEL_PROGRESS_BAR_STATICS(QM_DECLARE_STATIC)
};

#undef QM_DECLARE_STATIC

// Back to the start values, as at process start (for tests that run several launches in one process).
void resetGlobalState();

// Reflection for the script driver. Names: a StaticFields field ("currentZenLevel", optionally
// "StaticFields.currentZenLevel") or "Class.field" ("GameAssetLoader.filesLoading"). Records answer
// as objects of their fields, pictures by their name, absent values as null; ChosenMaskObject
// answers true while set (the element itself belongs to its screen and may be gone).
std::optional<Json> getGlobalField(const std::string& name);
// Records and record lists are set from objects of their fields; pictures and scene objects only to
// null. Unknown name or a value of the wrong kind: false and the reason in *error.
bool setGlobalField(const std::string& name, const Json& value, std::string* error);
std::vector<std::string> globalFieldNames();

}  // namespace qm

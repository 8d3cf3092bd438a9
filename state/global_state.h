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

// Each table is the single source of the fields, their order and their start values: the
// declarations, resetGlobalState() and the driver's reflection are all generated from it.
// X(type, name, start value)
#define QM_STATIC_FIELDS(X)                                       \
  X(TexturePtr, TextureToOpen, nullptr)                           \
  X(ImageModelPtr, ImageToPlayNext, nullptr)                      \
  X(TexturePtr, TextureToPlayNext, nullptr)                       \
  X(MaskModelPtr, CurrentMask, nullptr)                           \
  X(Element*, ChosenMaskObject, nullptr) /* not owned */         \
  X(ImageModelPtr, currentImage, nullptr)                         \
  X(int, currentPackProgress, 0)                                  \
  X(int, currentPackLength, 0)                                    \
  X(SpritePtr, MainMenuBackground, nullptr)                       \
  X(int, adCounter, 0)                                            \
  X(int, rewardedAdCounter, 0)                                    \
  X(int, skipCounter, 0)                                          \
  X(std::string, currentPackTitle, "")                            \
  X(PackPtr, currentPack, nullptr)                                \
  X(bool, fastModeOn, true)                                       \
  X(bool, soundOn, true)                                          \
  X(bool, vibrateOn, true)                                        \
  X(bool, parallaxOn, true)                                       \
  X(bool, arrowHintOn, true)                                      \
  X(bool, trailOn, true)                                          \
  X(std::vector<std::string>, packsToUpdateIds, {})               \
  X(bool, isDailyButtonActive, false)                             \
  X(int, legendaryUnlockerCount, 0)                               \
  X(int, newPacksCount, 0)                                        \
  X(TexturePtr, loadingTexture, nullptr)                          \
  X(int, favoritesCount, 0)                                       \
  X(int, legendaryCount, 0)                                       \
  X(int, currentMaskProgress, 0)                                  \
  X(int, availableMasksNumber, 0)                                 \
  X(int, totalScore, 0)                                           \
  X(int, progressScore, 0)                                        \
  X(int, seasonsNumber, 3)                                        \
  X(bool, isLoaded, false)                                        \
  X(bool, isLoading, false)                                       \
  X(bool, isOnboardingCompleted, false)                           \
  X(bool, dailyLevelsLoaded, false)                               \
  X(bool, dailyChallengeCompleted, false)                         \
  X(bool, isAddDailyToRandom, false)                              \
  X(bool, dailyNeedsUpdate, false)                                \
  X(int, unlockedLevelNumber, 0)                                  \
  X(int, currentChosenLevel, 1)                                   \
  X(std::string, currentChosenSeason, "1")                        \
  X(std::string, CurrentMode, "Classic")                          \
  X(bool, hardcoreTimeEnabled, true)                              \
  X(bool, hardcoreSizeEnabled, true)                              \
  X(int, currentHardcoreLevel, 1)                                 \
  X(bool, toMenuToLoadLevels, false)                              \
  X(bool, syncEnabled, false)                                     \
  X(int, currentZenLevel, 2)                                      \
  X(bool, isHardcoreLootboxLevel, false)                          \
  X(int, imageNumberInList, 0)                                    \
  X(int, secondsAddedAfterSuccess, 1)                             \
  X(int, secondsInTotalHardcore, 60)                              \
  X(bool, isColodaDaily, true)                                    \
  X(bool, isShowOnboardingCompleted, false)                       \
  X(bool, isShowProModeIntroduction, false)                       \
  X(float, initialZenMarginX, -1.0f) /* -1: not chosen yet */    \
  X(float, initialZenMarginY, -1.0f)                              \
  X(bool, isHardcoreTestLevel, false)                             \
  X(bool, isNeedToSetupPush, false)

#define QM_INITIAL_LOADER_STATICS(X)                              \
  X(OptionalPackList, packsArray, std::nullopt) /* never filled */ \
  X(OptionalPackList, unavailablePacksArray, std::nullopt)        \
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

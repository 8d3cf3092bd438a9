// The classic screen's picture pool: built from the solved season levels and the chosen packs,
// shuffled once, then served one picture after another, starting over at the end.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/files.h"
#include "platform/texture_fwd.h"
#include "state/global_state.h"

namespace qm {

class Prefs;

// "*s" + S + "l" + L + "p" + P + ".jpg": "*" stands for the prefix the stored files carry.
std::string seasonPictureName(const std::string& season, int level, int picture);

// The levels of a season that count as solved: those below its stored frontier (frontierDefault when
// none is stored), every level once the season is completed.
int solvedSeasonLevels(const Prefs& prefs, const std::string& season, int frontierDefault);

// Zen random play's names before shuffling, new names in front: the seasons and the downloaded packs
// that take part (classic/random_play_rules.h). Empty when nothing takes part.
std::vector<std::string> zenRandomNames(const Prefs& prefs, const OptionalPackList& packs);
// The names a season adds when it takes part: five per solved level.
std::vector<std::string> seasonPoolNames(const Prefs& prefs, const std::string& season);
// The names a pack adds: its entries without their address prefix.
std::vector<std::string> packPoolNames(const Pack& pack);

// What zen random play draws: zenRandomNames, or when nothing takes part season 1's solved levels
// anyway; *fellBack says which.
std::vector<std::string> zenRandomPool(const Prefs& prefs, const OptionalPackList& packs, bool* fellBack = nullptr);
// zenRandomPool, and when it fell back
// and "randomSeasons" gains "1" in front (stored and saved, unless storeFallback is false).
std::vector<std::string> buildImagesPool(Prefs& prefs, const OptionalPackList& packs, bool storeFallback = true);

// A package picture in the pool: the name is this prefix and the path in the package asset folder.
inline constexpr const char* kPackagePoolPrefix = "package:";

// What the screen was opened for (InitialLoader.currentPack) decides what the pool holds:
// "dailypack" today's daily pictures in their order; "legendary" the unlocked legendary pictures;
// "favourite" every picture of the other pools marked as a favourite; a pack id that pack's
// pictures; "" classic random play (classicRandomPictures, or zen random play when that is empty);
// "all" and anything else zen random play (buildImagesPool).
struct PoolChoice {
  std::vector<std::string> names;
  std::map<std::string, ImageModelPtr> records;  // names that carry a record of their own
  bool shuffled = true;
};
PoolChoice buildPoolFor(Prefs& prefs, const std::string& currentPack, bool storeFallback = true);

// Where a pool name's file is; an empty path when there is none.
struct PoolFile {
  enum class Where { None, AppData, Package } where = Where::None;
  std::string path;
};
// exactNamesByPattern: the replay rule, which finds names without "*" by the pattern search too.
PoolFile findPoolFile(const std::string& name, const AssetFolder& assets, const AppDataFolder& appData,
                      bool exactNamesByPattern = false);

class ZenTexturesLoader : public Component {
 public:
  const char* className() const override { return "ZenTexturesLoader"; }
  Json inspect() const override;

  void SetNewImagesOrder();
  // Null when the pool is empty or the picture's file is missing; the reason goes to *whyNone.
  TexturePtr GetNextTexture(std::string* whyNone = nullptr);
  TexturePtr GetCurrentTexture(std::string* whyNone = nullptr);

  std::vector<std::string> imagesFilenames;
  int currentIndex = 0;
  std::map<std::string, ImageModelPtr> records;

  static constexpr const char* kSeason1Folder = "Season1";

 private:
  TexturePtr load(const std::string& name, bool exactNamesByPattern, std::string* whyNone);
  void prepareNext();
};

}  // namespace qm

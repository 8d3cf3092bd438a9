// The classic screen's picture pool: built from the solved season levels and the chosen packs,
// shuffled once, then served one picture after another, starting over at the end.
#pragma once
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

// The pool before shuffling, new names in front. When nothing takes part, season 1 is added anyway
// and "randomSeasons" gains "1" in front (stored and saved).
std::vector<std::string> buildImagesPool(Prefs& prefs, const OptionalPackList& packs);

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

  static constexpr const char* kSeason1Folder = "Season1";

 private:
  TexturePtr load(const std::string& name, bool exactNamesByPattern, std::string* whyNone);
};

}  // namespace qm

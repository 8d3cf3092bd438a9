// Where a season's pictures are: season 1 in the package, the bought seasons in the app data folder.
#pragma once
#include <string>
#include <vector>

#include "platform/texture_fwd.h"

namespace qm {

class Engine;
class Element;

// Path of picture P of level L: "Season1/…" or "Season1/Thumbs/…" in the package for season 1 (the
// first listed file whose path holds the name), else the first app data file matching the pattern.
// Empty when the picture is not there.
struct SeasonPictureFile {
  std::string path;
  bool inPackage = false;
  bool found() const { return !path.empty(); }
};
SeasonPictureFile findSeasonPicture(Engine& engine, const std::string& season, int level, int picture, bool thumb);
// The decoded picture, or null (logged) when it is missing or unreadable. `later`: a JPEG's size
// now and its pixels decoded on the idle worker (a window built closed shows it only once opened).
TexturePtr loadSeasonPicture(Engine& engine, const std::string& season, int level, int picture, bool thumb,
                             bool later = false);

// Shows a picture filling a frame, cut from its lower left to the frame's shape; null clears it.
void fillWithPicture(Element* frame, const TexturePtr& picture);

// Star images in a row: the first `active` gold, the rest outlined. Missing ones are passed over.
void showStarRow(Engine& engine, const std::vector<Element*>& stars, int active);

}  // namespace qm

// The pack catalogue of the sample server tree: which packs there are and the name of every file they need.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/pictures.h"
#include "tools/artgen/profile.h"

namespace qm::artgen {

// Every file of a pack lies in this folder of the server tree: the game keeps downloads in one flat
// folder under the name that follows the URL prefix, so a file in a sub-folder could not be kept.
inline constexpr const char* kPackFilesFolder = "files/";

struct PackPlan {
  std::string id;    // "com.velmora.qlm.pack.tidepools"
  std::string slug;  // "tidepools": the stem of its picture and poster names
  std::string title;
  std::string description;
  std::string authorId;  // three characters, one of the sample authors
  std::string price;     // coins, as text; empty for a free pack
  bool isHidden = false;
  int pictureCount = 0;
  Style style = Style::Soft;

  bool isFree() const { return price.empty(); }
  // Picture i (from 1) is offered in both forms; the catalogue lists one of them.
  std::string pictureName(int i, bool astc, PictureSize size) const;
  bool listedAsAstc(int i) const { return i % 2 == 0; }
  std::string posterName(bool big) const;
  // Where the preview videos go in the server tree (the video jobs write them there).
  std::string videoPath(bool shortVersion) const;
};

// 10 packs of 20 to 40 pictures for the full profile; 3 packs of a few pictures for the small one.
std::vector<PackPlan> packCatalogue(const Profile& profile);

// The ids of the catalogue and the folder of the server tree that holds their files, for jobs that add
// files of their own to a pack (the preview videos).
struct PackOutput {
  std::string id;
  std::string folder;
  std::string videoPath, videoMinPath;
};
std::vector<PackOutput> packOutputs(const Profile& profile);

PictureSize packPictureSize(const Profile& profile);
PictureSize packPosterSize(const Profile& profile, bool big);

// Picture i of the pack exactly as its two files were made from it.
RgbImage renderPackPicture(const PackPlan& pack, int i, uint64_t seed, PictureSize size);

struct Job;
// Every picture in both forms, the posters and "packs.json".
std::vector<Job> planPackContent(const Profile& profile, uint64_t seed);

}  // namespace qm::artgen

// What the generator writes: file names, picture layouts and the job list of each output tree.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/pictures.h"
#include "tools/artgen/profile.h"

namespace qm::artgen {

// Number written with at least three digits, zeros in front.
std::string levelNumber(int n);
std::string adventureName(int n, bool thumb);
std::string hardcoreName(int k, bool thumb);
std::string lootboxName(int k, bool thumb);
std::string testLevelName(int n);
// Four letters of the level's theme, then "s" + season + "l" + level + "p" + picture.
std::string seasonPictureName(int season, int level, int picture, bool thumb);
std::string seasonTheme(int season, int level);
std::string dailyName(int set, int picture);
// "legendary_" + two digits + ".jpg": the legendary pictures of the package folder "Legendary/", in unlock order.
std::string legendaryName(int k);
// "loadingback1@1560x2340.jpg": the copy of a picture at that size, which the game takes in place of
// decoding and scaling the picture when it shows it at that size.
std::string screenCopyName(const std::string& name, PictureSize copy);

constexpr int kLegendaryPictures = 5;  // one per legendary score threshold

constexpr int kDailySets = 4;
constexpr int kDailyPicturesPerSet = 5;

// Adventure levels the server lists: 51..350 without the multiples of 10, except that 330, 340 and 350 are kept.
std::vector<int> serverAdventureLevels();

// Layout of a generated picture, from its file name; package pictures and server pictures differ in size.
PictureLayout pictureLayoutFor(const std::string& fileName, const Profile& profile, uint64_t seed, bool forServer);

struct OutputFile {
  std::string path;  // relative to the output folder, '/' separated
  std::vector<uint8_t> bytes;
};

// One unit of work for the thread pool: one picture (with its thumbnail), one shape, one sound, one list.
struct Job {
  std::string primaryPath;
  std::function<bool(std::vector<OutputFile>& out, std::string& error)> run;
  double cost = 0;  // rough relative run time; the pool starts the dearest jobs first
};

std::vector<Job> planAssets(const Profile& profile, uint64_t seed);
std::vector<Job> planServerContent(const Profile& profile, uint64_t seed);

}  // namespace qm::artgen

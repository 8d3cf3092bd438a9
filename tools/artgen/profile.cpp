// The two profiles' numbers.
#include "tools/artgen/profile.h"

#include <algorithm>
#include <cmath>

namespace qm::artgen {

// Maps a profile name to output sizes and derives other picture sizes from a given one. An unknown
// name gives nullopt, and fields that a branch leaves alone keep Profile's defaults. The other
// functions hold no state and work on the sizes passed in.
std::optional<Profile> profileByName(std::string_view name) {
  Profile p;
  if (name == "full") {
    p.name = "full";
    p.packagePortrait = {2048, 3072};
    p.serverPortrait = {2048, 3072};
    p.maskSizePx = 512;
    p.textureSizePx = 512;
    p.uiScale = 1.0;
    p.audioRateHz = 44100;
    return p;
  }
  if (name == "small") {
    p.name = "small";
    p.packagePortrait = {256, 384};
    p.serverPortrait = {128, 192};
    p.maskSizePx = 128;
    p.textureSizePx = 128;
    p.uiScale = 0.5;
    p.audioRateHz = 22050;
    p.musicLoopOverrideSec = 2.0;
    return p;
  }
  return std::nullopt;
}

PictureSize orient(PictureSize portrait, bool landscape) {
  return landscape ? PictureSize{portrait.height, portrait.width} : portrait;
}

PictureSize thumbSize(const Profile& profile, PictureSize picture) {
  // A 2048 x 3072 picture gives 256 x 384; for 256 x 384 the division gives only 32, so the
  // minimum lifts the result to 96 x 144.
  int w = std::max(picture.width / profile.thumbDivisor, profile.minThumbWidth);
  w = std::min(w, picture.width);
  int h = static_cast<int>(std::lround(static_cast<double>(w) * picture.height / picture.width));
  return {w, std::max(h, 1)};
}

PictureSize screenFillSize(PictureSize screen, PictureSize picture) {
  if (picture.width <= 0 || picture.height <= 0) return picture;
  // As the loading screen crops: the scale at which the picture covers the whole screen.
  const float scale = std::max(static_cast<float>(screen.height) / picture.height,
                               static_cast<float>(screen.width) / picture.width);
  // On a 1080 x 2340 screen, 2048 x 3072 scales by 0.7617 to 1560 x 2340, while 3072 x 2048 would
  // need enlarging and stays as it is.
  if (!(scale < 0.999f)) return picture;
  return {static_cast<int>(std::lround(picture.width * static_cast<double>(scale))),
          static_cast<int>(std::lround(picture.height * static_cast<double>(scale)))};
}

}  // namespace qm::artgen

// Output sizes of the two content profiles: "full" for play, "small" for fast tests.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qm::artgen {

struct PictureSize {
  int width = 0, height = 0;
};

struct Profile {
  std::string name;
  PictureSize packagePortrait;  // landscape pictures swap the two sides
  PictureSize serverPortrait;
  int minThumbWidth = 96;
  int thumbDivisor = 8;
  int maskSizePx = 0;       // shape collection and the basic mask
  int textureSizePx = 0;    // placeholder texture
  double uiScale = 1.0;     // sprites are drawn at this fraction of their full size
  int audioRateHz = 44100;
  double musicLoopOverrideSec = 0;  // 0: every music clip keeps its own loop length
  int jpegQuality = 88;
  // The phone screen the game is laid out for: a launch's loading picture comes with a copy at the
  // size it fills this screen at, so the first frame neither decodes nor scales the whole picture.
  PictureSize screen{1080, 2340};
};

std::optional<Profile> profileByName(std::string_view name);

PictureSize orient(PictureSize portrait, bool landscape);
// About 1/8 of the picture, never narrower than the profile's minimum (nor wider than the picture).
PictureSize thumbSize(const Profile& profile, PictureSize picture);
// The size a picture is shown at when it fills the screen (cropped to the screen's shape); the
// picture's own size when that is not smaller.
PictureSize screenFillSize(PictureSize screen, PictureSize picture);

}  // namespace qm::artgen

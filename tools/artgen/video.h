// Preview videos: an MP4 (MPEG-4 part 2, which Debian's libavcodec both encodes and decodes with no
// outside library) of a slow pan across a picture, looping without a jump.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/profile.h"
#include "tools/artgen/raster.h"

namespace qm::artgen {

struct VideoSpec {
  int width = 0, height = 0;  // even, as 4:2:0 colour needs
  int fps = 30;
  int frames = 0;
  int quantizer = 4;  // 2 (finest) … 31
};

// Encodes frames draw(0) … draw(frames − 1), each width × height, into MP4 bytes. The same frames
// give the same bytes (bit-exact mode, one thread, no time stamps of the run).
bool encodeMp4(const VideoSpec& spec, const std::function<RgbImage(int index)>& draw, std::vector<uint8_t>& out,
               std::string& error);

// Frame `index` of `count` of a pan over `picture`: a square window of 3/4 of the short side that
// travels along an ellipse and comes back to where it started, sampled bilinearly to width × height.
RgbImage panFrame(const RgbImage& picture, int width, int height, int index, int count);

// A square preview of sidePx a side, `seconds` long at 30 frames a second, panning over the picture.
bool encodePanPreview(const RgbImage& poster, int sidePx, double seconds, std::vector<uint8_t>& out, std::string& error);

struct Job;

// The big preview's side and length for a profile; the small preview has half the side. Tiny in the
// small profile, which every test run generates.
struct PreviewSize {
  int sidePx = 0;
  double seconds = 0;
};
PreviewSize previewSize(const Profile& profile);

// One job that writes a pack's big and small previews, both panning over one picture that `source`
// renders square at the side it is given.
Job previewVideosJob(std::string bigPath, std::string minPath, std::function<RgbImage(int sidePx)> source,
                     const Profile& profile);

// Both previews of every pack of the catalogue, at the paths its records name, panning over the
// pack's first picture.
std::vector<Job> planPreviewVideos(const Profile& profile, uint64_t seed);

}  // namespace qm::artgen

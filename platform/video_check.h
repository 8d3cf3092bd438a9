// Checks a downloaded video's bytes before they are kept: an MP4 whose top-level boxes are whole.
//
// A body that is an HTML error page, empty, cut short or padded is refused before it becomes a file
// that every later showing of the card would try to play. Our own parsing of the box headers only
// (no demuxer runs), so it is cheap and safe on hostile bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

// Top-level boxes an MP4 of ours has a handful of; a walk longer than this is not one.
inline constexpr int kMaxTopLevelBoxes = 256;

// Empty when the bytes are an ISO base media file: "ftyp" first, box sizes that add up to exactly
// the length, a "moov" and an "mdat" among them, at most kMaxVideoFileBytes in all; else why not.
std::string videoFileProblem(const uint8_t* data, size_t size);

}  // namespace qm

// The MP4 box walk.
#include "platform/video_check.h"

#include <cstring>

#include "platform/video_decoder.h"

namespace qm {

namespace {
// Reads the most significant byte first: 00 00 01 00 gives 256. The caller must have checked that
// the bytes are there, at most 8 of them.
uint64_t bigEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

std::string videoFileProblem(const uint8_t* data, size_t size) {
  if (size == 0) return "empty";
  if (size > static_cast<uint64_t>(kMaxVideoFileBytes)) return "larger than a preview may be";
  if (size < 8 || std::memcmp(data + 4, "ftyp", 4) != 0) return "not an MP4 file";
  bool moov = false, mdat = false;
  size_t at = 0;
  for (int boxes = 0; at < size; ++boxes) {
    if (boxes == kMaxTopLevelBoxes) return "too many boxes";
    // Compares against what is left, as at + 8 could overflow; at never passes size, so the
    // subtraction cannot wrap.
    if (size - at < 8) return "cut short inside a box header";
    uint64_t boxSize = bigEndian(data + at, 4);
    size_t header = 8;
    // A size field of 1 means the real size follows the type as 64 bits, making the header 16
    // bytes.
    if (boxSize == 1) {
      if (size - at < 16) return "cut short inside a box header";
      boxSize = bigEndian(data + at + 8, 8);
      header = 16;
    } else if (boxSize == 0) {
      boxSize = size - at;  // runs to the end of the file
    }
    // Guarantees that each step moves on by at least 8 bytes, so the walk cannot stand still.
    if (boxSize < header) return "a box smaller than its header";
    if (boxSize > size - at) return "cut short: a box runs past the end";
    const char* type = reinterpret_cast<const char*>(data + at + 4);
    if (std::memcmp(type, "moov", 4) == 0) moov = true;
    if (std::memcmp(type, "mdat", 4) == 0) mdat = true;
    at += static_cast<size_t>(boxSize);
  }
  if (!moov) return "no movie header (moov)";
  if (!mdat) return "no media data (mdat)";
  return {};
}

}  // namespace qm

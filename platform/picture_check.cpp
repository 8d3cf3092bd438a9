// Picture checks that run before a decoder or the disk sees the bytes.
#include "platform/picture_check.h"

namespace qm {

namespace {

constexpr size_t kEndMarkerWindow = 4096;  // trailing bytes some encoders leave after the end marker

bool isFrameMarker(uint8_t m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Searches backwards for FF D9, no earlier than scanStart, so the end marker of a thumbnail
// embedded in a header segment cannot pass for the picture's own.
bool endsWithEndMarker(const uint8_t* data, size_t size, size_t scanStart) {
  size_t from = size > kEndMarkerWindow ? size - kEndMarkerWindow : 0;
  if (from < scanStart) from = scanStart;
  // i is one past the pair being tested. Comparing with from + 2 keeps data[i - 2] inside the
  // window and avoids an unsigned wrap below zero.
  for (size_t i = size; i >= from + 2; --i)
    if (data[i - 2] == 0xFF && data[i - 1] == 0xD9) return true;
  return false;
}

bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

std::string pictureSizeProblem(int width, int height) {
  if (width <= 0 || height <= 0) return "a picture without a size";
  // Both limits apply: 8192x2048 is exactly 16777216 pixels and passes, 8192x2049 fails on pixels,
  // and 9000x100 fails on its side.
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      static_cast<long long>(width) * height > kMaxPicturePixels)
    return "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels, beyond the limit of " + std::to_string(kMaxPicturePixels) + " pixels";
  return {};
}

std::string jpegProblem(const uint8_t* data, size_t size, PictureSize* out) {
  if (!data || size == 0) return "empty";
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return "not a JPEG (no start marker)";
  size_t i = 2;
  bool haveFrame = false;
  for (;;) {
    // Markers may be padded with any number of 0xFF bytes.
    if (i >= size || data[i] != 0xFF) return "not a JPEG (a segment does not start with a marker)";
    while (i < size && data[i] == 0xFF) ++i;
    if (i >= size) return "cut short in its header";
    const uint8_t marker = data[i++];
    // These markers carry no length field, so going on would read unrelated bytes as a length.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      return "not a JPEG (a stray marker in its header)";
    if (i + 2 > size) return "cut short in its header";
    // Big-endian, and it counts its own two bytes but not the marker: 00 11 means 17, so the next
    // marker is expected at i + 17.
    const size_t length = (static_cast<size_t>(data[i]) << 8) | data[i + 1];
    if (length < 2 || i + length > size) return "cut short in its header";
    if (isFrameMarker(marker)) {
      // Eight bytes cover the length, the sample precision, height, width and the component count,
      // so the reads up to data[i + 7] stay inside the segment.
      if (length < 8) return "a frame header too short";
      const int height = (data[i + 3] << 8) | data[i + 4];
      const int width = (data[i + 5] << 8) | data[i + 6];
      const int components = data[i + 7];
      if (components != 1 && components != 3 && components != 4) return "a frame with " + std::to_string(components) + " components";
      // Each component adds three bytes: a three-component frame needs at least 17.
      if (length < 8 + 3 * static_cast<size_t>(components)) return "a frame header too short";
      if (std::string why = pictureSizeProblem(width, height); !why.empty()) return why;
      // Filled before the scan is checked, so a caller can hold a size even when the result is a
      // later problem such as a missing end marker.
      if (out) *out = PictureSize{width, height};
      haveFrame = true;
    }
    if (marker == 0xDA) {
      if (!haveFrame) return "a scan before any frame header";
      if (!endsWithEndMarker(data, size, i + length)) return "cut short (no end marker)";
      return {};
    }
    i += length;
  }
}

std::string astcProblem(size_t size, int width, int height) {
  if (size == 0) return "empty";
  // Without a size only the block granularity can be checked: 160 bytes pass, 161 do not.
  if (width <= 0 || height <= 0) return size % 16 == 0 ? std::string() : "not whole 16-byte blocks";
  if (std::string why = pictureSizeProblem(width, height); !why.empty()) return why;
  // Partial blocks at the edges are stored whole, hence the rounding up: 1280x1920 gives 128 * 192
  // * 16 = 393216 bytes, and a width of 1281 would need 129 blocks across.
  const size_t expected = static_cast<size_t>((width + 9) / 10) * static_cast<size_t>((height + 9) / 10) * 16;
  if (size != expected)
    return std::to_string(size) + " bytes where a " + std::to_string(width) + "x" + std::to_string(height) +
           " picture needs " + std::to_string(expected);
  return {};
}

PictureSize astcSizeFromName(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t mark = name.rfind('_', dot);
  if (dot == std::string::npos || mark == std::string::npos) return {};
  int sides[2] = {0, 0};
  int side = 0;
  for (size_t i = mark + 1; i < dot; ++i) {
    const char c = name[i];
    if (c == 'x' && side == 0 && sides[0] > 0) {
      side = 1;
    } else if (c >= '0' && c <= '9' && sides[side] <= kMaxPictureSide) {
      // The test above runs before the digit is added, so a side reaches at most 81929 and cannot
      // overflow; one more digit after that is refused.
      sides[side] = sides[side] * 10 + (c - '0');
    } else {
      return {};
    }
  }
  // Catches a name with no 'x' and one like "a_1280x.astc", whose height stays 0.
  if (side != 1 || !pictureSizeProblem(sides[0], sides[1]).empty()) return {};
  return {sides[0], sides[1]};
}

std::string downloadedPictureProblem(const std::string& name, const Bytes& bytes, int width, int height) {
  if (endsWith(name, ".jpg") || endsWith(name, ".JPG") || endsWith(name, ".jpeg"))
    return jpegProblem(bytes.data(), bytes.size());
  if (width <= 0 || height <= 0) {
    // One missing side is enough to drop both given values, so a listed width is not mixed with a
    // height from the name.
    const PictureSize named = astcSizeFromName(name);
    width = named.width;
    height = named.height;
  }
  // Stops here because astcProblem would accept any whole number of blocks when the size is
  // unknown.
  if (width <= 0 || height <= 0) return "neither a JPEG nor raw ASTC of a known size";
  return astcProblem(bytes.size(), width, height);
}

}  // namespace qm

// Small picture files made in the test, so each case shows its fault in a few bytes or pixels.
#pragma once
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/texture.h"

namespace qm::fixtures {

// w × h RGB pixels from a colour function of (x, y), rows from the top.
inline std::vector<uint8_t> rgbPixels(int w, int h, const std::function<void(int, int, uint8_t*)>& colour) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) colour(x, y, &px[(static_cast<size_t>(y) * w + x) * 3]);
  return px;
}

inline PixelBuffer asPixels(const std::vector<uint8_t>& v) { return PixelBuffer(v.begin(), v.end()); }

inline Bytes jpegOf(int w, int h, const std::function<void(int, int, uint8_t*)>& colour) {
  std::vector<uint8_t> px = rgbPixels(w, h, colour);
  tjhandle c = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(c, px.data(), w, w * 3, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
  Bytes b(out, out + size);
  tjFree(out);
  tjDestroy(c);
  return b;
}

inline Bytes flatJpeg(int w, int h, uint8_t r = 90, uint8_t g = 140, uint8_t b = 200) {
  return jpegOf(w, h, [=](int, int, uint8_t* p) { p[0] = r, p[1] = g, p[2] = b; });
}

// The TIFF block of an EXIF segment with one IFD0 entry: the orientation tag.
inline Bytes tiffWithOrientation(int orientation, bool little) {
  auto u16 = [&](Bytes& b, unsigned v) {
    if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    else b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
  };
  auto u32 = [&](Bytes& b, uint32_t v) {
    if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    else b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  };
  Bytes t;
  t.push_back(little ? 'I' : 'M');
  t.push_back(little ? 'I' : 'M');
  u16(t, 42);
  u32(t, 8);
  u16(t, 1);       // one entry
  u16(t, 0x0112);  // orientation
  u16(t, 3);       // SHORT
  u32(t, 1);
  u16(t, static_cast<unsigned>(orientation));
  u16(t, 0);
  u32(t, 0);  // no next IFD
  return t;
}

// `jpeg` with an APP1 segment holding `tiff` right after its start marker.
inline Bytes withExif(const Bytes& jpeg, const Bytes& tiff) {
  Bytes seg{'E', 'x', 'i', 'f', 0, 0};
  seg.insert(seg.end(), tiff.begin(), tiff.end());
  size_t len = seg.size() + 2;
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), {0xFF, 0xE1, uint8_t(len >> 8), uint8_t(len)});
  out.insert(out.end(), seg.begin(), seg.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// A JPEG whose frame header claims w × h: the first SOF's size bytes rewritten.
inline Bytes claimingSize(Bytes jpeg, int w, int h) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h);
      jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
      break;
    }
  return jpeg;
}

inline Bytes pngOf(int w, int h, const std::function<void(int, int, uint8_t*)>& rgba, const Bytes& exifTiff = {}) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba(x, y, &px[(static_cast<size_t>(y) * w + x) * 4]);
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(w);
  ihdr.height = static_cast<uint32_t>(h);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  Bytes exifCopy = exifTiff;
  if (!exifCopy.empty()) {
    spng_exif exif{};
    exif.length = exifCopy.size();
    exif.data = reinterpret_cast<char*>(exifCopy.data());
    spng_set_exif(ctx, &exif);
  }
  spng_encode_image(ctx, px.data(), px.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t len = 0;
  int err = 0;
  auto* buf = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &len, &err));
  Bytes b(buf, buf + len);
  std::free(buf);
  spng_ctx_free(ctx);
  return b;
}

// Width and height of a JPEG, 0 × 0 when it is none.
inline std::pair<int, int> jpegSize(const Bytes& b) {
  tjhandle d = tjInitDecompress();
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(d, b.data(), static_cast<unsigned long>(b.size()), &w, &h, &sub, &cs) != 0) w = h = 0;
  tjDestroy(d);
  return {w, h};
}

// RGB pixels of a JPEG.
inline std::vector<uint8_t> jpegPixels(const Bytes& b, int* w, int* h) {
  tjhandle d = tjInitDecompress();
  int sub = 0, cs = 0;
  tjDecompressHeader3(d, b.data(), static_cast<unsigned long>(b.size()), w, h, &sub, &cs);
  std::vector<uint8_t> px(static_cast<size_t>(*w) * *h * 3);
  tjDecompress2(d, b.data(), static_cast<unsigned long>(b.size()), px.data(), *w, 0, *h, TJPF_RGB, 0);
  tjDestroy(d);
  return px;
}

}  // namespace qm::fixtures

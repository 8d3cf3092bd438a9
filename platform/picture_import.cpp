// Photo to level picture: EXIF orientation by our own bounded reader, centred crop, area-average
// scaling, TurboJPEG for both ends.
#include "platform/picture_import.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/images.h"
#include "platform/picture_check.h"
#include "platform/texture.h"

namespace qm {

int LevelShape::thumbHeight() const {
  if (width <= 0) return thumbWidth;
  return std::max(1, static_cast<int>((static_cast<long long>(thumbWidth) * height + width / 2) / width));
}

// Design note. EXIF is read by a few lines of our own rather than libexif: we need one tag of IFD0,
// the reader is bounded by the segment it sits in (every offset is checked before it is followed,
// no IFD chain is walked), and it adds no package to install and no parser of a whole format to
// keep hostile files away from.
int tiffOrientation(const uint8_t* d, size_t n) {
  if (!d || n < 8) return 1;
  bool little;
  if (d[0] == 'I' && d[1] == 'I')
    little = true;
  else if (d[0] == 'M' && d[1] == 'M')
    little = false;
  else
    return 1;
  auto u16 = [&](size_t at) -> unsigned {
    return little ? d[at] | (d[at + 1] << 8) : (d[at] << 8) | d[at + 1];
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24)
                  : (static_cast<uint32_t>(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
  };
  if (u16(2) != 42) return 1;
  uint32_t ifd = u32(4);
  if (ifd < 8 || ifd > n - 2) return 1;
  unsigned entries = u16(ifd);
  for (unsigned i = 0; i < entries; ++i) {
    size_t e = ifd + 2 + static_cast<size_t>(i) * 12;
    if (e + 12 > n) return 1;
    if (u16(e) != 0x0112) continue;
    // SHORT, one value, kept in the first two bytes of the value field.
    if (u16(e + 2) != 3 || u32(e + 4) != 1) return 1;
    unsigned v = u16(e + 8);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
  }
  return 1;
}

int jpegExifOrientation(const uint8_t* d, size_t n) {
  if (!d || n < 4 || d[0] != 0xFF || d[1] != 0xD8) return 1;
  size_t at = 2;
  while (at + 4 <= n) {
    if (d[at] != 0xFF) return 1;
    uint8_t marker = d[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 1;  // the scan: no metadata after it counts
    size_t len = (static_cast<size_t>(d[at + 2]) << 8) | d[at + 3];
    if (len < 2 || at + 2 + len > n) return 1;
    const uint8_t* seg = d + at + 4;
    size_t segLen = len - 2;
    if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0)
      return tiffOrientation(seg + 6, segLen - 6);
    at += 2 + len;
  }
  return 1;
}

RgbPicture orientPicture(RgbPicture in, int o) {
  if (o < 2 || o > 8 || in.width <= 0 || in.height <= 0) return in;
  const int W = in.width, H = in.height;
  const bool swap = o >= 5;
  RgbPicture out;
  out.width = swap ? H : W;
  out.height = swap ? W : H;
  out.rgb.resize(in.rgb.size());
  for (int y = 0; y < out.height; ++y) {
    uint8_t* row = out.rgb.data() + static_cast<size_t>(y) * out.width * 3;
    for (int x = 0; x < out.width; ++x) {
      int sx = x, sy = y;
      switch (o) {
        case 2: sx = W - 1 - x; break;
        case 3: sx = W - 1 - x; sy = H - 1 - y; break;
        case 4: sy = H - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = H - 1 - x; break;
        case 7: sx = W - 1 - y; sy = H - 1 - x; break;
        case 8: sx = W - 1 - y; sy = x; break;
      }
      const uint8_t* p = in.rgb.data() + (static_cast<size_t>(sy) * W + sx) * 3;
      row[x * 3] = p[0];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[2];
    }
  }
  return out;
}

namespace {

CropRect centredCrop(int w, int h, int aspectW, int aspectH) {
  CropRect c;
  if (w <= 0 || h <= 0 || aspectW <= 0 || aspectH <= 0) return c;
  // Wider than the shape: full height, the sides cut; otherwise full width, top and bottom cut.
  if (static_cast<long long>(w) * aspectH > static_cast<long long>(h) * aspectW) {
    c.h = h;
    c.w = std::max(1, static_cast<int>(static_cast<long long>(h) * aspectW / aspectH));
  } else {
    c.w = w;
    c.h = std::max(1, static_cast<int>(static_cast<long long>(w) * aspectH / aspectW));
  }
  c.x = (w - c.w) / 2;
  c.y = (h - c.h) / 2;
  return c;
}

// For each output pixel, the source pixels under it and their share in 1/16384ths.
struct Taps {
  std::vector<int> start, count;
  std::vector<uint16_t> weight;  // `maxCount` per output pixel
  int maxCount = 0;
};
constexpr int kWeightBits = 14;

Taps makeTaps(int srcStart, int srcLen, int outLen) {
  Taps t;
  const double scale = static_cast<double>(srcLen) / outLen;
  t.maxCount = static_cast<int>(scale) + 2;
  t.start.resize(outLen);
  t.count.resize(outLen);
  t.weight.assign(static_cast<size_t>(outLen) * t.maxCount, 0);
  for (int o = 0; o < outLen; ++o) {
    double a = o * scale, b = (o + 1) * scale;
    int first = static_cast<int>(a), last = std::min(srcLen - 1, static_cast<int>(b - 1e-9));
    last = std::max(last, first);
    int count = std::min(last - first + 1, t.maxCount);
    // Each share is the step between rounded running totals, so the shares add up to exactly one
    // and none goes below zero (a flat colour stays that colour, even where a tap covers almost
    // nothing and its own rounding would push the sum past one).
    int before = 0;
    for (int k = 0; k < count; ++k) {
      const double hi = std::min(b, static_cast<double>(first + k + 1));
      const int upTo = k == count - 1 ? (1 << kWeightBits)
                                      : std::clamp(static_cast<int>((hi - a) / (b - a) * (1 << kWeightBits) + 0.5),
                                                   before, 1 << kWeightBits);
      t.weight[static_cast<size_t>(o) * t.maxCount + k] = static_cast<uint16_t>(upTo - before);
      before = upTo;
    }
    t.start[o] = srcStart + first;
    t.count[o] = count;
  }
  return t;
}

}  // namespace

namespace {
std::vector<uint16_t, DefaultInitAllocator<uint16_t>>& scalerBuffer() {
  thread_local std::vector<uint16_t, DefaultInitAllocator<uint16_t>> mid;
  return mid;
}
RgbPicture& decodeBuffer() {
  thread_local RgbPicture pic;
  return pic;
}
}  // namespace

void releaseImportBuffers() {
  std::exchange(scalerBuffer(), {});
  decodeBuffer() = RgbPicture{};
}

CropRect levelCrop(int width, int height, const LevelShape& shape) {
  return centredCrop(width, height, shape.width, shape.height);
}

RgbPicture resizeRegion(const RgbPicture& src, CropRect crop, int w, int h) {
  RgbPicture out;
  if (w <= 0 || h <= 0 || crop.w <= 0 || crop.h <= 0) return out;
  out.width = w;
  out.height = h;
  out.rgb.resize(static_cast<size_t>(w) * h * 3);
  Taps tx = makeTaps(crop.x, crop.w, w), ty = makeTaps(crop.y, crop.h, h);
  // Rows across first (8 extra bits kept), then down; only the rows the crop covers are touched.
  // The middle buffer is the worker's own and kept: a photo's worth of fresh pages every time
  // costs more in page faults than the scaling itself.
  auto& mid = scalerBuffer();
  mid.resize(static_cast<size_t>(crop.h) * w * 3);
  const size_t srcStride = static_cast<size_t>(src.width) * 3;
  constexpr int hShift = kWeightBits - 8;
  const bool twoTaps = tx.maxCount == 2;  // growing or shrinking by less than two: the common case
  for (int y = 0; y < crop.h; ++y) {
    const uint8_t* row = src.rgb.data() + static_cast<size_t>(crop.y + y) * srcStride;
    uint16_t* m = mid.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + static_cast<size_t>(tx.start[x]) * 3;
      const uint16_t* wt = tx.weight.data() + static_cast<size_t>(x) * tx.maxCount;
      uint32_t r, g, b;
      if (twoTaps && tx.count[x] == 2) {
        r = wt[0] * p[0] + wt[1] * p[3];
        g = wt[0] * p[1] + wt[1] * p[4];
        b = wt[0] * p[2] + wt[1] * p[5];
      } else {
        r = g = b = 0;
        for (int k = 0; k < tx.count[x]; ++k) {
          r += wt[k] * p[k * 3];
          g += wt[k] * p[k * 3 + 1];
          b += wt[k] * p[k * 3 + 2];
        }
      }
      m[x * 3] = static_cast<uint16_t>((r + (1 << (hShift - 1))) >> hShift);
      m[x * 3 + 1] = static_cast<uint16_t>((g + (1 << (hShift - 1))) >> hShift);
      m[x * 3 + 2] = static_cast<uint16_t>((b + (1 << (hShift - 1))) >> hShift);
    }
  }
  const size_t midStride = static_cast<size_t>(w) * 3;
  std::vector<uint32_t> acc(midStride);
  constexpr int vShift = kWeightBits + 8;
  for (int y = 0; y < h; ++y) {
    const uint16_t* wt = ty.weight.data() + static_cast<size_t>(y) * ty.maxCount;
    const uint16_t* m0 = mid.data() + static_cast<size_t>(ty.start[y] - crop.y) * midStride;
    const uint32_t w0 = wt[0];
    for (size_t i = 0; i < midStride; ++i) acc[i] = w0 * m0[i];
    for (int k = 1; k < ty.count[y]; ++k) {
      const uint16_t* m = m0 + static_cast<size_t>(k) * midStride;
      const uint32_t wk = wt[k];
      for (size_t i = 0; i < midStride; ++i) acc[i] += wk * m[i];
    }
    uint8_t* o = out.rgb.data() + static_cast<size_t>(y) * midStride;
    for (size_t i = 0; i < midStride; ++i)
      o[i] = static_cast<uint8_t>(std::min<uint32_t>(255, (acc[i] + (1u << (vShift - 1))) >> vShift));
  }
  return out;
}

namespace {

struct TjCompressor {
  tjhandle h = tjInitCompress();
  ~TjCompressor() {
    if (h) tjDestroy(h);
  }
};
struct TjDecompressor {
  tjhandle h = tjInitDecompress();
  ~TjDecompressor() {
    if (h) tjDestroy(h);
  }
};

bool encodeRgb(const RgbPicture& p, int quality, Bytes& out) {
  thread_local TjCompressor c;
  if (!c.h) return false;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(c.h, p.rgb.data(), p.width, p.width * 3, p.height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                       TJFLAG_FASTDCT);
  if (rc == 0) out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  return rc == 0;
}

// The smallest picture TurboJPEG can decode to whose crop still covers the target: decoding a
// 12-megapixel photo at a half costs a quarter of the pixels.
int dctDenominatorFor(int w, int h, int targetW, int targetH) {
  CropRect c = centredCrop(w, h, targetW, targetH);
  int denom = 1;
  while (denom < 8 && c.w / (denom * 2) >= targetW && c.h / (denom * 2) >= targetH) denom *= 2;
  return denom;
}

// A photo cut short has no end marker after its first scan. Unlike a level download, bytes after
// the end marker are allowed: phones append whole videos there.
bool hasEndAfterScan(const Bytes& b) {
  size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    if (b[at + 1] == 0xFF) {
      ++at;
      continue;
    }
    if (b[at + 1] == 0xDA) {
      for (size_t i = at + 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xD9) return true;
      return false;
    }
    at += 2 + ((static_cast<size_t>(b[at + 2]) << 8) | b[at + 3]);
  }
  return false;
}

std::string decodeJpegRgb(const Bytes& bytes, int targetW, int targetH, RgbPicture& out, int* fullW, int* fullH) {
  if (!hasEndAfterScan(bytes)) return "cut short (the picture data does not end)";
  thread_local TjDecompressor d;
  if (!d.h) return "no JPEG decoder";
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(d.h, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &sub, &cs) != 0)
    return std::string("not a readable JPEG: ") + tjGetErrorStr2(d.h);
  if (std::string why = pictureSizeProblem(w, h); !why.empty()) return why;
  *fullW = w;
  *fullH = h;
  int denom = dctDenominatorFor(w, h, targetW, targetH);
  tjscalingfactor f{1, denom};
  out.width = TJSCALED(w, f);
  out.height = TJSCALED(h, f);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  if (tjDecompress2(d.h, bytes.data(), static_cast<unsigned long>(bytes.size()), out.rgb.data(), out.width, 0,
                    out.height, TJPF_RGB, TJFLAG_FASTDCT) != 0 &&
      tjGetErrorCode(d.h) == TJERR_FATAL)
    return std::string("the JPEG data is damaged: ") + tjGetErrorStr2(d.h);
  return {};
}

std::string decodePngRgb(const Bytes& bytes, RgbPicture& out, int* orientation) {
  std::string error;
  TexturePtr t = decodePng(bytes.data(), bytes.size(), &error);
  if (!t) return error;
  out.width = t->width;
  out.height = t->height;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  // Transparent parts are laid on white, as the picture would show on a page.
  for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i) {
    const uint8_t* s = t->rgba.data() + i * 4;
    unsigned a = s[3];
    for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = static_cast<uint8_t>((s[c] * a + 255 * (255 - a) + 127) / 255);
  }
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (ctx && spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) == 0) {
    spng_exif exif{};
    if (spng_get_exif(ctx.get(), &exif) == 0 && exif.data)
      *orientation = tiffOrientation(reinterpret_cast<const uint8_t*>(exif.data), exif.length);
  }
  return {};
}

}  // namespace

ImportedPicture importPictureBytes(const Bytes& bytes, const LevelShape& shape) {
  ImportedPicture r;
  if (shape.width <= 0 || shape.height <= 0 || shape.thumbWidth <= 0) {
    r.error = "no level size to make the picture for";
    return r;
  }
  const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
  if (!jpeg && !png) {
    r.error = "not a JPEG or PNG picture";
    return r;
  }
  // The decoded photo is the worker's own buffer, kept between pictures like the scaler's.
  RgbPicture& pic = decodeBuffer();
  if (jpeg) {
    r.orientation = jpegExifOrientation(bytes.data(), bytes.size());
    // Turned sideways, the picture's own width is the level's height.
    const bool swap = r.orientation >= 5;
    r.error = decodeJpegRgb(bytes, swap ? shape.height : shape.width, swap ? shape.width : shape.height, pic,
                            &r.sourceWidth, &r.sourceHeight);
  } else {
    r.error = decodePngRgb(bytes, pic, &r.orientation);
    r.sourceWidth = pic.width;
    r.sourceHeight = pic.height;
  }
  if (!r.error.empty()) return r;
  if (r.sourceWidth < kMinImportSide || r.sourceHeight < kMinImportSide) {
    r.error = "too small to play (" + std::to_string(r.sourceWidth) + "×" + std::to_string(r.sourceHeight) +
              " pixels, at least " + std::to_string(kMinImportSide) + " a side)";
    return r;
  }
  // Cut and scaled in the picture's own frame, then turned: turning the level is cheaper than
  // turning the photo. A centred crop stays centred under any turn or mirror.
  const bool swap = r.orientation >= 5;
  const int w = swap ? shape.height : shape.width, h = swap ? shape.width : shape.height;
  RgbPicture level = resizeRegion(pic, centredCrop(pic.width, pic.height, w, h), w, h);
  level = orientPicture(std::move(level), r.orientation);
  RgbPicture thumb = resizeRegion(level, {0, 0, level.width, level.height}, shape.thumbWidth, shape.thumbHeight());
  if (!encodeRgb(level, 90, r.level) || !encodeRgb(thumb, 85, r.thumb)) r.error = "the level picture could not be encoded";
  return r;
}

}  // namespace qm

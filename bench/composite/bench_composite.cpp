// Compositing a full 1080×2340 frame, each candidate against a memcpy of the frame in the same run:
// the scalar blend this renderer had, own vector loops (platform/sdl/blend), Highway and pixman;
// then scaled and turned drawing of a full-screen picture, own bilinear path against pixman's. The
// own kernels also run on a band of rows that stays in cache, against a memcpy of the band.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "hwy_over.h"
#include "vector_over.h"
#include "platform/sdl/blend.h"
#include "platform/sdl/canvas.h"

using namespace qm;

namespace {

constexpr int kW = 1080, kH = 2340;
constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 4;

// A premultiplied picture whose alpha varies pixel by pixel (so no run is skipped), and an opaque one.
std::vector<uint8_t> translucent() {
  std::vector<uint8_t> px(kBytes);
  std::mt19937 rng(7);
  for (size_t i = 0; i < px.size(); i += 4) {
    uint8_t a = static_cast<uint8_t>(rng() % 254 + 1);
    for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>(rng() % (a + 1));
    px[i + 3] = a;
  }
  return px;
}

struct Frames {
  std::vector<uint8_t> src = translucent(), dst = std::vector<uint8_t>(kBytes, 90);
  Image opaque;
  Frames() {
    opaque.width = kW;
    opaque.height = kH;
    opaque.opaque = true;
    opaque.px.resize(kBytes);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = &opaque.px[(static_cast<size_t>(y) * kW + x) * 4];
        p[0] = static_cast<uint8_t>(x * 7 + y);
        p[1] = static_cast<uint8_t>(y * 3);
        p[2] = static_cast<uint8_t>(x ^ y);
        p[3] = 255;
      }
  }
};

Frames& frames() {
  static Frames f;
  return f;
}

void perFrame(benchmark::State& state) { state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes); }

// A band of the frame small enough to stay in one core's cache, to tell the kernels' own cost from
// the memory's (the machine's memory is shared with other work; its cache is not).
constexpr int kBandH = 48;
constexpr size_t kBandBytes = static_cast<size_t>(kW) * kBandH * 4;

void perBand(benchmark::State& state) { state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBandBytes); }

// The anchor: the same buffers the kernels read and write, as many bytes.
void copyBench(benchmark::State& state, size_t bytes) {
  Frames& f = frames();
  for (auto _ : state) {
    std::memcpy(f.dst.data(), f.src.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
void BM_Memcpy(benchmark::State& s) { copyBench(s, kBytes); }
void BM_MemcpyBand(benchmark::State& s) { copyBench(s, kBandBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBand)->Unit(benchmark::kMicrosecond);

// The blend as it was: packed 32-bit arithmetic, a branch per pixel.
inline uint32_t scale4(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k;
  rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + 0x00800080u + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}
void scalarOver(uint8_t* d, const uint8_t* s, size_t n, uint32_t k) {
  for (size_t i = 0; i < n; ++i, d += 4, s += 4) {
    uint32_t sv, dv;
    std::memcpy(&sv, s, 4);
    if (k != 255) sv = scale4(sv, k);
    uint32_t a = sv >> 24;
    if (a == 0) continue;
    std::memcpy(&dv, d, 4);
    uint32_t o = a == 255 ? sv : sv + scale4(dv, 255 - a);
    std::memcpy(d, &o, 4);
  }
}

template <class Fn>
void overBench(benchmark::State& state, Fn fn, int rows = kH) {
  Frames& f = frames();
  for (auto _ : state) {
    for (int y = 0; y < rows; ++y) fn(&f.dst[static_cast<size_t>(y) * kW * 4], &f.src[static_cast<size_t>(y) * kW * 4], kW);
    benchmark::ClobberMemory();
  }
  if (rows == kH)
    perFrame(state);
  else
    perBand(state);
}

void BM_OverScalar(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { scalarOver(d, p, n, 255); }); }
void BM_OverVectorExt(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { qmbench::vectorOverRow(d, p, n, 255); }); }
void BM_OverOwn(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { blendOverRow(d, p, n, Mul8{}); }); }
void BM_OverHighway(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { qmbench::hwyOverRow(d, p, n, 255); }); }
void BM_FadedOverScalar(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { scalarOver(d, p, n, 153); }); }
void BM_FadedOverVectorExt(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { qmbench::vectorOverRow(d, p, n, 153); }); }
void BM_FadedOverOwn(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { blendOverRow(d, p, n, Mul8{{153, 153, 153, 153}}); }); }
void BM_FadedOverHighway(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { qmbench::hwyOverRow(d, p, n, 153); }); }
void BM_OverOwnBand(benchmark::State& s) { overBench(s, [](uint8_t* d, const uint8_t* p, int n) { blendOverRow(d, p, n, Mul8{}); }, kBandH); }
void BM_FadedOverOwnBand(benchmark::State& s) {
  overBench(s, [](uint8_t* d, const uint8_t* p, int n) { blendOverRow(d, p, n, Mul8{{153, 153, 153, 153}}); }, kBandH);
}
BENCHMARK(BM_OverOwnBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadedOverOwnBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverVectorExt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverHighway)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadedOverScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadedOverVectorExt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadedOverOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadedOverHighway)->Unit(benchmark::kMillisecond);

pixman_image_t* wrap(std::vector<uint8_t>& px, int w, int h) {
  return pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, reinterpret_cast<uint32_t*>(px.data()), w * 4);
}

void pixmanOver(benchmark::State& state, uint16_t alpha) {
  Frames& f = frames();
  pixman_image_t* s = wrap(f.src, kW, kH);
  pixman_image_t* d = wrap(f.dst, kW, kH);
  pixman_color_t c{0, 0, 0, alpha};
  pixman_image_t* m = alpha == 0xffff ? nullptr : pixman_image_create_solid_fill(&c);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  if (m) pixman_image_unref(m);
  pixman_image_unref(s);
  pixman_image_unref(d);
  perFrame(state);
}
void BM_OverPixman(benchmark::State& s) { pixmanOver(s, 0xffff); }
void BM_FadedOverPixman(benchmark::State& s) { pixmanOver(s, 0x9999); }
BENCHMARK(BM_OverPixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadedOverPixman)->Unit(benchmark::kMillisecond);

// A full-screen opaque picture drawn 5% larger (a zoom), 5% smaller or turned by 3 degrees, through
// the canvas.
void canvasDraw(benchmark::State& state, float scale, float rot, int rows = kH) {
  Frames& f = frames();
  Canvas c{f.dst.data(), kW, rows, kW * 4};
  Placement p;
  p.cx = kW / 2.f;
  p.cy = kH / 2.f;
  p.w = kW * scale;
  p.h = kH * scale;
  p.rotDeg = rot;
  // A band: the rows of the frame's middle, which read only the picture rows under them.
  if (rows != kH) c.px = f.dst.data() + static_cast<size_t>(kH - rows) / 2 * kW * 4, p.cy = rows / 2.f;
  for (auto _ : state) {
    drawImage(c, f.opaque, p, {1, 1, 1, 1}, 1);
    benchmark::ClobberMemory();
  }
  if (rows == kH)
    perFrame(state);
  else
    perBand(state);
}
void BM_ScaledOwn(benchmark::State& s) { canvasDraw(s, 1.05f, 0); }
void BM_TurnedOwn(benchmark::State& s) { canvasDraw(s, 1.05f, 3); }
void BM_ScaledOwnBand(benchmark::State& s) { canvasDraw(s, 1.05f, 0, kBandH); }
void BM_ShrunkOwn(benchmark::State& s) { canvasDraw(s, 0.95f, 0); }
BENCHMARK(BM_ScaledOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledOwnBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShrunkOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedOwn)->Unit(benchmark::kMillisecond);

void pixmanDraw(benchmark::State& state, float scale, float rot, pixman_format_code_t fmt = PIXMAN_a8b8g8r8) {
  Frames& f = frames();
  pixman_image_t* s = pixman_image_create_bits(fmt, kW, kH, reinterpret_cast<uint32_t*>(f.opaque.px.data()), kW * 4);
  pixman_image_t* d = wrap(f.dst, kW, kH);
  // Destination to source: about the centre, undo the turn and the scale.
  pixman_f_transform ft;
  pixman_f_transform_init_identity(&ft);
  pixman_f_transform_translate(&ft, nullptr, -kW / 2.0, -kH / 2.0);
  double r = rot * M_PI / 180;
  pixman_f_transform_rotate(&ft, nullptr, std::cos(r), std::sin(r));
  pixman_f_transform_scale(&ft, nullptr, 1 / scale, 1 / scale);
  pixman_f_transform_translate(&ft, nullptr, kW / 2.0, kH / 2.0);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &ft);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  perFrame(state);
}
void BM_ScaledPixman(benchmark::State& s) { pixmanDraw(s, 1.05f, 0); }
void BM_TurnedPixman(benchmark::State& s) { pixmanDraw(s, 1.05f, 3); }
void BM_ScaledPixmanX(benchmark::State& s) { pixmanDraw(s, 1.05f, 0, PIXMAN_x8b8g8r8); }
void BM_TurnedPixmanX(benchmark::State& s) { pixmanDraw(s, 1.05f, 3, PIXMAN_x8b8g8r8); }
BENCHMARK(BM_ScaledPixmanX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedPixmanX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledPixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedPixman)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

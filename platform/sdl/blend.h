// Row kernels of premultiplied compositing (RGBA bytes in memory order), dispatched at run time to
// the widest vector unit the processor has (SSE4, AVX2, AVX-512 on x86; NEON/SVE on ARM).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qm {

// Channel multipliers 0..255 (tint × group opacity); all 255 draws a picture as it is.
struct Mul8 {
  uint8_t c[4] = {255, 255, 255, 255};
  bool plain() const { return (c[0] & c[1] & c[2] & c[3]) == 255; }
};

// d = s·mul + d·(1 − alpha of s·mul), over n pixels.
void blendOverRow(uint8_t* d, const uint8_t* s, int n, const Mul8& mul);
// One premultiplied colour over n pixels.
void blendFillRow(uint8_t* d, int n, const uint8_t px[4]);
// memcpy, with stores that do not bring the destination into the caches (a copy of most of a
// frame); finishStreaming() orders them before anything another thread reads.
void streamRow(uint8_t* d, const uint8_t* s, size_t bytes);
void finishStreaming();

// A picture sampled bilinearly along a line: the k-th pixel reads the picture at
// (u + k·du, v + k·dv), in 16.16 fixed-point texel units (0 = the first texel's centre), clamped
// to the picture's edge, then is drawn over d (or stored, when the picture is opaque and plain).
struct SampleLine {
  const uint8_t* src = nullptr;  // premultiplied RGBA
  int width = 0, height = 0;
  int stride = 0;  // pixels from one row to the next: a window of a larger picture; 0, rows packed
  size_t pitch() const { return static_cast<size_t>(stride > 0 ? stride : width); }
  bool opaque = false;
  int32_t u = 0, v = 0, du = 0, dv = 0;
};
void blendSampledRow(uint8_t* d, int n, const SampleLine& line, const Mul8& mul);

// Runs fn once per instruction set the kernels were built for that this processor has, each time
// with the kernels dispatched to it, then goes back to the best one (for tests: every path, one machine).
void forEachKernelTarget(const std::function<void(const char* name)>& fn);

}  // namespace qm

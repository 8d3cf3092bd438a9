// Highway's run-time target choice, defined here instead of taken from libhwy.so: loading that
// library runs its benchmark timer's calibration (a few milliseconds of every launch), and the
// kernels need nothing else from it. The rule is libhwy's: a target counts when the processor has
// every feature of its group and the system saves the registers it uses; unlike libhwy 1.0.3 it
// also drops the AVX targets where the system has not turned XSAVE on.
#include "platform/sdl/simd_targets.h"

#include <hwy/targets.h>

#include <cpuid.h>

namespace qm {
namespace {

bool bit(uint32_t reg, int i) { return (reg >> i) & 1; }

}  // namespace

int64_t simdTargetsFor(const CpuWords& w) {
  constexpr uint64_t kSSE = 1ull << 0;
  constexpr uint64_t kSSE2 = 1ull << 1;
  constexpr uint64_t kSSE3 = 1ull << 2;
  constexpr uint64_t kSSSE3 = 1ull << 3;
  constexpr uint64_t kSSE41 = 1ull << 4;
  constexpr uint64_t kSSE42 = 1ull << 5;
  constexpr uint64_t kCLMUL = 1ull << 6;
  constexpr uint64_t kAES = 1ull << 7;
  constexpr uint64_t kAVX = 1ull << 8;
  constexpr uint64_t kAVX2 = 1ull << 9;
  constexpr uint64_t kF16C = 1ull << 10;
  constexpr uint64_t kFMA = 1ull << 11;
  constexpr uint64_t kLZCNT = 1ull << 12;
  constexpr uint64_t kBMI = 1ull << 13;
  constexpr uint64_t kBMI2 = 1ull << 14;
  constexpr uint64_t kAVX512F = 1ull << 15;
  constexpr uint64_t kAVX512VL = 1ull << 16;
  constexpr uint64_t kAVX512DQ = 1ull << 17;
  constexpr uint64_t kAVX512BW = 1ull << 18;
  constexpr uint64_t kVNNI = 1ull << 19;
  constexpr uint64_t kVPCLMULQDQ = 1ull << 20;
  constexpr uint64_t kVBMI = 1ull << 21;
  constexpr uint64_t kVBMI2 = 1ull << 22;
  constexpr uint64_t kVAES = 1ull << 23;
  constexpr uint64_t kPOPCNTDQ = 1ull << 24;
  constexpr uint64_t kBITALG = 1ull << 25;
  constexpr uint64_t kSSSE3Group = kSSE | kSSE2 | kSSE3 | kSSSE3;
  constexpr uint64_t kSSE4Group = kSSE41 | kSSE42 | kCLMUL | kAES | kSSSE3Group;
  constexpr uint64_t kAVX2Group = kAVX | kAVX2 | kBMI | kBMI2 | kF16C | kFMA | kLZCNT | kSSE4Group;
  constexpr uint64_t kAVX3Group = kAVX512F | kAVX512VL | kAVX512DQ | kAVX512BW | kAVX2Group;
  constexpr uint64_t kAVX3DLGroup = kVNNI | kVPCLMULQDQ | kVBMI | kVBMI2 | kVAES | kPOPCNTDQ | kBITALG | kAVX3Group;

  // Where each feature is told: cpuid leaf, register (ebx, ecx, edx) and bit.
  enum Reg { B, C, D };
  struct Feature {
    uint32_t leaf;
    Reg reg;
    int bit;
    uint64_t flag;
  };
  static constexpr Feature kFeatures[] = {
      {1, D, 25, kSSE},        {1, D, 26, kSSE2},        {1, C, 0, kSSE3},      {1, C, 1, kCLMUL},
      {1, C, 9, kSSSE3},       {1, C, 12, kFMA},         {1, C, 19, kSSE41},    {1, C, 20, kSSE42},
      {1, C, 25, kAES},        {1, C, 28, kAVX},         {1, C, 29, kF16C},     {0x80000001u, C, 5, kLZCNT},
      {7, B, 3, kBMI},         {7, B, 5, kAVX2},         {7, B, 8, kBMI2},      {7, B, 16, kAVX512F},
      {7, B, 17, kAVX512DQ},   {7, B, 30, kAVX512BW},    {7, B, 31, kAVX512VL}, {7, C, 1, kVBMI},
      {7, C, 6, kVBMI2},       {7, C, 9, kVAES},         {7, C, 10, kVPCLMULQDQ}, {7, C, 11, kVNNI},
      {7, C, 12, kBITALG},     {7, C, 14, kPOPCNTDQ},
  };
  const uint32_t leaf1[] = {0, w.leaf1C, w.leaf1D};
  const uint32_t leaf7[] = {w.leaf7B, w.leaf7C, 0};
  const uint32_t ext[] = {0, w.extC, 0};
  uint64_t f = 0;
  for (const Feature& x : kFeatures) {
    const uint32_t* regs = x.leaf == 1 ? leaf1 : x.leaf == 7 ? leaf7 : ext;
    if (bit(regs[x.reg], x.bit)) f |= x.flag;
  }
  const bool osSaves = bit(w.leaf1C, 27);
  int64_t targets = 0;
  if ((f & kAVX3DLGroup) == kAVX3DLGroup) targets |= HWY_AVX3_DL;
  if ((f & kAVX3Group) == kAVX3Group) targets |= HWY_AVX3;
  if ((f & kAVX2Group) == kAVX2Group) targets |= HWY_AVX2;
  if ((f & kSSE4Group) == kSSE4Group) targets |= HWY_SSE4;
  if ((f & kSSSE3Group) == kSSSE3Group) targets |= HWY_SSSE3;
  // Registers the system does not save across a switch of threads cannot be used. Without
  // OSXSAVE the system has not turned on XSAVE at all, so no AVX register is saved (and AVX
  // instructions fault); SSE's registers are saved by FXSAVE regardless.
  const int64_t avx3 = HWY_AVX3 | HWY_AVX3_DL, avx2 = HWY_AVX2 | avx3;
  if (!osSaves) {
    targets &= ~avx2;
  } else {
    if (!bit(w.xcr0, 1)) targets &= ~(HWY_SSSE3 | HWY_SSE4 | avx2);
    if (!bit(w.xcr0, 2)) targets &= ~avx2;
    if (!bit(w.xcr0, 5) || !bit(w.xcr0, 6) || !bit(w.xcr0, 7)) targets &= ~avx3;
  }
  return targets | HWY_EMU128 | HWY_SCALAR;
}

}  // namespace qm

namespace hwy {
namespace {

int64_t detectTargets() {
  qm::CpuWords w;
  uint32_t a, b, c, d;
  __cpuid_count(0, 0, a, b, c, d);
  const uint32_t maxLevel = a;
  __cpuid_count(1, 0, a, b, c, d);
  w.leaf1C = c;
  w.leaf1D = d;
  if (maxLevel >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    w.leaf7B = b;
    w.leaf7C = c;
  }
  __cpuid(0x80000000u, a, b, c, d);
  if (a >= 0x80000001u) {
    __cpuid(0x80000001u, a, b, c, d);
    w.extC = c;
  }
  // xgetbv faults unless the system turned XSAVE on.
  if ((w.leaf1C >> 27) & 1) {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    w.xcr0 = lo;
  }
  return qm::simdTargetsFor(w);
}

}  // namespace

int64_t SupportedTargets() {
  static const int64_t targets = detectTargets();
  GetChosenTarget().Update(targets);
  return targets;
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget chosen;
  return chosen;
}

}  // namespace hwy

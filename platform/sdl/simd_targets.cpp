// Highway's run-time target choice, defined here instead of taken from libhwy.so: loading that
// library runs its benchmark timer's calibration (a few milliseconds of every launch), and the
// kernels need nothing else from it. The rule is libhwy's own: a target counts when the processor
// has every feature of its group and the system saves the registers it uses.
#include <hwy/targets.h>

#include <cpuid.h>

#include <cstdint>

namespace hwy {
namespace {

bool bit(uint32_t reg, int i) { return (reg >> i) & 1; }

int64_t detectTargets() {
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
  uint32_t a, b, c, d;
  __cpuid_count(0, 0, a, b, c, d);
  const uint32_t maxLevel = a;
  uint64_t f = 0;
  for (uint32_t leaf : {1u, 0x80000001u, 7u}) {
    if (leaf == 7 && maxLevel < 7) continue;
    __cpuid_count(leaf, 0, a, b, c, d);
    const uint32_t regs[] = {b, c, d};
    for (const Feature& x : kFeatures)
      if (x.leaf == leaf && bit(regs[x.reg], x.bit)) f |= x.flag;
  }
  __cpuid_count(1, 0, a, b, c, d);
  const bool osSaves = bit(c, 27);
  int64_t targets = 0;
  if ((f & kAVX3DLGroup) == kAVX3DLGroup) targets |= HWY_AVX3_DL;
  if ((f & kAVX3Group) == kAVX3Group) targets |= HWY_AVX3;
  if ((f & kAVX2Group) == kAVX2Group) targets |= HWY_AVX2;
  if ((f & kSSE4Group) == kSSE4Group) targets |= HWY_SSE4;
  if ((f & kSSSE3Group) == kSSSE3Group) targets |= HWY_SSSE3;
  // Registers the system does not save across a switch of threads cannot be used.
  if (osSaves) {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    const int64_t avx3 = HWY_AVX3 | HWY_AVX3_DL, avx2 = HWY_AVX2 | avx3;
    if (!bit(lo, 1)) targets &= ~(HWY_SSSE3 | HWY_SSE4 | avx2);
    if (!bit(lo, 2)) targets &= ~avx2;
    if (!bit(lo, 5) || !bit(lo, 6) || !bit(lo, 7)) targets &= ~avx3;
  }
  return targets | HWY_EMU128 | HWY_SCALAR;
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

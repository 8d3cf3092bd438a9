// The rule that turns what the processor reports into Highway's usable x86 targets, apart from
// the cpuid reads so it can be checked against processors other than this one.
#pragma once

#include <cstdint>

namespace qm {

// What cpuid and xgetbv told: leaf 1 ecx/edx, leaf 7 (subleaf 0) ebx/ecx, leaf 0x80000001 ecx.
// xcr0 is read only when leaf 1 ecx has OSXSAVE; otherwise it is ignored.
struct CpuWords {
  uint32_t leaf1C = 0, leaf1D = 0;
  uint32_t leaf7B = 0, leaf7C = 0;
  uint32_t extC = 0;
  uint32_t xcr0 = 0;
};

// A set of HWY_* target bits; HWY_EMU128 and HWY_SCALAR always.
int64_t simdTargetsFor(const CpuWords& w);

}  // namespace qm

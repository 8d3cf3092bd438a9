// The kernels' own choice of vector instruction set: libhwy's on this machine, and the rule's
// answers for processors and systems this machine is not.
#include "platform/sdl/simd_targets.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>

namespace {

#if defined(__x86_64__)
TEST(SimdTargets, SameTargetsAsTheLibraryItReplaces) {
  void* lib = dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto theirs = reinterpret_cast<int64_t (*)()>(dlsym(lib, "_ZN3hwy16SupportedTargetsEv"));
  ASSERT_NE(theirs, nullptr) << dlerror();
  const int64_t ours = hwy::SupportedTargets();
  EXPECT_EQ(ours, theirs()) << "ours " << std::hex << ours;
  // The dispatch then runs the best target both this build compiled and the processor has.
  const int64_t usable = ours & HWY_TARGETS;
  ASSERT_NE(usable, 0);
  EXPECT_NE(hwy::GetChosenTarget().GetIndex(), 0u);
  dlclose(lib);
}

// A processor with everything up to AVX-512's deep-learning group; each case takes some away.
qm::CpuWords everything() {
  auto bits = [](std::initializer_list<int> on) {
    uint32_t r = 0;
    for (int b : on) r |= 1u << b;
    return r;
  };
  qm::CpuWords w;
  w.leaf1C = bits({0, 1, 9, 12, 19, 20, 25, 27, 28, 29});
  w.leaf1D = bits({25, 26});
  w.leaf7B = bits({3, 5, 8, 16, 17, 30, 31});
  w.leaf7C = bits({1, 6, 9, 10, 11, 12, 14});
  w.extC = bits({5});
  w.xcr0 = 0xe7;  // x87, XMM, YMM, opmask, ZMM
  return w;
}

TEST(SimdTargets, RuleDropsWhatTheProcessorOrSystemLacks) {
  constexpr int64_t kBase = HWY_EMU128 | HWY_SCALAR;
  constexpr int64_t kSse = HWY_SSSE3 | HWY_SSE4 | kBase;
  constexpr int64_t kAvx2 = HWY_AVX2 | kSse;
  constexpr int64_t kAll = HWY_AVX3_DL | HWY_AVX3 | kAvx2;
  struct Case {
    const char* name;
    void (*change)(qm::CpuWords&);
    int64_t want;
  };
  const Case cases[] = {
      {"everything", [](qm::CpuWords&) {}, kAll},
      // Without OSXSAVE the system saves no AVX register; what xcr0 would say does not count.
      {"system without XSAVE", [](qm::CpuWords& w) { w.leaf1C &= ~(1u << 27); }, kSse},
      {"system saves no ZMM", [](qm::CpuWords& w) { w.xcr0 = 0x07; }, kAvx2},
      {"system saves no YMM", [](qm::CpuWords& w) { w.xcr0 = 0x03; }, kSse},
      {"system saves no XMM", [](qm::CpuWords& w) { w.xcr0 = 0x01; }, kBase},
      {"no VNNI", [](qm::CpuWords& w) { w.leaf7C &= ~(1u << 11); }, kAll & ~HWY_AVX3_DL},
      {"no AVX-512 BW", [](qm::CpuWords& w) { w.leaf7B &= ~(1u << 30); }, kAvx2},
      {"no LZCNT", [](qm::CpuWords& w) { w.extC = 0; }, kSse},
      {"no leaf 7", [](qm::CpuWords& w) { w.leaf7B = w.leaf7C = 0; }, kSse},
      {"no SSSE3",
       [](qm::CpuWords& w) {
         w.leaf1C &= ~(1u << 9);
         w.leaf7B = w.leaf7C = 0;
       },
       kBase},
  };
  for (const Case& c : cases) {
    qm::CpuWords w = everything();
    c.change(w);
    EXPECT_EQ(qm::simdTargetsFor(w), c.want) << c.name << ": " << std::hex << qm::simdTargetsFor(w);
  }
}
#endif

}  // namespace

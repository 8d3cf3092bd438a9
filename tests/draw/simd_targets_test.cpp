// The kernels' own choice of vector instruction set agrees with libhwy's on this machine.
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
#endif

}  // namespace

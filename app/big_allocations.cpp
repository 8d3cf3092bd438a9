// Allocations of whole frames and pictures (resampled copies, the frame's canvases) are asked for
// huge pages: on the machines measured, faulting a fresh 10 MB buffer in 4 KB pages cost as much as
// filling it. Smaller ones go to malloc as before; every one is freed with free().
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/texture.h"

namespace {

void* allocate(std::size_t size) {
  if (size >= qm::kHugePagesFromBytes) {
    const std::size_t rounded = (size + qm::kHugePageBytes - 1) & ~(qm::kHugePageBytes - 1);
    if (void* p = std::aligned_alloc(qm::kHugePageBytes, rounded)) {
      ::madvise(p, rounded, MADV_HUGEPAGE);  // advice: refused, the pages are ordinary ones
      return p;
    }
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// Memory for whole pictures and for buffers of their size (the one policy for large blocks, in every
// program alike). A level picture is tens of megabytes and one comes and goes every level; from the
// general heap such blocks leave holes that other allocations pin, so the process grows level by
// level. Large blocks are mapped on their own, on huge pages where the system allows;
// a freed one is kept a few seconds for the next picture of its size (its pages are already there),
// then given back whole by an idle thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// Blocks from this size up are mapped on their own; smaller ones come from the heap.
inline constexpr size_t kOwnMappingBytes = size_t{4} << 20;
// From this size up a block starts on a huge-page boundary and is asked for huge pages: faulting a
// fresh 25 MB picture in 4 KB pages cost more than decoding into it.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;
inline constexpr size_t kHugePagesFromBytes = size_t{8} << 20;

void* allocatePixelMemory(size_t bytes);
void freePixelMemory(void* p, size_t bytes) noexcept;

// Buffers of a frame's or a picture's size that are not pictures themselves (shown copies, prepared
// images, the renderer's frame-sized scratch) come and go at other sizes than pictures do, so they
// stay on the general heap, which reuses what they leave at any size (keepHeapWarm() fixes its
// thresholds); from kHugePagesFromBytes up on huge-page bounds and asked for huge pages, since the
// first paint of a fresh process faults them in. Every program that runs the game's drawing gets
// them alike.
void* allocateFrameMemory(size_t bytes);
void freeFrameMemory(void* p) noexcept;

// std::allocator's behaviour (new elements value-initialised) over frame memory.
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(allocateFrameMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { freeFrameMemory(p); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};
using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

// Fixes the general heap's thresholds for the picture-sized copies that stay on it (once a process).
void keepHeapWarm();
// A block for `bytes` mapped with every page faulted in on the calling thread, then kept for the
// next allocation of its size (the frame a launch is about to paint: a fresh 10 MB block cost its
// first paint tens of milliseconds). Kept like any freed block: unused for a few seconds, given back.
void faultInPixelMemory(size_t bytes);
// Gives back blocks kept unused too long (called between frames).
void trimPixelMemory();
// Waits until every block let go so far has been given back.
void settlePixelMemory();

// Bytes mapped for large blocks (kept ones included): now, and at most since the last reset.
size_t mappedPixelBytes();
size_t mappedPixelPeak();
void resetMappedPixelPeak();

}  // namespace qm

// Memory for whole pictures. A level picture is tens of megabytes and one comes and goes every
// level; from the general heap such blocks leave holes that other allocations pin, so the process
// grows level by level. Large blocks are mapped on their own, on huge pages where the system allows;
// a freed one is kept a few seconds for the next picture of its size (its pages are already there),
// then given back whole by an idle thread.
#pragma once
#include <cstddef>

namespace qm {

// Blocks from this size up are mapped on their own; smaller ones come from the heap.
inline constexpr size_t kOwnMappingBytes = size_t{4} << 20;
// From this size up a block starts on a huge-page boundary and is asked for huge pages: faulting a
// fresh 25 MB picture in 4 KB pages cost more than decoding into it.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;
inline constexpr size_t kHugePagesFromBytes = size_t{8} << 20;

void* allocatePixelMemory(size_t bytes);
void freePixelMemory(void* p, size_t bytes) noexcept;

// Fixes the general heap's thresholds for the picture-sized copies that stay on it (once a process).
void keepHeapWarm();
// Gives back blocks kept unused too long (called between frames).
void trimPixelMemory();
// Waits until every block let go so far has been given back.
void settlePixelMemory();

// Bytes mapped for large blocks (kept ones included): now, and at most since the last reset.
size_t mappedPixelBytes();
size_t mappedPixelPeak();
void resetMappedPixelPeak();

}  // namespace qm

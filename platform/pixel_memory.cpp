#include "platform/pixel_memory.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace qm {

namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t kHugePage = kHugePageBytes;
constexpr size_t kHugeFrom = kHugePagesFromBytes;
// Freed blocks kept for the next picture of about their size: a level start then writes into pages
// that are already there (a fresh page costs a fault, thousands a picture). Up to two level
// pictures with their shown copies; a block kept longer than kKeepFor unused is given back.
constexpr size_t kKeptBytesMax = size_t{96} << 20;
constexpr auto kKeepFor = std::chrono::seconds(3);

size_t pageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}
size_t roundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }
size_t mappingFor(size_t bytes) { return roundUp(bytes, bytes >= kHugeFrom ? kHugePage : pageSize()); }

void* mapBlock(size_t len) {
  if (len < kHugeFrom) {
    void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  // Mapped one huge page longer, then trimmed to a start on a huge-page boundary, so every part of
  // it can be a huge page.
  void* raw = ::mmap(nullptr, len + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const uintptr_t tail = start + len + kHugePage - (aligned + len); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + len), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), len, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

struct Block {
  void* p;
  size_t len;
  Clock::time_point freed;
};

// Unmapping a picture costs the thread that does it a few milliseconds (thousands of pages given
// back), so blocks not kept go to a thread of their own that runs when the processor is idle.
struct Blocks {
  std::mutex m;
  std::condition_variable cv;
  std::vector<Block> kept;  // oldest first
  size_t keptBytes = 0;
  std::deque<Block> toUnmap;
  bool unmapping = false, started = false;
  size_t mapped = 0, peak = 0;  // every block mapped here, kept and waiting ones included

  void run() {
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::unique_lock<std::mutex> l(m);
    for (;;) {
      cv.wait(l, [&] { return !toUnmap.empty(); });
      Block b = toUnmap.front();
      toUnmap.pop_front();
      unmapping = true;
      l.unlock();
      ::munmap(b.p, b.len);
      l.lock();
      // A block may have been mapped by another copy of this code (the video module's).
      mapped -= std::min(mapped, b.len);
      unmapping = false;
      cv.notify_all();
    }
  }
  // Under m.
  void letGo(size_t i) {
    keptBytes -= kept[i].len;
    toUnmap.push_back(kept[i]);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    if (!started) {
      started = true;
      std::thread([this] { run(); }).detach();
    }
    cv.notify_all();
  }
  void letGoStale(Clock::time_point now) {
    while (!kept.empty() && now - kept.front().freed > kKeepFor) letGo(0);
  }
};
// Never destroyed: pictures held by statics are freed after every destructor has run.
Blocks& blocks() {
  static Blocks* b = new Blocks;
  return *b;
}
}  // namespace

void* allocatePixelMemory(size_t bytes) {
  if (bytes < kOwnMappingBytes) {
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
    throw std::bad_alloc();
  }
  const size_t len = mappingFor(bytes);
  Blocks& b = blocks();
  {
    std::lock_guard<std::mutex> l(b.m);
    // A kept block of this size, or at most a quarter larger (the rest of it is not touched); of
    // equals the one freed last, so a block no longer needed ages and is given back.
    size_t best = b.kept.size();
    for (size_t i = 0; i < b.kept.size(); ++i)
      if (b.kept[i].len >= len && b.kept[i].len - len <= len / 4 &&
          (best == b.kept.size() || b.kept[i].len <= b.kept[best].len))
        best = i;
    if (best < b.kept.size()) {
      void* p = b.kept[best].p;
      b.keptBytes -= b.kept[best].len;
      b.kept.erase(b.kept.begin() + static_cast<std::ptrdiff_t>(best));
      return p;
    }
  }
  void* p = mapBlock(len);
  if (!p) throw std::bad_alloc();
  std::lock_guard<std::mutex> l(b.m);
  b.mapped += len;
  b.peak = std::max(b.peak, b.mapped);
  return p;
}

void freePixelMemory(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kOwnMappingBytes) {
    std::free(p);
    return;
  }
  Blocks& b = blocks();
  std::lock_guard<std::mutex> l(b.m);
  const Clock::time_point now = Clock::now();
  b.kept.push_back({p, mappingFor(bytes), now});
  b.keptBytes += b.kept.back().len;
  while (b.keptBytes > kKeptBytesMax) b.letGo(0);
  b.letGoStale(now);
}

void* allocateFrameMemory(size_t bytes) {
  void* p = nullptr;
  if (bytes >= kHugeFrom) {
    const size_t rounded = roundUp(bytes, kHugePage);
    p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);  // advice: refused, the pages are ordinary ones
#endif
  } else {
    p = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void freeFrameMemory(void* p) noexcept { std::free(p); }

void keepHeapWarm() {
  static const bool once = [] {
    // The heap's own thresholds move with what was freed last; fixed, the copies a frame makes of a
    // picture (around ten megabytes) come from memory the heap keeps, not from fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 48 << 20);
    return true;
  }();
  (void)once;
}

void faultInPixelMemory(size_t bytes) {
  if (bytes < kOwnMappingBytes) return;  // the heap's, reused as it sees fit
  void* p = nullptr;
  try {
    p = allocatePixelMemory(bytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  auto* b = static_cast<volatile uint8_t*>(p);
  for (size_t i = 0; i < bytes; i += pageSize()) b[i] = 0;
  freePixelMemory(p, bytes);
}

void trimPixelMemory() {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> l(b.m);
  b.letGoStale(Clock::now());
}

void settlePixelMemory() {
  Blocks& b = blocks();
  std::unique_lock<std::mutex> l(b.m);
  b.cv.wait(l, [&] { return b.toUnmap.empty() && !b.unmapping; });
}

size_t mappedPixelBytes() {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> l(b.m);
  return b.mapped;
}
size_t mappedPixelPeak() {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> l(b.m);
  return b.peak;
}
void resetMappedPixelPeak() {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> l(b.m);
  b.peak = b.mapped;
}

}  // namespace qm

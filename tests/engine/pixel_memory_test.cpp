// Whole-picture memory: blocks of their own, reused by the next picture of about their size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/pixel_memory.h"
#include "platform/texture.h"

namespace qm {
namespace {

constexpr size_t kPicture = size_t{2048} * 3072 * 4;

TEST(PixelMemory, FreedPictureBlockIsReusedByTheNextOfAboutItsSize) {
  settlePixelMemory();
  const size_t before = mappedPixelBytes();
  void* a = allocatePixelMemory(kPicture);
  std::memset(a, 7, kPicture);
  EXPECT_GE(mappedPixelBytes(), before + kPicture);
  freePixelMemory(a, kPicture);
  // Kept, not unmapped: the next level picture writes into pages that are already there.
  struct Case {
    size_t bytes;
    bool reused;
  } cases[] = {{kPicture, true}, {kPicture - kPicture / 8, true}, {kPicture / 2, false}, {kPicture * 2, false}};
  for (const Case& c : cases) {
    void* b = allocatePixelMemory(c.bytes);
    EXPECT_EQ(b == a, c.reused) << c.bytes;
    static_cast<unsigned char*>(b)[c.bytes - 1] = 1;  // the whole block is writable
    freePixelMemory(b, c.bytes);
  }
}

size_t residentPages(void* p, size_t bytes) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((bytes + page - 1) / page);
  EXPECT_EQ(::mincore(p, bytes, in.data()), 0);
  size_t n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

// A block faulted in ahead is the next of its size, every page of it already there (on huge pages
// or not); one not asked for ahead comes fresh. Small sizes are left to the heap.
TEST(PixelMemory, BlockFaultedInAheadIsTheNextOfItsSizeWithEveryPageThere) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  constexpr size_t kSmallPages = (size_t{6} << 20) + 3 * 4096;  // below the huge-page size
  for (size_t bytes : {kSmallPages, size_t{1080} * 2340 * 4}) {
    faultInPixelMemory(bytes);
    void* a = allocatePixelMemory(bytes);
    EXPECT_EQ(residentPages(a, bytes), (bytes + page - 1) / page) << bytes;
    if (bytes == kSmallPages) {
      void* fresh = allocatePixelMemory(bytes);
      EXPECT_EQ(residentPages(fresh, bytes), 0u);
      freePixelMemory(fresh, bytes);
    }
    freePixelMemory(a, bytes);
  }
  const size_t mapped = mappedPixelBytes();
  faultInPixelMemory(4096);
  EXPECT_EQ(mappedPixelBytes(), mapped);
}

TEST(PixelMemory, KeptBlocksAreBoundedWhateverIsFreed) {
  settlePixelMemory();
  const size_t before = mappedPixelBytes();
  std::vector<void*> blocks;
  for (int i = 0; i < 12; ++i) blocks.push_back(allocatePixelMemory(kPicture + static_cast<size_t>(i) * (8 << 20)));
  for (size_t i = 0; i < blocks.size(); ++i) freePixelMemory(blocks[i], kPicture + i * (8 << 20));
  settlePixelMemory();
  // Twelve pictures freed; what stays mapped is capped near two pictures with their copies.
  EXPECT_LE(mappedPixelBytes(), before + (size_t{100} << 20));
  EXPECT_GT(mappedPixelPeak(), before + 10 * kPicture);
}

TEST(PixelMemory, PicturesKeepTheirPixelsAndSmallBuffersUseTheHeap) {
  for (size_t n : {size_t{16}, size_t{1} << 20, kPicture}) {
    PixelBuffer px(n);
    for (size_t i = 0; i < n; i += 4093) px[i] = static_cast<uint8_t>(i);
    PixelBuffer moved = std::move(px);
    for (size_t i = 0; i < n; i += 4093) ASSERT_EQ(moved[i], static_cast<uint8_t>(i)) << n;
    moved.resize(n / 2);
    EXPECT_EQ(moved.size(), n / 2);
  }
}

// Frame-sized buffers start zeroed as any vector does, also where the heap hands back a block a freed
// copy filled, and keep their bytes as they grow past the huge-page size onto its bounds.
TEST(PixelMemory, FrameBuffersStartZeroedAndKeepTheirBytesAcrossTheHugePageSize) {
  constexpr size_t kFrame = size_t{1080} * 2340 * 4;
  for (int round = 0; round < 3; ++round) {
    PixelBytes frame(kFrame);
    for (size_t i = 0; i < kFrame; i += 4093) ASSERT_EQ(frame[i], 0) << round << " " << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.data()) % kHugePageBytes, 0u);
    std::memset(frame.data(), 0xAB, kFrame);
  }
  PixelBytes grown(kHugePagesFromBytes / 2, 7);
  grown.resize(kHugePagesFromBytes * 2);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown.data()) % kHugePageBytes, 0u);
  EXPECT_EQ(grown[kHugePagesFromBytes / 2 - 1], 7);
  EXPECT_EQ(grown[kHugePagesFromBytes / 2], 0);
}

}  // namespace
}  // namespace qm

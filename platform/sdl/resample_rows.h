// The resampler's row kernels for opaque pictures, dispatched to the widest vector unit there is.
// Output row: the picture rows under it summed with weights in 15 bits (summing to 1 << 15), then
// that row filtered along itself, pixel j = Σ_t weight_t(j) · src[index_t(j)] with weights in
// 8 bits summing to 256, channel by channel with the same rounding everywhere.
//
// Design note: the taps of a shrink or a small growth read source pixels that lie close together,
// so a vector of output pixels finds all its sources in two vectors of the row; they are picked
// into place by lane shuffles, laid out once per resample (RowFilter). Blocks whose sources lie
// further apart (a shrink past about two) are gathered.
#pragma once
#include <cstdint>
#include <vector>

namespace qm {

class RowFilter {
 public:
  // index and weight hold `taps` planes of n entries (tap t of pixel j at t·n + j); a pixel's
  // unused taps weigh 0 and repeat one of its indices; indices lie in [0, srcPixels).
  RowFilter(const std::vector<int32_t>& index, const std::vector<uint32_t>& weight, int taps, int n, int srcPixels);
  // n output pixels from src, which holds srcPixels pixels followed by at least padPixels() more
  // that may hold anything.
  void run(uint32_t* out, const uint32_t* src) const;
  int padPixels() const { return 2 * lanes_; }

 private:
  int taps_, n_, lanes_;
  std::vector<int32_t> index_;    // as given
  std::vector<uint32_t> weight_;  // 8 bits, copied into both halves of the word
  std::vector<uint32_t> blockedWeight_;  // weight_ in rel_'s layout
  std::vector<int32_t> base_;     // per block of lanes_ outputs: first source, or -1 to gather
  std::vector<int32_t> rel_;      // index - base, tap-major per block
};

// out[i] = the rows' weighted sum of byte i, rounded, over `bytes` bytes.
void sumRows(uint8_t* out, const uint8_t* const* rows, const uint16_t* weights, int count, int bytes);

}  // namespace qm

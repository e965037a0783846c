// The row kernels of the contrast increase: the mean pass and the change pass, each portable and,
// for processors that have it, on AVX2; both give the same integers.
#pragma once
#include <cstdint>

namespace imgtools {

// Sum and count of Luma values; the mean truncates, and is 0 with nothing counted.
struct LumaMean {
  int64_t sum = 0, count = 0;
  int Value() const { return static_cast<int>(sum / (count > 0 ? count : 1)); }
};

// Whether this processor runs the AVX2 kernels.
bool ContrastAvx2Available();

// Adds Luma of the pixels p[0, n) to m, leaving out near-white (all channels 252 or more) and
// flat-dark (all channels multiples of 16) ones.
void AddLumaExcluding(const uint32_t* p, int n, LumaMean& m, bool avx2 = ContrastAvx2Available());

class ContrastRows {
 public:
  // The luminance stretched by factor about mean (pivot halfway to 128 for factors up to 1).
  ContrastRows(int mean, double factor, bool avx2 = ContrastAvx2Available());
  // Pixels p[0, n): B, G, R changed, the fourth byte kept.
  void operator()(uint32_t* p, int n) const;

 private:
  bool avx2_;
  // Y' and the colour-difference scale s, both functions of Y alone, in one entry: s (under 2^24,
  // as Y' ≤ 255) in the low 24 bits, Y' in the high 8.
  uint32_t entry_[256];
};

}  // namespace imgtools

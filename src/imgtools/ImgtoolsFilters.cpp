// Neighbourhood filters: 3 × 3 kernels, mosaic, differential (edge) picture.
#include "imgtools/ImgtoolsRows.h"

#include <cstdlib>
#include <numeric>
#include <type_traits>
#include <vector>

using namespace imgtools;

namespace {

// Calls f(y, a, b, window) for every selected run of the effect, the window over row y; above
// the first row lies row firstUp.
template <class Row, class F>
void ForEachSelectedRunInWindow(const FrameEffect& e, int firstUp, F&& f) {
  const Range& r = e.Scan;
  RowWindow<Row> win(e.Bmp, r.x0, r.x1, e.Bmp.Width());
  Span s[2];
  win.Slide(firstUp, r.y0, r.y1, [&](int y) {
    const int n = SelectedSpans(e.Shape, y, r.x0, r.x1, s);
    for (int i = 0; i < n; ++i) f(y, s[i].a, s[i].b, win);
  });
}

// The filter's kernel known at compile time for the program's own kernels, so the divisions
// by 9, 16 and 12 become multiplications and the sums fit 16-bit lanes.
template <const Kernel3x3& K>
struct FixedKernel {
  static constexpr int Reach(int sign) {
    int s = 0;
    for (int w : K) s += (sign * w > 0 ? w : 0) * 255;
    return s;
  }
  static constexpr int kDiv = K[0] + K[1] + K[2] + K[3] + K[4] + K[5] + K[6] + K[7] + K[8];
  static constexpr int kMax = Reach(1), kMin = Reach(-1);
  using Sum = std::conditional_t<kMin == 0 && kMax <= 65535, uint16_t,
                                 std::conditional_t<kMin >= -32768 && kMax <= 32767, int16_t, int>>;
  static constexpr int W(int i) { return K[i]; }
  static int Div(int s) { return static_cast<Sum>(s) / static_cast<Sum>(kDiv); }
};
struct AnyKernel {
  using Sum = int;
  int w[9];
  int div;
  int W(int i) const { return w[i]; }
  int Div(int s) const { return s / div; }
};

// Every byte of the run, X included, into tmp; then B, G, R from tmp and X kept.
template <class Kn>
IMGTOOLS_ROW_KERNEL void ConvolveRow(uint8_t* __restrict out, const uint8_t* __restrict up,
                                     const uint8_t* __restrict own, const uint8_t* __restrict down, int n,
                                     const Kn& k, uint8_t* __restrict tmp) {
  using Sum = typename Kn::Sum;
  for (int i = 0; i < 4 * n; ++i) {
    const Sum s = static_cast<Sum>(k.W(0) * up[i - 4] + k.W(1) * up[i] + k.W(2) * up[i + 4] +
                                   k.W(3) * own[i - 4] + k.W(4) * own[i] + k.W(5) * own[i + 4] +
                                   k.W(6) * down[i - 4] + k.W(7) * down[i] + k.W(8) * down[i + 4]);
    tmp[i] = static_cast<uint8_t>(Clamp255(k.Div(s)));
  }
  uint32_t* __restrict o = reinterpret_cast<uint32_t*>(out);
  const uint32_t* __restrict t = reinterpret_cast<const uint32_t*>(tmp);
  for (int x = 0; x < n; ++x) o[x] = (t[x] & 0x00FFFFFF) | (o[x] & 0xFF000000);
}

template <class Kn>
void ConvolveRange(const FrameEffect& e, const Kn& k) {
  std::vector<uint32_t> tmp(std::size_t(e.Scan.Width()));
  // The first row of the range is its own row above.
  ForEachSelectedRunInWindow<PaddedRow>(e, e.Scan.y0, [&](int y, int a, int b, const auto& w) {
    ConvolveRow(e.Bmp.ScanLine(y) + 4 * a, w.Up().At(a), w.Own().At(a), w.Down().At(a), b - a, k,
                reinterpret_cast<uint8_t*>(tmp.data()));
  });
}

}  // namespace

void Convolve3x3(const EffectArgs& a, const std::array<int16_t, 9>& kernel) {
  const FrameEffect e = StartEffect(a);
  if (e.Scan.Empty()) return;
  // Reads come from copies of the rows taken before they are written, one row ahead.
  if (kernel == kBlurKernel) {
    ConvolveRange(e, FixedKernel<kBlurKernel>{});
  } else if (kernel == kSharpenKernel) {
    ConvolveRange(e, FixedKernel<kSharpenKernel>{});
  } else if (kernel == kStampSoftenKernel) {
    ConvolveRange(e, FixedKernel<kStampSoftenKernel>{});
  } else {
    AnyKernel k{};
    for (int i = 0; i < 9; ++i) k.w[i] = kernel[i];
    k.div = std::accumulate(kernel.begin(), kernel.end(), 0);
    if (k.div == 0) k.div = 1;  // weights adding up to 0: the weighted sum itself, clamped
    ConvolveRange(e, k);
  }
}

namespace {

// Fills the columns [a, b) of a row from the block samples; blocks are 2·half wide from x = 0.
void MosaicRow(uint32_t* __restrict p, const uint32_t* srow, int a, int b, int half, int last) {
  const int block = 2 * half;
  for (int start = a & ~(block - 1); start < b; start += block) {
    const uint32_t v = srow[std::min(last, start + half)];
    const int e = std::min(b, start + block);
    for (int x = std::max(a, start); x < e; ++x) p[x] = v;
  }
}

}  // namespace

void Mosaic(const EffectArgs& a, bool coarse) {
  const FrameEffect e = StartEffect(a);
  const Range& r = e.Scan;
  if (r.Empty()) return;
  int level = coarse ? 1 : 0;
  const int side = std::max(e.Bmp.Width(), e.Bmp.Height());
  for (int threshold : {500, 1000, 2000, 4000})
    if (side >= threshold) ++level;
  const int half = 1 << level, mask = ~(2 * half - 1);
  // In place: a block's sample maps onto itself, so it still holds its colour when read.
  ForEachSelectedRun(e, [&](int y, int x0, int x1) {
    const int sy = std::min(r.y1 - 1, (y & mask) + half);
    MosaicRow(Row32(e.Bmp, y), Row32(e.Bmp, sy), x0, x1, half, r.x1 - 1);
  });
}

namespace {

// Luma of the columns x0 - 1 .. x1 of a row, columns clamped to the picture.
class LumaRow {
 public:
  LumaRow(int x0, int x1, int W) : x0_(x0), x1_(x1), W_(W), l_(std::size_t(x1 - x0 + 2)) {}
  void Load(const uint8_t* row) {
    uint8_t* __restrict l = l_.data();
    const uint8_t* __restrict p = row + 4 * x0_;
    const int n = x1_ - x0_;
    for (int i = 0; i < n; ++i)
      l[i + 1] = static_cast<uint8_t>(Luma(p + 4 * i));
    const uint8_t* first = row + 4 * std::max(x0_ - 1, 0);
    const uint8_t* last = row + 4 * std::min(x1_, W_ - 1);
    l[0] = static_cast<uint8_t>(Luma(first));
    l[n + 1] = static_cast<uint8_t>(Luma(last));
  }
  const uint8_t* At(int x) const { return l_.data() + (x - x0_ + 1); }

 private:
  int x0_, x1_, W_;
  std::vector<uint8_t> l_;
};

IMGTOOLS_ROW_KERNEL void ReliefRow(uint32_t* __restrict out, const uint8_t* __restrict up,
                                   const uint8_t* __restrict own, const uint8_t* __restrict down, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t v =
        uint32_t(Clamp255(255 - 2 * std::abs(down[x] - up[x]) - 2 * std::abs(own[x + 1] - own[x - 1])));
    out[x] = (out[x] & 0xFF000000) | v | (v << 8) | (v << 16);
  }
}

}  // namespace

void EdgeRelief(const EffectArgs& a) {
  const FrameEffect e = StartEffect(a);
  if (e.Scan.Empty()) return;
  // Luma of the rows above, at and below the current one, taken before they are written.
  ForEachSelectedRunInWindow<LumaRow>(e, std::max(e.Scan.y0 - 1, 0), [&](int y, int a, int b, const auto& w) {
    ReliefRow(Row32(e.Bmp, y) + a, w.Up().At(a), w.Own().At(a), w.Down().At(a), b - a);
  });
}

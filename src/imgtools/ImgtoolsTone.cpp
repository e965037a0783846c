// Tone and colour: contrast, dark-area contrast, grey scale, white/black swap.
#include "imgtools/ImgtoolsResample.h"

#include <cstdlib>
#include <vector>

using namespace imgtools;

namespace {

// Pixels left out of the contrast means: all channels 252 or more, or all multiples of 16.
constexpr bool Excluded(uint32_t p) { return ((p & 0xFCFCFC) == 0xFCFCFC) | ((p & 0x0F0F0F) == 0); }

struct Mean {
  int64_t sum = 0, count = 0;
  int Value() const { return static_cast<int>(sum / std::max<int64_t>(count, 1)); }
};

// Sums of up to 2^24 pixels stay in 32 bits, which lets the loops vectorise.
constexpr int kChunk = 1 << 24;

IMGTOOLS_ROW_KERNEL void AddLumaExcluding(const uint32_t* __restrict p, int a, int b, Mean& m) {
  for (int c = a; c < b; c += kChunk) {
    const int e = std::min(b, c + kChunk);
    uint32_t sum = 0, count = 0;
    for (int x = c; x < e; ++x) {
      const uint32_t v = p[x];
      const uint32_t use = !Excluded(v);
      sum += use * uint32_t(Luma(v));
      count += use;
    }
    m.sum += sum;
    m.count += count;
  }
}

IMGTOOLS_ROW_KERNEL void AddLuma(const uint32_t* __restrict p, int a, int b, Mean& m) {
  for (int c = a; c < b; c += kChunk) {
    const int e = std::min(b, c + kChunk);
    uint32_t sum = 0;
    for (int x = c; x < e; ++x) sum += uint32_t(Luma(p[x]));
    m.sum += sum;
    m.count += e - c;
  }
}

// Y' and the colour-difference scale s, both functions of Y alone, in one entry: s (under 2^24,
// as Y' ≤ 255) in the low 24 bits, Y' in the high 8.
struct ContrastTable {
  uint32_t entry[256];
};

// Exact v / 9 (toward zero) for |v| < 2^16: 58255 / 2^19 lies just above 1/9.
inline int DivideBy9(int v) {
  const int q = static_cast<int>((static_cast<uint32_t>(std::abs(v)) * 58255u) >> 19);
  return v < 0 ? -q : q;
}

// Looks up each pixel's entry (a table lookup does not vectorise), then works out the colours.
IMGTOOLS_ROW_KERNEL void ContrastRow(uint32_t* __restrict p, int a, int b, const ContrastTable& t,
                                     uint32_t* __restrict entries) {
  const int n = b - a;
  p += a;
  for (int x = 0; x < n; ++x) entries[x] = t.entry[Luma(p[x])];
  for (int x = 0; x < n; ++x) {
    const uint32_t v = p[x];
    const int R = (v >> 16) & 0xFF, G = (v >> 8) & 0xFF, B = v & 0xFF;
    const int Y = Luma(R, G, B);
    const int yp = static_cast<int>(entries[x] >> 24), s = static_cast<int>(entries[x] & 0xFFFFFF);
    // |d · s| stays below 2^28 and |5 dR' + 2 dB'| below 2^14: a large s needs a small Y, which
    // bounds the differences.
    const int dR = ((R - Y) * s) / 65536, dB = ((B - Y) * s) / 65536;
    const int R2 = Clamp255(yp + dR), B2 = Clamp255(yp + dB), G2 = Clamp255(yp - DivideBy9(5 * dR + 2 * dB));
    p[x] = (v & 0xFF000000) | uint32_t(R2 << 16) | uint32_t(G2 << 8) | uint32_t(B2);
  }
}

// Eight pixels at a time, one byte lane per channel. With ⌊9d / 8⌋ = d + ⌊d / 8⌋ and
// ⌊(T + 7b) / 8⌋ = b + ⌊(T − b) / 8⌋ the new value is v + (T/8 − ⌈b/8⌉) + ⌊(v − b)/8⌋ clamped,
// where ⌊(v − b)/8⌋ = v/8 − b/8 − [v mod 8 < b mod 8] (T is a multiple of 8): every term fits
// a byte, and the change lies in −48 … 49.
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U8x32 = uint8_t __attribute__((vector_size(32)));
using I8x32 = int8_t __attribute__((vector_size(32)));
using U32x8 = uint32_t __attribute__((vector_size(32)));

// blur holds B, G, R of each pixel (3 bytes) and may be read up to 32 bytes past the last one.
IMGTOOLS_ROW_KERNEL void DarkContrastRow(uint32_t* __restrict p, const uint8_t* __restrict blur, int a, int b) {
  // T / 8 for B, G, R; the fourth byte is put back afterwards.
  static constexpr U8x32 kEighth = {16, 17, 18, 0, 16, 17, 18, 0, 16, 17, 18, 0, 16, 17, 18, 0,
                                    16, 17, 18, 0, 16, 17, 18, 0, 16, 17, 18, 0, 16, 17, 18, 0};
  const U8x32 one = U8x32{} + 1;
  const I8x32 zero = {};
  const U8x16 none = {};
  for (int x = a; x < b; x += 8) {
    const std::size_t bytes = std::size_t(std::min(8, b - x)) * 4;
    U8x32 v{};
    if (bytes == sizeof v)
      std::memcpy(&v, p + x, sizeof v);
    else
      std::memcpy(&v, p + x, bytes);
    // Four pixels of 3 bytes each from the two halves, spread to 4 bytes (the fourth 0).
    U8x16 lo, hi;
    std::memcpy(&lo, blur + std::size_t(x) * 3, sizeof lo);
    std::memcpy(&hi, blur + std::size_t(x) * 3 + 12, sizeof hi);
    lo = __builtin_shufflevector(lo, none, 0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
    hi = __builtin_shufflevector(hi, none, 0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
    const U8x32 bl = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                             18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const U8x32 v7 = v & 7, b7 = bl & 7, bEighth = bl >> 3;
    const U8x32 bCeil = bEighth + (b7 < one ? b7 : one);
    const I8x32 delta = I8x32(kEighth - bCeil) + I8x32(v >> 3) - I8x32(bEighth) + I8x32(v7 < b7);
    // v + delta clamped to 0 … 255, as a rise that stops at 255 and a fall that stops at 0.
    const U8x32 up = U8x32(delta > zero ? delta : zero), down = U8x32(delta < zero ? zero - delta : zero);
    const U8x32 raised = v + (up < ~v ? up : ~v);
    const U32x8 changed = U32x8(raised - (down < raised ? down : raised));
    const U32x8 pv = U32x8(v);
    const U32x8 keep = U32x8(((pv & 0xFCFCFC) == 0xFCFCFC) | ((pv & 0x0F0F0F) == 0)) | 0xFF000000;
    const U32x8 out = (pv & keep) | (changed & ~keep);
    if (bytes == sizeof out)
      std::memcpy(p + x, &out, sizeof out);
    else
      std::memcpy(p + x, &out, bytes);
  }
}

// The blur's rows as they come (B, G, R only), each applied at once to the selected runs of the
// picture's row: no picture-sized copy of the blur is needed.
class DarkContrastRows final : public RowSink {
 public:
  explicit DarkContrastRows(const FrameEffect& e) : e_(e), blur_(std::size_t(e.Bmp.Width()) * 3 + 32) {}
  uint8_t* Row(int y) override { return y >= e_.Scan.y0 && y < e_.Scan.y1 ? blur_.data() : nullptr; }
  void Done(int y) override {
    Span s[2];
    const int n = SelectedSpans(e_.Shape, y, e_.Scan.x0, e_.Scan.x1, s);
    for (int i = 0; i < n; ++i) DarkContrastRow(Row32(e_.Bmp, y), blur_.data(), s[i].a, s[i].b);
  }
  int BytesPerPixel() const override { return 3; }

 private:
  const FrameEffect& e_;
  std::vector<uint8_t> blur_;
};

IMGTOOLS_ROW_KERNEL void GreyRow(uint32_t* __restrict p, int a, int b) {
  for (int x = a; x < b; ++x) {
    const uint32_t v = p[x];
    const uint32_t y = uint32_t(Luma(v));
    p[x] = (v & 0xFF000000u) | y | (y << 8) | (y << 16);
  }
}

uint32_t Rgb(uint32_t x, int r, int g, int b) {
  return x | uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b);
}

// Every outcome is worked out and one chosen, so the row has no branches; the picture's
// brightness decides which outcomes there are.
template <bool Dark, bool Bright>
IMGTOOLS_ROW_KERNEL void SwapRow(uint32_t* __restrict p, int a, int b, int lo, int hi) {
  for (int x = a; x < b; ++x) {
    const uint32_t v = p[x], keepX = v & 0xFF000000;
    const int R = (v >> 16) & 0xFF, G = (v >> 8) & 0xFF, B = v & 0xFF;
    const int Y = Luma(R, G, B);
    uint32_t out = v;
    if constexpr (Bright) {
      const uint32_t stretched = Rgb(keepX, Clamp255(2 * (R - 128) + 128), Clamp255(16 * (G - 128) + 128),
                                     Clamp255(2 * (B - 128) + 128));
      out = G <= 176 ? stretched : out;
    }
    if constexpr (Dark) {
      const uint32_t toGrey = Rgb(keepX, (R - 128) / 2 + 128, (G - 128) / 16 + 128, (B - 128) / 2 + 128);
      out = G > 176 ? toGrey : out;
    }
    out = Y > hi ? 0u : out;
    out = Y < lo ? kWhitePixel : out;
    p[x] = out;
  }
}

}  // namespace

void ContrastUp(const EffectArgs& a, double factor) {
  const FrameEffect e = StartEffect(a);
  Mean m;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { AddLumaExcluding(Row32(e.Bmp, y), x0, x1, m); });
  const int64_t mean = m.Value();
  const int64_t k = static_cast<int64_t>(std::clamp(factor * 65536, -1e12, 1e12));
  const int64_t pivot = factor > 1.0 ? mean : (mean + 128) / 2;
  ContrastTable table;
  for (int Y = 0; Y < 256; ++Y) {
    const int yp = Clamp255(static_cast<int>(std::clamp<int64_t>(pivot + ((Y - mean) * k) / 65536, -1, 256)));
    table.entry[Y] = uint32_t(yp) << 24 | uint32_t((yp * 65536) / std::max(Y, 1));
  }
  std::vector<uint32_t> entries(e.Scan.Width());
  ForEachSelectedRun(e,
                     [&](int y, int x0, int x1) { ContrastRow(Row32(e.Bmp, y), x0, x1, table, entries.data()); });
}

void DarkContrast(const EffectArgs& a) {
  const FrameEffect e = StartEffect(a);
  if (e.Scan.Empty()) return;
  DarkContrastRows rows(e);
  HalvingBlurRows(rows, e.Bmp, std::min(e.Bmp.Width(), e.Bmp.Height()) / 8);
}

void GreyScale(const EffectArgs& a) {
  const FrameEffect e = StartEffect(a);
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { GreyRow(Row32(e.Bmp, y), x0, x1); });
}

void WhiteBlackSwap(const EffectArgs& a) {
  const FrameEffect e = StartEffect(a);
  Mean m;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { AddLuma(Row32(e.Bmp, y), x0, x1, m); });
  const int mean = m.Value();
  const int spread = std::abs(mean - 128);
  const int lo = 128 - spread, hi = 128 + spread;
  auto swap = mean < 32 ? SwapRow<true, false> : mean > 224 ? SwapRow<false, true> : SwapRow<false, false>;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { swap(Row32(e.Bmp, y), x0, x1, lo, hi); });
}

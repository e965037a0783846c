// Tone and colour: contrast, dark-area contrast, grey scale, white/black swap.
#include "imgtools/ImgtoolsResample.h"
#include "imgtools/ImgtoolsToneRows.h"

#include <cstdlib>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define IMGTOOLS_AVX2 __attribute__((target("avx2")))
#endif

namespace imgtools {

namespace {

// Pixels left out of the contrast means: all channels 252 or more, or all multiples of 16.
constexpr bool Excluded(uint32_t p) { return ((p & 0xFCFCFC) == 0xFCFCFC) | ((p & 0x0F0F0F) == 0); }

// Sums of up to 2^24 pixels stay in 32 bits, which lets the loops vectorise.
constexpr int kChunk = 1 << 24;
inline int ChunkEnd(int c, int n) { return n - c > kChunk ? c + kChunk : n; }

void PortableLumaExcluding(const uint32_t* __restrict p, int n, LumaMean& m) {
  for (int c = 0; c < n; c = ChunkEnd(c, n)) {
    const int e = ChunkEnd(c, n);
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

// Exact v / 9 (toward zero) for |v| < 2^16: 58255 / 2^19 lies just above 1/9.
constexpr uint32_t kNinth = 58255;
inline int DivideBy9(int v) {
  const int q = static_cast<int>((static_cast<uint32_t>(std::abs(v)) * kNinth) >> 19);
  return v < 0 ? -q : q;
}

// Looks up each pixel's entry first (a table lookup does not vectorise), then works out the
// colours.
void PortableContrastRow(uint32_t* __restrict p, int n, const uint32_t* __restrict entry) {
  constexpr int kRun = 256;
  uint32_t entries[kRun];
  for (int c = 0; c < n; c += kRun) {
    uint32_t* __restrict q = p + c;
    const int m = std::min(kRun, n - c);
    for (int x = 0; x < m; ++x) entries[x] = entry[Luma(q[x])];
    for (int x = 0; x < m; ++x) {
      const uint32_t v = q[x];
      const int R = (v >> 16) & 0xFF, G = (v >> 8) & 0xFF, B = v & 0xFF;
      const int Y = Luma(R, G, B);
      const int yp = static_cast<int>(entries[x] >> 24), s = static_cast<int>(entries[x] & 0xFFFFFF);
      // |d · s| stays below 2^28 and |5 dR' + 2 dB'| below 2^14: a large s needs a small Y, which
      // bounds the differences.
      const int dR = ((R - Y) * s) / 65536, dB = ((B - Y) * s) / 65536;
      const int R2 = Clamp255(yp + dR), B2 = Clamp255(yp + dB), G2 = Clamp255(yp - DivideBy9(5 * dR + 2 * dB));
      q[x] = (v & 0xFF000000) | uint32_t(R2 << 16) | uint32_t(G2 << 8) | uint32_t(B2);
    }
  }
}

#ifdef IMGTOOLS_AVX2
// Eight pixels in 32-bit lanes. The last few of a row are loaded with the lanes past its end
// reading 0 and stored without them.
IMGTOOLS_AVX2 inline __m256i FirstLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
IMGTOOLS_AVX2 inline __m256i Load8(const uint32_t* p, int left) {
  if (left >= 8) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstLanes(left));
}
IMGTOOLS_AVX2 inline void Store8(uint32_t* p, int left, __m256i v) {
  if (left >= 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  else
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(left), v);
}

// Luma of each lane: the byte products B·2 + G·9 and R·5 + X·0 as 16-bit pairs, then their sum.
IMGTOOLS_AVX2 inline __m256i Luma8(__m256i v) {
  const __m256i weights = _mm256_set1_epi32(5 << 16 | 9 << 8 | 2);
  return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), _mm256_set1_epi16(1)), 4);
}

IMGTOOLS_AVX2 void Avx2LumaExcluding(const uint32_t* p, int n, LumaMean& m) {
  const __m256i nearWhite = _mm256_set1_epi32(0xFCFCFC), low4 = _mm256_set1_epi32(0x0F0F0F);
  const __m256i zero = _mm256_setzero_si256(), all = _mm256_set1_epi32(-1);
  for (int c = 0; c < n; c = ChunkEnd(c, n)) {
    const int e = ChunkEnd(c, n);
    __m256i sum = zero, count = zero;
    for (int x = c; x < e; x += 8) {
      // Lanes past the end read black, which is left out.
      const __m256i v = Load8(p + x, e - x);
      const __m256i out = _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(v, nearWhite), nearWhite),
                                          _mm256_cmpeq_epi32(_mm256_and_si256(v, low4), zero));
      sum = _mm256_add_epi32(sum, _mm256_andnot_si256(out, Luma8(v)));
      count = _mm256_sub_epi32(count, _mm256_andnot_si256(out, all));
    }
    alignas(32) uint32_t sums[8], counts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), sum);
    _mm256_store_si256(reinterpret_cast<__m256i*>(counts), count);
    for (int i = 0; i < 8; ++i) m.sum += sums[i], m.count += counts[i];
  }
}

// Each pixel's table entry by eight scalar loads, which measured faster here than a gather.
IMGTOOLS_AVX2 inline __m256i Lookup8(const uint32_t* t, __m256i Y) {
  const __m128i lo = _mm256_castsi256_si128(Y), hi = _mm256_extracti128_si256(Y, 1);
  return _mm256_setr_epi32(int(t[uint32_t(_mm_extract_epi32(lo, 0))]), int(t[uint32_t(_mm_extract_epi32(lo, 1))]),
                           int(t[uint32_t(_mm_extract_epi32(lo, 2))]), int(t[uint32_t(_mm_extract_epi32(lo, 3))]),
                           int(t[uint32_t(_mm_extract_epi32(hi, 0))]), int(t[uint32_t(_mm_extract_epi32(hi, 1))]),
                           int(t[uint32_t(_mm_extract_epi32(hi, 2))]), int(t[uint32_t(_mm_extract_epi32(hi, 3))]));
}

// The portable row's arithmetic on eight pixels, B and R side by side as the 16-bit halves of a
// pixel's lane. With s = s1 · 2^16 + s0 (s1 ≤ 255), ⌊|d| · s / 2^16⌋ = |d| · s1 + ⌊|d| · s0 / 2^16⌋.
// Everything fits 16 bits: s ≤ 255 · 2^16 / Y and 2B, 5R < 16 (Y + 1) give |dB'| ≤ 3570,
// |dR'| ≤ 1275 and |5 dR' + 2 dB'| < 2^14. Packing with unsigned saturation is the clamp to
// 0 … 255; the fourth byte is put back from the pixel.
IMGTOOLS_AVX2 void Avx2ContrastRow(uint32_t* p, int n, const uint32_t* entry) {
  const __m256i lowBR = _mm256_set1_epi32(0x00FF00FF), xByte = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i weightsBR = _mm256_set1_epi32(5 << 16 | 2), ninth = _mm256_set1_epi16(short(kNinth));
  // From an entry (s0, s1, Y' in bytes 0-1, 2, 3): s0, s1 and Y' each in both halves of the lane.
  const __m256i s0 = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                      0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  const __m256i s1 = _mm256_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1,  //
                                      2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1);
  const __m256i yp = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                      3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  // Packing leaves B0 R0 B1 R1 B2 R2 B3 R3 G0 · G1 · G2 · G3 · in each 128-bit lane.
  const __m256i order = _mm256_setr_epi8(0, 8, 1, -1, 2, 10, 3, -1, 4, 12, 5, -1, 6, 14, 7, -1,  //
                                         0, 8, 1, -1, 2, 10, 3, -1, 4, 12, 5, -1, 6, 14, 7, -1);
  for (int x = 0; x < n; x += 8) {
    const __m256i v = Load8(p + x, n - x);
    const __m256i Y = Luma8(v);
    const __m256i e = Lookup8(entry, Y);
    const __m256i d = _mm256_sub_epi16(_mm256_and_si256(v, lowBR), _mm256_or_si256(Y, _mm256_slli_epi32(Y, 16)));
    const __m256i a = _mm256_abs_epi16(d);
    const __m256i scaled = _mm256_sign_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_shuffle_epi8(e, s1)),
                                                              _mm256_mulhi_epu16(a, _mm256_shuffle_epi8(e, s0))),
                                             d);
    // 2 dB' + 5 dR' in 32 bits, then divided by 9 toward zero as in DivideBy9.
    const __m256i g = _mm256_madd_epi16(scaled, weightsBR);
    const __m256i g9 = _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mulhi_epu16(_mm256_abs_epi32(g), ninth), 3), g);
    const __m256i y2 = _mm256_shuffle_epi8(e, yp);
    const __m256i bytes = _mm256_packus_epi16(_mm256_add_epi16(y2, scaled), _mm256_sub_epi16(y2, g9));
    Store8(p + x, n - x, _mm256_or_si256(_mm256_shuffle_epi8(bytes, order), _mm256_and_si256(v, xByte)));
  }
}
#endif

}  // namespace

bool ContrastAvx2Available() {
#ifdef IMGTOOLS_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

void AddLumaExcluding(const uint32_t* p, int n, LumaMean& m, bool avx2) {
#ifdef IMGTOOLS_AVX2
  if (avx2 && ContrastAvx2Available()) {
    Avx2LumaExcluding(p, n, m);
    return;
  }
#endif
  (void)avx2;
  PortableLumaExcluding(p, n, m);
}

ContrastRows::ContrastRows(int mean, double factor, bool avx2) : avx2_(avx2 && ContrastAvx2Available()) {
  const int64_t k = static_cast<int64_t>(std::clamp(factor * 65536, -1e12, 1e12));
  const int64_t pivot = factor > 1.0 ? mean : (mean + 128) / 2;
  for (int Y = 0; Y < 256; ++Y) {
    const int yp = Clamp255(static_cast<int>(std::clamp<int64_t>(pivot + ((Y - mean) * k) / 65536, -1, 256)));
    entry_[Y] = uint32_t(yp) << 24 | uint32_t((yp * 65536) / std::max(Y, 1));
  }
}

void ContrastRows::operator()(uint32_t* p, int n) const {
#ifdef IMGTOOLS_AVX2
  if (avx2_) {
    Avx2ContrastRow(p, n, entry_);
    return;
  }
#endif
  PortableContrastRow(p, n, entry_);
}

}  // namespace imgtools

using namespace imgtools;

namespace {

IMGTOOLS_ROW_KERNEL void AddLuma(const uint32_t* __restrict p, int a, int b, LumaMean& m) {
  for (int c = a; c < b; c += kChunk) {
    const int e = std::min(b, c + kChunk);
    uint32_t sum = 0;
    for (int x = c; x < e; ++x) sum += uint32_t(Luma(p[x]));
    m.sum += sum;
    m.count += e - c;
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
  LumaMean m;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { AddLumaExcluding(Row32(e.Bmp, y) + x0, x1 - x0, m); });
  const ContrastRows change(m.Value(), factor);
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { change(Row32(e.Bmp, y) + x0, x1 - x0); });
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
  LumaMean m;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { AddLuma(Row32(e.Bmp, y), x0, x1, m); });
  const int mean = m.Value();
  const int spread = std::abs(mean - 128);
  const int lo = 128 - spread, hi = 128 + spread;
  auto swap = mean < 32 ? SwapRow<true, false> : mean > 224 ? SwapRow<false, true> : SwapRow<false, false>;
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { swap(Row32(e.Bmp, y), x0, x1, lo, hi); });
}

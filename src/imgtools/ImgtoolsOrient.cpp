// A photo's EXIF orientation undone: the stored pixels turned and mirrored upright in one pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imgtools/ImgtoolsRows.h"

using namespace imgtools;

namespace {

// Orientations 5 to 8: the upright picture to is H x W of the stored W x H from. Its row y is
// stored column W - 1 - y (7, 8) or y (5, 6), read bottom up (6, 7) or top down (5, 8):
//   5 to(x, y) = from(y, x)            6 to(x, y) = from(y, H - 1 - x)
//   7 to(x, y) = from(W - 1 - y, H - 1 - x)   8 to(x, y) = from(W - 1 - y, x)
struct Transpose {
  const TBitmap& from;
  TBitmap& to;
  bool fromRight, bottomUp;

  const uint32_t* Row(int x) const { return Row32(from, bottomUp ? from.Height() - 1 - x : x); }
  int Column(int y) const { return fromRight ? from.Width() - 1 - y : y; }
  void Pixels(int x0, int x1, int y0, int y1) const {
    for (int y = y0; y < y1; ++y) {
      uint32_t* __restrict out = Row32(to, y);
      const int sx = Column(y);
      for (int x = x0; x < x1; ++x) out[x] = Row(x)[sx];
    }
  }
};

// Columns [x0, x1) of every row of to: kBand stored rows read side by side, so that each row
// written gets a whole cache line at a time.
constexpr int kBand = 16;

#if defined(__SSE2__)
template <bool kStream>
inline void Put(uint32_t* p, __m128i v) {
  if constexpr (kStream)
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Blocks of 4 x 4 pixels turned in registers; with stream, the rows are written past the cache
// (the rows of a large picture would only push each other out of it; 16-byte aligned rows only).
template <bool kStream, bool kFromRight>
void TransposeBand(const Transpose& t, int x0, int x1) {
  const int W = t.from.Width();
  // The band's stored rows, fetched once: the stores below may alias the bitmap's fields.
  const uint32_t* band[kBand];
  for (int x = x0; x < x1; ++x) band[x - x0] = t.Row(x);
  const int blocks = (x1 - x0) / 4 * 4;
  int y = 0;
  for (; y + 4 <= W; y += 4) {
    uint32_t* const o0 = Row32(t.to, y) + x0;
    uint32_t* const o1 = Row32(t.to, y + 1) + x0;
    uint32_t* const o2 = Row32(t.to, y + 2) + x0;
    uint32_t* const o3 = Row32(t.to, y + 3) + x0;
    const int c = kFromRight ? W - 1 - (y + 3) : y;  // the leftmost of the four stored columns
    for (int i = 0; i < blocks; i += 4) {
      __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band[i] + c));
      __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band[i + 1] + c));
      __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band[i + 2] + c));
      __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(band[i + 3] + c));
      if constexpr (kFromRight) {
        r0 = _mm_shuffle_epi32(r0, _MM_SHUFFLE(0, 1, 2, 3));
        r1 = _mm_shuffle_epi32(r1, _MM_SHUFFLE(0, 1, 2, 3));
        r2 = _mm_shuffle_epi32(r2, _MM_SHUFFLE(0, 1, 2, 3));
        r3 = _mm_shuffle_epi32(r3, _MM_SHUFFLE(0, 1, 2, 3));
      }
      // rk[j] is to(x0 + i + k, y + j): the block transposed.
      const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
      const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
      Put<kStream>(o0 + i, _mm_unpacklo_epi64(t0, t1));
      Put<kStream>(o1 + i, _mm_unpackhi_epi64(t0, t1));
      Put<kStream>(o2 + i, _mm_unpacklo_epi64(t2, t3));
      Put<kStream>(o3 + i, _mm_unpackhi_epi64(t2, t3));
    }
    t.Pixels(x0 + blocks, x1, y, y + 4);
  }
  t.Pixels(x0, x1, y, W);
}

template <bool kStream>
void TransposeBand(const Transpose& t, int x0, int x1) {
  if (t.fromRight)
    TransposeBand<kStream, true>(t, x0, x1);
  else
    TransposeBand<kStream, false>(t, x0, x1);
}
#endif

void TransposeInto(TBitmap& to, const TBitmap& from, int orientation) {
  const Transpose t{from, to, orientation == 7 || orientation == 8, orientation == 6 || orientation == 7};
  const int H = from.Height();
#if defined(__SSE2__)
  // Streamed when every row starts 16-byte aligned, for a picture larger than the caches.
  const bool stream = to.Stride() % 16 == 0 && reinterpret_cast<uintptr_t>(to.ScanLine(0)) % 16 == 0 &&
                      std::size_t(to.Stride()) * std::size_t(to.Height()) >= (std::size_t(8) << 20);
  for (int x0 = 0; x0 < H; x0 += kBand) {
    if (stream)
      TransposeBand<true>(t, x0, std::min(x0 + kBand, H));
    else
      TransposeBand<false>(t, x0, std::min(x0 + kBand, H));
  }
  if (stream) _mm_sfence();
#else
  for (int x0 = 0; x0 < H; x0 += kBand) t.Pixels(x0, std::min(x0 + kBand, H), 0, from.Width());
#endif
}

}  // namespace

void OrientUpright(TBitmap& bmp, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  bmp.SetPixelFormat(pf32bit);
  const int W = bmp.Width(), H = bmp.Height();
  if (W == 0 || H == 0) return;
  switch (orientation) {
    case 2:  // mirrored left to right
      for (int y = 0; y < H; ++y) std::reverse(Row32(bmp, y), Row32(bmp, y) + W);
      return;
    case 3:  // turned half round: rows exchanged top with bottom, each reversed
      for (int y = 0, z = H - 1; y <= z; ++y, --z) {
        uint32_t *a = Row32(bmp, y), *b = Row32(bmp, z);
        if (y == z) {
          std::reverse(a, a + W);
        } else {
          for (int x = 0; x < W; ++x) std::swap(a[x], b[W - 1 - x]);
        }
      }
      return;
    case 4:  // mirrored top to bottom
      for (int y = 0, z = H - 1; y < z; ++y, --z) std::swap_ranges(Row32(bmp, y), Row32(bmp, y) + W, Row32(bmp, z));
      return;
    default: {  // 5 to 8: the sides exchanged, into a new buffer written whole
      TBitmap upright;
      upright.Allocate(H, W, pf32bit);
      TransposeInto(upright, bmp, orientation);
      bmp.Swap(upright);
      return;
    }
  }
}

TSize UprightSize(int width, int height, int orientation) {
  if (orientation >= 5 && orientation <= 8) std::swap(width, height);
  return {width, height};
}

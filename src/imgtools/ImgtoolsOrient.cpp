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
// Blocks of 4 x 4 pixels turned in registers; with stream, the rows are written past the cache
// (the rows of a large picture would only push each other out of it; 16-byte aligned rows only).
template <bool kStream>
void TransposeBand(const Transpose& t, int x0, int x1) {
  const int W = t.from.Width();
  int y = 0;
  for (; y + 4 <= W; y += 4) {
    uint32_t* out[4] = {Row32(t.to, y), Row32(t.to, y + 1), Row32(t.to, y + 2), Row32(t.to, y + 3)};
    const int c = t.fromRight ? W - 1 - (y + 3) : y;  // the leftmost of the four stored columns
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      __m128i r[4];
      for (int i = 0; i < 4; ++i) {
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.Row(x + i) + c));
        if (t.fromRight) r[i] = _mm_shuffle_epi32(r[i], _MM_SHUFFLE(0, 1, 2, 3));
      }
      // r[i][j] is to(x + i, y + j): the block transposed.
      const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpacklo_epi32(r[2], r[3]);
      const __m128i t2 = _mm_unpackhi_epi32(r[0], r[1]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
      const __m128i rows[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                               _mm_unpackhi_epi64(t2, t3)};
      for (int j = 0; j < 4; ++j) {
        if constexpr (kStream)
          _mm_stream_si128(reinterpret_cast<__m128i*>(out[j] + x), rows[j]);
        else
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out[j] + x), rows[j]);
      }
    }
    t.Pixels(x, x1, y, y + 4);
  }
  t.Pixels(x0, x1, y, W);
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
      // The fresh buffer's pages are mapped in address order first: the bands write every row at
      // once, and faulting the pages in that scattered order costs more than the turn itself.
      uint8_t* const bits = upright.ScanLine(0);
      const std::size_t bytes = std::size_t(upright.Stride()) * std::size_t(W);
      for (std::size_t i = 0; i < bytes; i += 4096) bits[i] = 0;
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

// Row machinery shared by the pixel algorithms: effect range, the rows' selected spans, the
// 3-row window and clamps.
#pragma once

// Row kernels are also compiled for AVX2 and picked when the processor has it; both give the
// same integers.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define IMGTOOLS_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define IMGTOOLS_ROW_KERNEL
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imgtools/Imgtools.h"

namespace imgtools {

constexpr int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
constexpr int ClampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

constexpr uint32_t kWhitePixel = 0x00FFFFFF;

inline uint32_t* Row32(TBitmap& b, int y) { return reinterpret_cast<uint32_t*>(b.ScanLine(y)); }
inline const uint32_t* Row32(const TBitmap& b, int y) {
  return reinterpret_cast<const uint32_t*>(b.ScanLine(y));
}

// Columns [x0, x1) of rows [y0, y1), clipped to a bitmap; inside out when nothing is left.
struct Range {
  int x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  int Width() const { return std::max(x1 - x0, 0); }
  int Height() const { return std::max(y1 - y0, 0); }
};

// r clipped to the bitmap less a margin of m pixels along every edge.
inline Range ClipTo(const TBitmap& b, const TRect& r, int m = 0) {
  return {std::max<int>(r.Left, m), std::max<int>(r.Top, m), std::min<int>(r.Right, b.Width() - m),
          std::min<int>(r.Bottom, b.Height() - m)};
}

// Scan rectangle of an effect: the frame clipped to the picture, or the whole picture.
inline Range EffectRange(const TBitmap& b, const TRect& f, bool inverted) {
  return inverted ? Range{0, 0, b.Width(), b.Height()} : ClipTo(b, f);
}

// What every frame effect starts from: the bitmap made 32-bit, the frame shape test armed from
// the unclipped frame, and the effect range.
struct FrameEffect {
  TBitmap& Bmp;
  FrameShapeTest Shape;
  Range Scan;
};
FrameEffect StartEffect(const EffectArgs& a);

// Half-open run of columns.
struct Span {
  int a, b;
};

// Columns of [x0, x1) on row y where FrameShape is not 0, as at most two runs; returns the count.
int SelectedSpans(const FrameShapeTest& t, int y, int x0, int x1, Span out[2]);

// Columns of row y inside [L, R) with dx² + dy² < limit (limit = t.Inner or t.Outer), clipped
// to [x0, x1); an empty run (b <= a) when there are none. Rectangles give [L, R) clipped.
Span EllipseRun(const FrameShapeTest& t, int y, int64_t limit, int x0, int x1);

// Calls f(y, a, b) for every selected run of the effect range.
template <class F>
void ForEachSelectedRun(const FrameEffect& e, F&& f) {
  Span s[2];
  for (int y = e.Scan.y0; y < e.Scan.y1; ++y) {
    const int n = SelectedSpans(e.Shape, y, e.Scan.x0, e.Scan.x1, s);
    for (int i = 0; i < n; ++i) f(y, s[i].a, s[i].b);
  }
}

// The columns x0 - 1 … x1 of a row as they were before an effect wrote anything, each column
// clamped to the picture: At(x) points at the B, G, R, X bytes of column x.
class PaddedRow {
 public:
  PaddedRow(int x0, int x1, int W) : x0_(x0), x1_(x1), W_(W), px_(std::size_t(x1 - x0 + 2)) {}
  void Load(const uint8_t* row) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(row);
    px_.front() = p[std::max(x0_ - 1, 0)];
    std::memcpy(px_.data() + 1, p + x0_, std::size_t(x1_ - x0_) * 4);
    px_.back() = p[std::min(x1_, W_ - 1)];
  }
  const uint8_t* At(int x) const { return reinterpret_cast<const uint8_t*>(px_.data() + (x - x0_ + 1)); }

 private:
  int x0_, x1_, W_;
  std::vector<uint32_t> px_;
};

// Copies of the rows above, at and below a row, each made by Row::Load before anything wrote
// that row, for the 3 × 3 neighbourhood filters; below the last row of the picture it repeats.
template <class Row>
class RowWindow {
 public:
  template <class... Args>
  explicit RowWindow(const TBitmap& b, const Args&... rowArgs)
      : b_(b), rows_{Row(rowArgs...), Row(rowArgs...), Row(rowArgs...)} {}
  const Row& Up() const { return rows_[0]; }
  const Row& Own() const { return rows_[1]; }
  const Row& Down() const { return rows_[2]; }

  // Calls f(y) for y = y0 … y1 - 1 in order, the window over row y; above row y0 lies row up.
  template <class F>
  void Slide(int up, int y0, int y1, F&& f) {
    const int last = b_.Height() - 1;
    rows_[0].Load(b_.ScanLine(up));
    rows_[1].Load(b_.ScanLine(y0));
    rows_[2].Load(b_.ScanLine(std::min(y0 + 1, last)));
    for (int y = y0; y < y1; ++y) {
      f(y);
      if (y + 1 == y1) break;
      std::swap(rows_[0], rows_[1]);
      std::swap(rows_[1], rows_[2]);
      rows_[2].Load(b_.ScanLine(std::min(y + 2, last)));
    }
  }

 private:
  const TBitmap& b_;
  Row rows_[3];
};

}  // namespace imgtools

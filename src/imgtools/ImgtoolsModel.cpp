// The pixel model: the frame shape test and its row spans, the start of a frame effect, the copy
// of a frame's part, the outside-ellipse fill.
#include "imgtools/ImgtoolsRows.h"

#include <cmath>

using namespace imgtools;

// Rx and Ry are half the frame's sides, at least 1; Inner and Outer are squared radii in x units.
// For a frame of 0, 0, 10, 6: Rx 5, Ry 3, Cx 5, Cy 3, Inner 16, Outer 25.
FrameShapeTest FrameShapeSetup(const TRect& r, bool ellipse, bool inverted) {
  FrameShapeTest t{};
  t.L = r.Left;
  t.T = r.Top;
  t.R = r.Right;
  t.B = r.Bottom;
  t.Rx = std::max<int64_t>(1, std::abs(t.R - t.L) / 2);
  t.Ry = std::max<int64_t>(1, std::abs(t.B - t.T) / 2);
  t.Cx = (t.L + t.R) / 2;
  t.Cy = (t.T + t.B) / 2;
  t.Inner = (t.Rx - 1) * (t.Rx - 1);
  t.Outer = t.Rx * t.Rx;
  t.Ellipse = ellipse;
  t.Inverted = inverted;
  return t;
}

namespace imgtools {

// The bitmap is made 32-bit before the range is taken, so the range and the rows agree.
FrameEffect StartEffect(const EffectArgs& a) {
  a.Bmp.SetPixelFormat(pf32bit);
  return {a.Bmp, FrameShapeSetup(a.Frame, a.Ellipse, a.Inverted), EffectRange(a.Bmp, a.Frame, a.Inverted)};
}

namespace {
// Largest m with m² < k, for k > 0.
int64_t RootBelow(int64_t k) {
  // The double estimate is corrected both ways for rounding. For k = 25: sqrt(24) gives 4, 4² ≤ 24
  // and 5² > 24, so 4.
  int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(k - 1)));
  while (m > 0 && m * m > k - 1) --m;
  while ((m + 1) * (m + 1) <= k - 1) ++m;
  return m;
}
}  // namespace

// y is scaled by Rx / Ry so the ellipse becomes a circle. With the frame above, y = 3 gives k = 25
// and m = 4, so run [1, 10); y = 0 gives dy = -5 and k = 0, which is empty.
Span EllipseRun(const FrameShapeTest& t, int y, int64_t limit, int x0, int x1) {
  int64_t a = std::max<int64_t>(t.L, x0), b = std::min<int64_t>(t.R, x1);
  if (t.Ellipse) {
    const int64_t dy = ((y - t.Cy) * t.Rx) / t.Ry;
    const int64_t k = limit - dy * dy;
    if (k <= 0) return {x0, x0};
    const int64_t m = RootBelow(k);
    a = std::max(a, t.Cx - m);
    b = std::min(b, t.Cx + m + 1);
  }
  if (a >= b) return {x0, x0};
  return {static_cast<int>(a), static_cast<int>(b)};
}

int SelectedSpans(const FrameShapeTest& t, int y, int x0, int x1, Span out[2]) {
  if (x0 >= x1) return 0;
  // Rows outside the frame are selected whole only when inverted.
  if (y < t.T || y >= t.B) {
    if (!t.Inverted) return 0;
    out[0] = {x0, x1};
    return 1;
  }
  if (!t.Inverted) {
    const Span s = EllipseRun(t, y, t.Outer, x0, x1);
    if (s.a >= s.b) return 0;
    out[0] = s;
    return 1;
  }
  // Inverted: everything but the inside proper (the edge ring stays selected).
  const Span in = EllipseRun(t, y, t.Inner, x0, x1);
  if (in.a >= in.b) {
    out[0] = {x0, x1};
    return 1;
  }
  // The row minus the inner run leaves up to two spans.
  int n = 0;
  if (x0 < in.a) out[n++] = {x0, in.a};
  if (in.b < x1) out[n++] = {in.b, x1};
  return n;
}

}  // namespace imgtools

namespace {
void FillRun(uint32_t* __restrict p, int a, int b, uint32_t c) {
  for (int x = a; x < b; ++x) p[x] = c;
}
// Clearing each channel's low bit keeps the sum of two channels from carrying into the next byte;
// the fourth byte comes out 0. For example, 255 and 1 give (254 + 0) >> 1 = 127.
void BlendRun(uint32_t* __restrict p, int a, int b, uint32_t c) {
  const uint32_t half = c & 0xFEFEFE;
  for (int x = a; x < b; ++x) p[x] = ((p[x] & 0xFEFEFE) + half) >> 1;
}
}  // namespace

// dst takes the size of r clipped to src, so the row copies stay inside both bitmaps.
void CopyFramed(TBitmap& dst, const TBitmap& src, const TRect& r) {
  const Range c = ClipTo(src, r);
  const int w = c.Width(), h = c.Height();
  dst.Allocate(w, h, pf32bit);
  if (w == 0) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(dst.ScanLine(y), src.ScanLine(c.y0 + y) + std::size_t(c.x0) * 4, std::size_t(w) * 4);
}

// The ellipse fills the picture: outside the Outer run the colour is filled, the ring between
// Inner and Outer is averaged with it, and the inside is kept.
void FillOutsideEllipse(TBitmap& bmp, uint32_t pixelValue) {
  bmp.SetPixelFormat(pf32bit);
  const int W = bmp.Width(), H = bmp.Height();
  const FrameShapeTest t = FrameShapeSetup({0, 0, W, H}, true, false);
  for (int y = 0; y < H; ++y) {
    uint32_t* row = Row32(bmp, y);
    const Span out = EllipseRun(t, y, t.Outer, 0, W);
    if (out.a >= out.b) {
      FillRun(row, 0, W, pixelValue);
      continue;
    }
    const Span in = EllipseRun(t, y, t.Inner, 0, W);
    FillRun(row, 0, out.a, pixelValue);
    if (in.a >= in.b) {
      BlendRun(row, out.a, out.b, pixelValue);
    } else {
      BlendRun(row, out.a, in.a, pixelValue);
      BlendRun(row, in.b, out.b, pixelValue);
    }
    FillRun(row, out.b, W, pixelValue);
  }
}

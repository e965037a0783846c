// The resampler's parts for the other pixel algorithms: a source that may be part of a bitmap,
// and rows handed over one at a time instead of drawn into a bitmap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "imgtools/ImgtoolsRows.h"

namespace imgtools {

// A source of the resampler: w × h 32-bit pixels, row y at base + y · stride.
struct PixelView {
  const uint8_t* base;
  std::ptrdiff_t stride;
  int w, h;
  const uint8_t* Row(int y) const { return base + y * stride; }
};
inline PixelView ViewOf(const TBitmap& b) { return {b.ScanLine(0), b.Stride(), b.Width(), b.Height()}; }
// The part r of a 32-bit bitmap (not empty, inside it).
inline PixelView ViewOf(const TBitmap& b, const Range& r) {
  return {b.ScanLine(r.y0) + std::ptrdiff_t(r.x0) * 4, b.Stride(), r.Width(), r.Height()};
}

// Where rows drawn one at a time go: Row(y) is the place for the pixels of row y (nullptr: the
// row is not wanted), Done(y) follows once they are there. Rows come in order. Pixels are
// B, G, R, X, or B, G, R only (3 bytes each) for a sink that has no use for the fourth byte.
class RowSink {
 public:
  virtual uint8_t* Row(int y) = 0;
  virtual void Done(int y) = 0;
  virtual int BytesPerPixel() const { return 4; }

 protected:
  ~RowSink() = default;
};

// ResampleInto from a source of at least 2 × 2 pixels, which may be part of a bitmap.
void ResampleView(TBitmap& dst, int L, int T, int R, int B, const PixelView& src);
// The rows ResampleInto would draw into all of a W × H bitmap, handed to the sink instead; src
// grows as there. A picture-sized enlargement then needs no picture-sized buffer.
void ResampleRows(RowSink& sink, int W, int H, TBitmap& src);
// HalvingBlur handing its rows to the sink.
void HalvingBlurRows(RowSink& sink, TBitmap& src, int limit);

}  // namespace imgtools

// The paste into the frame (weights in the fourth byte, four-corner key), the erase of the frame
// and the pastes beside the picture.
#include "imgtools/ImgtoolsPaste.h"

#include <vector>

#include "imgtools/ImgtoolsResample.h"

using namespace imgtools;

namespace {

constexpr uint32_t kNoKey = 0xFFFFFFFF;  // no masked colour equals it
constexpr uint32_t kColour = 0x00FFFFFF;

IMGTOOLS_ROW_KERNEL void WeighRow(uint32_t* __restrict p, int n, uint32_t key) {
  for (int i = 0; i < n; ++i) {
    const uint32_t c = p[i] & kColour;
    p[i] = c | ((c & kPasteKeyBits) == key ? 0u : 64u << 24);
  }
}

// Two channels at a time: each product stays below 2^14, so R and B do not reach each other.
IMGTOOLS_ROW_KERNEL void WeightedRun(uint32_t* __restrict t, const uint32_t* __restrict p, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = p[i], d = t[i], a = s >> 24, b = 64 - a;
    const uint32_t rb = (((d & 0xFF00FF) * b + (s & 0xFF00FF) * a) >> 6) & 0xFF00FF;
    const uint32_t g = (((d & 0xFF00) * b + (s & 0xFF00) * a) >> 6) & 0xFF00;
    const uint32_t mixed = a >= 60 ? (s & kColour) : (rb | g);
    t[i] = a < 4 ? d : mixed;
  }
}

// Row y of bmp from the pixels src[0 … n) that stand at columns left … left + n − 1, where the
// shape test selects and bmp has columns.
void BlendWeightedRow(TBitmap& bmp, const FrameShapeTest& shape, int left, int y, const uint32_t* src, int n) {
  const int x0 = std::max(left, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t(left) + n, bmp.Width()));
  Span runs[2];
  const int count = SelectedSpans(shape, y, x0, x1, runs);
  uint32_t* row = Row32(bmp, y);
  for (int i = 0; i < count; ++i) WeightedRun(row + runs[i].a, src + (runs[i].a - left), runs[i].b - runs[i].a);
}

// Rows of the resampled picture, each blended into the frame as soon as it is drawn.
class FrameRows final : public RowSink {
 public:
  FrameRows(TBitmap& bmp, const FrameShapeTest& shape, const TRect& frame)
      : bmp_(bmp), shape_(shape), frame_(frame), row_(std::size_t(std::max(frame.Width(), 2))) {}
  uint8_t* Row(int y) override {
    const int64_t ty = int64_t(frame_.Top) + y;
    return ty >= 0 && ty < bmp_.Height() ? reinterpret_cast<uint8_t*>(row_.data()) : nullptr;
  }
  void Done(int y) override { BlendWeightedRow(bmp_, shape_, frame_.Left, frame_.Top + y, row_.data(), frame_.Width()); }

 private:
  TBitmap& bmp_;
  const FrameShapeTest& shape_;
  TRect frame_;
  std::vector<uint32_t> row_;
};

}  // namespace

std::optional<uint32_t> FourCornerKey(const TBitmap& pic) {
  if (pic.Empty()) return std::nullopt;
  const int r = pic.Width() - 1, b = pic.Height() - 1;
  auto masked = [&](int x, int y) {
    const uint8_t* p = pic.ScanLine(y) + std::ptrdiff_t(x) * pic.BytesPerPixel();
    return ((uint32_t(p[kR]) << 16) | (uint32_t(p[kG]) << 8) | p[kB]) & kPasteKeyBits;
  };
  const uint32_t key = masked(0, 0);
  if (masked(r, 0) != key || masked(0, b) != key || masked(r, b) != key) return std::nullopt;
  return key;
}

void SetPasteWeights(TBitmap& pic, std::optional<uint32_t> key) {
  pic.SetPixelFormat(pf32bit);
  for (int y = 0; y < pic.Height(); ++y) WeighRow(Row32(pic, y), pic.Width(), key.value_or(kNoKey));
}

void BlendWeighted(TBitmap& bmp, const FrameShapeTest& shape, int left, int top, const TBitmap& pic) {
  bmp.SetPixelFormat(pf32bit);
  const int y0 = std::max(0, -top), y1 = static_cast<int>(std::min<int64_t>(pic.Height(), int64_t(bmp.Height()) - top));
  for (int y = y0; y < y1; ++y) BlendWeightedRow(bmp, shape, left, top + y, Row32(pic, y), pic.Width());
}

void PasteIntoFrame(TBitmap& bmp, const TRect& frame, bool ellipse, bool inverted, bool cornerKey, TBitmap& pic) {
  bmp.SetPixelFormat(pf32bit);
  pic.SetPixelFormat(pf32bit);
  const int w = frame.Width(), h = frame.Height();
  if (w <= 0 || h <= 0 || pic.Empty()) return;
  SetPasteWeights(pic, cornerKey ? FourCornerKey(pic) : std::nullopt);
  const FrameShapeTest shape = FrameShapeSetup(frame, ellipse, inverted);
  if (pic.Width() == w && pic.Height() == h) {
    BlendWeighted(bmp, shape, frame.Left, frame.Top, pic);
    return;
  }
  // The resampler grows a side under 2 pixels; the rows stop at the frame all the same.
  FrameRows rows(bmp, shape, frame);
  ResampleRows(rows, w, h, pic);
}

void EraseFrame(TBitmap& bmp, const TRect& frame) {
  bmp.SetPixelFormat(pf32bit);
  const Range r = ClipTo(bmp, frame);
  for (int y = r.y0; y < r.y1; ++y) std::fill(Row32(bmp, y) + r.x0, Row32(bmp, y) + r.x1, kWhitePixel);
}

void PasteRight(TBitmap& bmp, TBitmap& pic) {
  bmp.SetPixelFormat(pf32bit);
  pic.SetPixelFormat(pf32bit);
  if (pic.Empty()) return;
  const int W0 = bmp.Width(), w = pic.Width(), h = pic.Height();
  bmp.SetSize(W0 + w, std::max(bmp.Height(), h));
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = Row32(pic, y);
    uint32_t* d = Row32(bmp, y) + W0;
    for (int x = 0; x < w; ++x) d[x] = s[x] & kColour;
  }
}

void PasteRightEqualHeight(TBitmap& bmp, TBitmap& pic) {
  bmp.SetPixelFormat(pf32bit);
  if (pic.Empty()) return;
  const int W0 = bmp.Width(), H0 = bmp.Height();
  const int64_t added = int64_t(pic.Width()) * H0 / pic.Height();
  if (added <= 0) return;
  // A width past the largest picture makes SetSize refuse it.
  bmp.SetWidth(static_cast<int>(std::min<int64_t>(W0 + added, TBitmap::kMaxPixels + 1)));
  ResampleInto(bmp, W0, 0, bmp.Width(), H0, pic);
}

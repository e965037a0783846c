// Whiteboard cleaning: white board, dark strokes, marker colours kept; worked at most 1600 wide.
#include "imgtools/ImgtoolsResample.h"
#include "imgtools/ImgtoolsScratch.h"

#include <vector>

using namespace imgtools;

namespace {

// Row-wise running sums of one byte of every pixel: Sum(y, a, b) = Σ byte(x, y), a <= x <= b.
// They may wrap in 32 bits; the difference of two is still exact for short runs.
class RowSums {
 public:
  RowSums(const TBitmap& b, int channel) : w_(b.Width()), s_(std::size_t(b.Width() + 1) * b.Height()) {
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t* p = b.ScanLine(y) + channel;
      uint32_t* __restrict s = s_.data() + std::size_t(y) * (w_ + 1);
      s[0] = 0;
      for (int x = 0; x < w_; ++x) s[x + 1] = s[x] + p[4 * x];
    }
  }
  int Sum(int y, int a, int b) const {
    const uint32_t* s = s_.data() + std::size_t(y) * (w_ + 1);
    return static_cast<int>(s[b + 1] - s[a]);
  }

 private:
  int w_;
  std::vector<uint32_t> s_;
};

// Calls f(y, x, up, own, down) for every pixel of r (at least 1 pixel inside the picture), with
// pointers to the pixels above, at and below it as they were before the stage wrote any.
template <class F>
void ForEachInWindow(const TBitmap& bmp, const Range& r, F&& f) {
  RowWindow<PaddedRow> win(bmp, r.x0, r.x1, bmp.Width());
  win.Slide(r.y0 - 1, r.y0, r.y1, [&](int y) {
    for (int x = r.x0; x < r.x1; ++x) f(y, x, win.Up().At(x), win.Own().At(x), win.Down().At(x));
  });
}

int Max3(int a, int b, int c) { return std::max(a, std::max(b, c)); }

}  // namespace

void MarkerRestore(TBitmap& bmp, int L, int T, int R, int B) {
  bmp.SetPixelFormat(pf32bit);
  const int W = bmp.Width(), H = bmp.Height();
  for (int y = 0; y < H; ++y) {
    uint8_t* __restrict p = bmp.ScanLine(y);
    for (int x = 0; x < W; ++x)
      p[4 * x + kX] = static_cast<uint8_t>(Luma(p + 4 * x));
  }
  const Range r = ClipTo(bmp, {L, T, R, B}, 4);
  if (r.Empty()) return;
  // K9 is -1 over 57 places (half widths 1, 2, 3, 4, 4, 4, 3, 2, 1 by row) plus 5 6 5 / 6 13 6 /
  // 5 6 5 on the centre: Σ K9 · X = 5 · corners + 6 · edges + 13 · centre - Σ over the 57.
  static constexpr int kHalf[9] = {1, 2, 3, 4, 4, 4, 3, 2, 1};
  const RowSums sums(bmp, kX);
  for (int y = r.y0; y < r.y1; ++y) {
    const uint8_t* up = bmp.ScanLine(y - 1);
    const uint8_t* down = bmp.ScanLine(y + 1);
    uint8_t* p = bmp.ScanLine(y);
    for (int x = r.x0; x < r.x1; ++x) {
      int wide = 0;
      for (int j = 0; j < 9; ++j) wide += sums.Sum(y - 4 + j, x - kHalf[j], x + kHalf[j]);
      const int i = 4 * x + kX;
      const int centre = 5 * (up[i - 4] + up[i + 4] + down[i - 4] + down[i + 4]) +
                         6 * (up[i] + down[i] + p[i - 4] + p[i + 4]) + 13 * p[i];
      const int a = (centre - wide) / 57;
      const int bf = Clamp255(2 * a + 255), cf = Clamp255(8 * a + 255);
      uint8_t* q = p + 4 * x;
      int Rn = q[kR], Gn = q[kG], Bn = q[kB];
      const int Y = q[kX];
      if (Y < 32) {
        Rn = Gn = Bn = Y;
      } else {
        const int M = Max3(Rn, Gn, Bn);
        Rn = 255 * Rn / M;
        Gn = 255 * Gn / M;
        Bn = 255 * Bn / M;
      }
      if (Rn > std::max(Gn, Bn) + 16) {
        Rn = Rn * bf / 255, Gn = Gn * cf / 255, Bn = Bn * cf / 255;
      } else if (Bn > std::max(Gn, Rn) + 16) {
        Rn = Rn * cf / 255, Gn = Gn * cf / 255, Bn = Bn * bf / 255;
      } else if (Gn > std::max(Bn, Rn) + 16) {
        Rn = Rn * cf / 255, Gn = Gn * bf / 255, Bn = Bn * cf / 255;
      } else {
        Rn = Gn = Bn = cf;
      }
      q[kR] = static_cast<uint8_t>(Rn);
      q[kG] = static_cast<uint8_t>(Gn);
      q[kB] = static_cast<uint8_t>(Bn);
    }
  }
}

void BoostStrokes(TBitmap& bmp, int L, int T, int R, int B) {
  bmp.SetPixelFormat(pf32bit);
  const Range r = ClipTo(bmp, {L, T, R, B}, 5);
  if (r.Empty()) return;
  // K10 is -1 over 76 places (rows dy -4 … 5 spanning dx -1…2, -2…3, -3…4, four times -4…5,
  // -3…4, -2…3, -1…2) and 18 on the 2 × 2 centre block: Σ = 19 · block - Σ over the 76.
  static constexpr int kFrom[10] = {-1, -2, -3, -4, -4, -4, -4, -3, -2, -1};
  const RowSums planes[3] = {RowSums(bmp, kB), RowSums(bmp, kG), RowSums(bmp, kR)};
  const int channel[3] = {kB, kG, kR};
  for (int y = r.y0; y < r.y1; ++y) {
    uint8_t* p = bmp.ScanLine(y);
    for (int x = r.x0; x < r.x1; ++x)
      for (int c = 0; c < 3; ++c) {
        const RowSums& s = planes[c];
        int wide = 0;
        for (int j = 0; j < 10; ++j) wide += s.Sum(y - 4 + j, x + kFrom[j], x + 1 - kFrom[j]);
        const int block = s.Sum(y, x, x + 1) + s.Sum(y + 1, x, x + 1);
        p[4 * x + channel[c]] = static_cast<uint8_t>(ClampTo((19 * block - wide) / 14 + 255, 0, 235));
      }
  }
}

void ColourStrokes(TBitmap& bmp, int L, int T, int R, int B) {
  bmp.SetPixelFormat(pf32bit);
  const Range r = ClipTo(bmp, {L, T, R, B}, 1);
  if (r.Empty()) return;
  ForEachInWindow(bmp, r, [&](int y, int x, const uint8_t* up, const uint8_t* own, const uint8_t* down) {
    int s[4];
    for (int c : {kB, kG, kR}) {
      const int ring =
          up[c - 4] + up[c] + up[c + 4] + own[c - 4] + own[c + 4] + down[c - 4] + down[c] + down[c + 4];
      s[c] = (ring + 30 * own[c]) / 38;
    }
    const int sR = s[kR], sG = s[kG], sB = s[kB];
    const int Ys = Luma(sR, sG, sB);
    const int Y0 = Luma(own);
    const int grey = (Ys * 12) >> 4;
    int Rn, Gn, Bn;
    if (std::max(sG, sR) + 8 < sB) {
      Bn = std::min(255, sB + 5 * (sB - std::max(sG, sR)));
      Rn = Gn = grey;
    } else if (std::max(sB, sR) + 8 < sG) {
      Gn = std::min(255, sG + (sG - std::max(sB, sR)));
      Rn = Bn = grey;
    } else if (std::max(sG, sB) + 12 < sR) {
      Rn = std::min(255, sR + 2 * (sR - std::max(sG, sB)));
      Gn = Bn = grey;
    } else {
      Rn = Gn = Bn = Y0 < Ys ? grey : 255;
    }
    uint8_t* out = bmp.ScanLine(y) + 4 * x;
    out[kR] = static_cast<uint8_t>(Rn);
    out[kG] = static_cast<uint8_t>(Gn);
    out[kB] = static_cast<uint8_t>(Bn);
  });
}

void FillGaps(TBitmap& bmp, int L, int T, int R, int B) {
  bmp.SetPixelFormat(pf32bit);
  const Range r = ClipTo(bmp, {L, T, R, B}, 1);
  if (r.Empty()) return;
  ForEachInWindow(bmp, r, [&](int y, int x, const uint8_t* up, const uint8_t* own, const uint8_t* down) {
    if (Luma(own) < 220) return;
    int n = 1, sum = own[kR] + own[kG] + own[kB];
    for (const uint8_t* nb : {up, own - 4, own + 4, down})
      if (nb[kG] < 200) {
        sum += nb[kR] + nb[kG] + nb[kB];
        ++n;
      }
    if (n >= 3) {
      uint8_t* out = bmp.ScanLine(y) + 4 * x;
      out[kR] = out[kG] = out[kB] = static_cast<uint8_t>((sum / (3 * n) + 255) >> 1);
    }
  });
}

namespace {

// Colours only: the work copy's fourth byte holds scratch luminance.
IMGTOOLS_ROW_KERNEL void PutColours(uint32_t* __restrict d, const uint32_t* __restrict s, int w) {
  for (int x = 0; x < w; ++x) d[x] = (s[x] & 0x00FFFFFF) | (d[x] & 0xFF000000);
}

// Bytes over 250 become 255 (X too: it is not put back).
IMGTOOLS_ROW_KERNEL void Lift(uint8_t* __restrict p, int n) {
  for (int i = 0; i < n; ++i) p[i] = p[i] > 250 ? 255 : p[i];
}

// The enlarged work copy's rows as they come: values over 250 become 255, then the colours go
// into the frame's rows of the picture, so no frame-sized copy is needed.
class EnlargedRows final : public RowSink {
 public:
  EnlargedRows(TBitmap& bmp, const Range& r) : bmp_(bmp), r_(r), row_(std::size_t(r.Width())) {}
  uint8_t* Row(int) override { return reinterpret_cast<uint8_t*>(row_.data()); }
  void Done(int y) override {
    const int w = r_.Width();
    Lift(reinterpret_cast<uint8_t*>(row_.data()), 4 * w);
    PutColours(Row32(bmp_, r_.y0 + y) + r_.x0, row_.data(), w);
  }

 private:
  TBitmap& bmp_;
  const Range& r_;
  std::vector<uint32_t> row_;
};

}  // namespace

void WhiteboardClean(TBitmap& bmp, const TRect& frame, bool strong) {
  bmp.SetPixelFormat(pf32bit);
  // A frame reaching past the picture is worked on where it covers the picture.
  const Range r = ClipTo(bmp, frame);
  if (r.Empty()) return;
  const int w = r.Width(), h = r.Height();
  const bool reduced = 1600.0 / w < 1;
  const double f = reduced ? 1600.0 / w : 1;
  const int sw = static_cast<int>(w * f), sh = static_cast<int>(h * f);
  const ScratchLease work(kScratchWork, sw, sh);
  if (!reduced) {
    CopyFramed(*work, bmp, frame);
  } else if (h >= 2) {
    ResampleView(*work, 0, 0, sw, sh, ViewOf(bmp, r));
  } else {
    TBitmap line;  // the resampler grows a 1-pixel side of its source: a copy
    CopyFramed(line, bmp, frame);
    ResampleInto(*work, 0, 0, sw, sh, line);
  }
  const int W = work->Width(), H = work->Height();
  ContrastUp({*work, {0, 0, W, H}, false, false}, 1.2);
  if (strong) {
    BoostStrokes(*work, 0, 0, W, H);
    ColourStrokes(*work, 5, 5, W - 5, H - 5);
  } else {
    MarkerRestore(*work, 0, 0, W, H);
  }
  FillGaps(*work, 0, 0, W, H);
  if (!reduced) {
    for (int y = 0; y < h; ++y) PutColours(Row32(bmp, r.y0 + y) + r.x0, Row32(*work, y), w);
    return;
  }
  EnlargedRows rows(bmp, r);
  ResampleRows(rows, w, h, *work);
}

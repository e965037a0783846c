// The resampler (block averages or bilinear) and the halving blur built on it.
#include "imgtools/ImgtoolsResample.h"
#include "imgtools/ImgtoolsScratch.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

using namespace imgtools;

namespace {

// Block sums divided by the block's pixel count d; Sums holds the four byte sums of a pixel
// side by side. Sums are at most 255 · d, so blocks of up to 256 pixels sum in 16 bits and
// divide exactly by the reciprocal 2^24 / d + 1 in 32 bits, four bytes at once; blocks under
// 65536 pixels (sums under 2^24) by 2^40 / d + 1 in 64 bits; larger ones sum in 64 bits and divide.
struct TinyBlock {
  using Acc = uint16_t;
  using Sums = uint16_t __attribute__((vector_size(8)));
  uint32_t m;
  explicit TinyBlock(uint32_t d) : m((uint32_t(1) << 24) / d + 1) {}
  void Store(uint8_t* out, const Sums& s) const {
    // The quotients are the top bytes of the products.
    using Wide = uint32_t __attribute__((vector_size(16)));
    using Bytes = uint8_t __attribute__((vector_size(16)));
    const Bytes p = reinterpret_cast<Bytes>(__builtin_convertvector(s, Wide) * m);
    const auto q = __builtin_shufflevector(p, p, 3, 7, 11, 15);
    std::memcpy(out, &q, sizeof q);
  }
};
struct SmallBlock {
  using Acc = uint32_t;
  using Sums = uint32_t __attribute__((vector_size(16)));
  uint64_t m;
  explicit SmallBlock(uint32_t d) : m((uint64_t(1) << 40) / d + 1) {}
  void Store(uint8_t* out, const Sums& s) const {
    for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((uint64_t(s[c]) * m) >> 40);
  }
};
struct LargeBlock {
  using Acc = uint64_t;
  using Sums = uint64_t __attribute__((vector_size(32)));
  uint64_t d;
  explicit LargeBlock(uint64_t div) : d(div) {}
  void Store(uint8_t* out, const Sums& s) const {
    for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(s[c] / d);
  }
};

// Column sums of the first source row of a block, then the others added.
template <class Acc>
IMGTOOLS_ROW_KERNEL void SetRow(Acc* __restrict sum, const uint8_t* __restrict row, int n) {
  for (int i = 0; i < n; ++i) sum[i] = row[i];
}
template <class Acc>
IMGTOOLS_ROW_KERNEL void AddRow(Acc* __restrict sum, const uint8_t* __restrict row, int n) {
  for (int i = 0; i < n; ++i) sum[i] += row[i];
}

// One row of block averages from the column sums (four per column): the block of x starts at
// column sx[x]. The sums are loaded with memcpy, as a vector of them need not be aligned.
template <class Div>
IMGTOOLS_ROW_KERNEL void BoxRow(uint8_t* __restrict out, const typename Div::Acc* __restrict colSum,
                                const int* __restrict sx, int w, int bw, int sW, const Div& div) {
  using Acc = typename Div::Acc;
  using Sums = typename Div::Sums;
  const auto at = [colSum](int column) { return colSum + std::ptrdiff_t(column) * 4; };
  for (int x = 0; x < w; ++x, out += 4) {
    const int base = sx[x];
    const int inside = std::min(bw, sW - base);  // columns past sW - 1 repeat the last one
    Sums s, v;
    std::memcpy(&s, at(base), sizeof s);
    for (int i = 1; i < inside; ++i) {
      std::memcpy(&v, at(base + i), sizeof v);
      s += v;
    }
    if (inside < bw) {
      std::memcpy(&v, at(sW - 1), sizeof v);
      s += Acc(bw - inside) * v;
    }
    div.Store(out, s);
  }
}

template <class Div>
void BoxMethod(TBitmap& dst, int L, int T, int w, int h, const PixelView& src, int bw, int bh, Div div) {
  const int sW = src.w, sH = src.h;
  std::vector<int> sx(w);
  for (int x = 0; x < w; ++x) sx[x] = static_cast<int>(int64_t(x) * sW / w);
  const int used = std::min<int64_t>(sW, int64_t(sx[w - 1]) + bw);  // columns any block reaches
  std::vector<typename Div::Acc> colSum(std::size_t(used) * 4);
  auto* cs = colSum.data();
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(int64_t(y) * sH / h);
    SetRow(cs, src.Row(sy), used * 4);
    for (int j = 1; j < bh; ++j) AddRow(cs, src.Row(std::min(sy + j, sH - 1)), used * 4);
    BoxRow(dst.ScanLine(T + y) + std::ptrdiff_t(L) * 4, colSum.data(), sx.data(), w, bw, sW, div);
  }
}

// Side of the box method's blocks for s source pixels drawn into d.
int BlockSide(int s, int d) { return static_cast<int>(std::max<int64_t>(1, (s + (int64_t(8) * d) / 9) / d)); }

// True when ResampleInto draws all of a w × h bitmap from a source of sW × sH by exact halving:
// no side grows, and the blocks are 2 × 2 at even coordinates.
bool ExactHalving(int sW, int sH, int w, int h) {
  return w >= 2 && h >= 2 && sW / 2 == w && sH / 2 == h && BlockSide(sW, w) == 2 && BlockSide(sH, h) == 2;
}

// Exact halving (2 × 2 blocks at even coordinates), the common case of the box method. The
// bytes B, R and G, X of a pixel are summed as two 16-bit fields of one word each (at most
// 4 · 255), so four pixels make one with a few word operations.
IMGTOOLS_ROW_KERNEL void HalveRow(uint8_t* __restrict out, const uint8_t* __restrict r0,
                                  const uint8_t* __restrict r1, int w) {
  constexpr uint32_t kFields = 0x00FF00FF;
  const uint32_t* a = reinterpret_cast<const uint32_t*>(r0);
  const uint32_t* b = reinterpret_cast<const uint32_t*>(r1);
  uint32_t* o = reinterpret_cast<uint32_t*>(out);
  for (int x = 0; x < w; ++x) {
    const uint32_t p0 = a[2 * x], p1 = a[2 * x + 1], q0 = b[2 * x], q1 = b[2 * x + 1];
    const uint32_t br = (p0 & kFields) + (p1 & kFields) + (q0 & kFields) + (q1 & kFields);
    const uint32_t gx = ((p0 >> 8) & kFields) + ((p1 >> 8) & kFields) + ((q0 >> 8) & kFields) + ((q1 >> 8) & kFields);
    o[x] = ((br >> 2) & kFields) | (((gx >> 2) & kFields) << 8);
  }
}

// One axis of the bilinear method: the two source indexes and the weight of the second.
struct Tap {
  int s0, s1, w;
};

std::vector<Tap> AxisTaps(int n, int srcN) {
  const double ratio = static_cast<double>(srcN) / n;
  const double offset = ratio <= 1.8 ? 0.2 : 0.5;
  std::vector<Tap> taps(n);
  for (int i = 0; i < n; ++i) {
    const double f = i * ratio + offset;
    const int s = static_cast<int>(std::min<double>(std::floor(f), srcN - 1));
    taps[i] = {s, std::min(s + 1, srcN - 1), static_cast<int>((f - s) * 256)};
  }
  return taps;
}

// The bilinear sum of one byte, (p00·w00 + p01·w01 + p10·w10 + p11·w11) >> 8, always lies in
// 0 … 65280 (the weights of equal pixels add up to 256 or a little less, even where a weight is
// negative past the last row or column), so it is exact in 16-bit arithmetic, modulo 2^16.
// The weights are (column factor · row factor) >> 8, factors in -51 … 307: with the column
// factors scaled by 64 and the row factors by 4 the product's high 16 bits are that weight, so a
// row needs no weights of its own and every step stays in 16-bit lanes.
IMGTOOLS_ROW_KERNEL void BlendRow(uint8_t* __restrict out, const uint8_t* __restrict p00,
                                  const uint8_t* __restrict p01, const uint8_t* __restrict p10,
                                  const uint8_t* __restrict p11, const int16_t* __restrict a64,
                                  const int16_t* __restrict w64, int wy, int n) {
  const int16_t b4 = static_cast<int16_t>((256 - wy) * 4), w4 = static_cast<int16_t>(wy * 4);
  for (int i = 0; i < n; ++i) {
    const int16_t w00 = static_cast<int16_t>((a64[i] * b4) >> 16), w01 = static_cast<int16_t>((w64[i] * b4) >> 16),
                  w10 = static_cast<int16_t>((a64[i] * w4) >> 16), w11 = static_cast<int16_t>((w64[i] * w4) >> 16);
    const uint16_t s = static_cast<uint16_t>(p00[i] * w00 + p01[i] * w01 + p10[i] * w10 + p11[i] * w11);
    out[i] = static_cast<uint8_t>(s >> 8);
  }
}

using U32x8 = uint32_t __attribute__((vector_size(32)));

// Pixels of a row picked eight sample columns at a time: block b takes the 16 pixels from
// base[b] on (and from base[b] + 1 for the second sample column) and picks pixels idx[8b …].
IMGTOOLS_ROW_KERNEL void GatherBlocks(uint8_t* __restrict at0, uint8_t* __restrict at1, const uint8_t* __restrict row,
                                      const int* __restrict base, const uint32_t* __restrict idx, int blocks) {
  for (int b = 0; b < blocks; ++b) {
    const uint8_t* from = row + std::ptrdiff_t(base[b]) * 4;
    U32x8 pick, lo, hi, lo1, hi1;
    std::memcpy(&pick, idx + 8 * b, sizeof pick);
    std::memcpy(&lo, from, sizeof lo);
    std::memcpy(&hi, from + 32, sizeof hi);
    std::memcpy(&lo1, from + 4, sizeof lo1);
    std::memcpy(&hi1, from + 36, sizeof hi1);
    const U32x8 v0 = __builtin_shuffle(lo, hi, pick), v1 = __builtin_shuffle(lo1, hi1, pick);
    std::memcpy(at0 + 32 * b, &v0, sizeof v0);
    std::memcpy(at1 + 32 * b, &v1, sizeof v1);
  }
}

// Where a source row's pixels go when gathered for the destination columns. Away from the
// last source column the second sample column is the next one and eight destination columns
// sample at most 16 source columns (the ratio is under 2), so those are gathered by blocks.
struct ColumnGather {
  std::vector<Tap> tx;
  int bpp;
  std::vector<int> base;
  std::vector<uint32_t> idx;

  ColumnGather(int w, int srcW, int bytesPerPixel) : tx(AxisTaps(w, srcW)), bpp(bytesPerPixel) {
    if (bpp != 4) return;
    for (int x = 0; x + 8 <= w; x += 8) {
      const int b = tx[x].s0;
      if (b + 16 > srcW - 1) break;
      bool fits = true;
      for (int i = 0; i < 8; ++i) fits = fits && tx[x + i].s1 == tx[x + i].s0 + 1 && tx[x + i].s0 - b < 16;
      if (!fits) break;
      base.push_back(b);
      for (int i = 0; i < 8; ++i) idx.push_back(static_cast<uint32_t>(tx[x + i].s0 - b));
    }
  }
};

// A source row's pixels at the two sample columns of every destination column.
struct GatheredRow {
  int y = -1;
  std::vector<uint8_t> at0, at1;
  // bpp bytes of each pixel; with 3 the fourth byte written is overwritten by the next pixel.
  void Make(const uint8_t* row, int sy, const ColumnGather& g) {
    y = sy;
    const int n = static_cast<int>(g.tx.size()), bpp = g.bpp, blocks = static_cast<int>(g.base.size());
    at0.resize(std::size_t(n) * bpp + 1);
    at1.resize(at0.size());
    GatherBlocks(at0.data(), at1.data(), row, g.base.data(), g.idx.data(), blocks);
    for (int x = 8 * blocks; x < n; ++x) {
      std::memcpy(&at0[std::size_t(x) * bpp], row + std::ptrdiff_t(g.tx[x].s0) * 4, 4);
      std::memcpy(&at1[std::size_t(x) * bpp], row + std::ptrdiff_t(g.tx[x].s1) * 4, 4);
    }
  }
};

// Draws the rows of the w × h output into the sink, in order.
void BilinearMethod(RowSink& sink, int w, int h, const PixelView& src) {
  const int bpp = sink.BytesPerPixel();
  const ColumnGather columns(w, src.w, bpp);
  const std::vector<Tap>& tx = columns.tx;
  const std::vector<Tap> ty = AxisTaps(h, src.h);
  std::vector<int16_t> a64(std::size_t(w) * bpp), w64(a64.size());
  for (int x = 0; x < w; ++x)
    for (int c = 0; c < bpp; ++c) {
      a64[std::size_t(x) * bpp + c] = static_cast<int16_t>((256 - tx[x].w) * 64);
      w64[std::size_t(x) * bpp + c] = static_cast<int16_t>(tx[x].w * 64);
    }
  // Rows run down the source, so two gathered rows are enough.
  GatheredRow rows[2];
  // The gathered row of sy, made in the slot that does not hold row keep.
  auto gathered = [&](int sy, int keep) -> const GatheredRow& {
    for (const GatheredRow& g : rows)
      if (g.y == sy) return g;
    GatheredRow& g = rows[0].y == keep ? rows[1] : rows[0];
    g.Make(src.Row(sy), sy, columns);
    return g;
  };
  for (int y = 0; y < h; ++y) {
    uint8_t* out = sink.Row(y);
    if (!out) continue;
    const Tap& t = ty[y];
    const GatheredRow& r0 = gathered(t.s0, t.s1);
    const GatheredRow& r1 = gathered(t.s1, t.s0);
    BlendRow(out, r0.at0.data(), r0.at1.data(), r1.at0.data(), r1.at1.data(), a64.data(), w64.data(), t.w, bpp * w);
    sink.Done(y);
  }
}

// The rows of a part of a bitmap.
class BitmapRows final : public RowSink {
 public:
  BitmapRows(TBitmap& b, int L, int T) : b_(b), L_(L), T_(T) {}
  uint8_t* Row(int y) override { return b_.ScanLine(T_ + y) + std::ptrdiff_t(L_) * 4; }
  void Done(int) override {}

 private:
  TBitmap& b_;
  int L_, T_;
};

}  // namespace

void ResampleInto(TBitmap& dst, int L, int T, int R, int B, TBitmap& src) {
  dst.SetPixelFormat(pf32bit);
  src.SetPixelFormat(pf32bit);
  if (dst.Width() == src.Width() && dst.Height() == src.Height()) {
    dst.Assign(src);
    return;
  }
  src.SetSize(std::max(src.Width(), 2), std::max(src.Height(), 2));
  ResampleView(dst, L, T, R, B, ViewOf(src));
}

TSize FitLongerSide(int w, int h, int side) {
  // 64-bit products: a limit typed into a box may be far larger than the picture.
  const int64_t s = side;
  const TSize fit = w > h ? TSize{side, static_cast<int>(h * s / w)} : TSize{static_cast<int>(w * s / h), side};
  return {std::max(fit.Width, 1), std::max(fit.Height, 1)};
}

void ResampleWhole(TBitmap& dst, TSize size, TBitmap& src) {
  const int sW = src.Width(), sH = src.Height();
  dst.SetPixelFormat(pf32bit);
  dst.SetSize(size.Width, size.Height);
  ResampleInto(dst, 0, 0, size.Width, size.Height, src);
  dst.SetSize(size.Width, size.Height);
  src.SetSize(sW, sH);
}

namespace imgtools {

void ResampleView(TBitmap& dst, int L, int T, int R, int B, const PixelView& src) {
  dst.SetPixelFormat(pf32bit);
  const int sW = src.w, sH = src.h;
  const int dW = std::max(dst.Width(), 2), dH = std::max(dst.Height(), 2);
  dst.SetSize(dW, dH);
  L = ClampTo(L, 0, dW - 1);
  T = ClampTo(T, 0, dH - 1);
  R = std::max(2, std::min(R, dW));
  B = std::max(2, std::min(B, dH));
  const int w = R - L, h = B - T;
  if (w <= 0 || h <= 0) return;  // a rectangle turned inside out by the clipping: nothing to draw
  if (2 * int64_t(w) > sW && 2 * int64_t(h) > sH) {
    BitmapRows rows(dst, L, T);
    BilinearMethod(rows, w, h, src);
    return;
  }
  const int bw = BlockSide(sW, w), bh = BlockSide(sH, h);
  const int64_t d = int64_t(bw) * bh;
  if (bw == 2 && bh == 2 && sW / 2 == w && sH / 2 == h) {
    for (int y = 0; y < h; ++y)
      HalveRow(dst.ScanLine(T + y) + std::ptrdiff_t(L) * 4, src.Row(2 * y), src.Row(2 * y + 1), w);
    return;
  }
  if (d <= 256)
    BoxMethod(dst, L, T, w, h, src, bw, bh, TinyBlock(static_cast<uint32_t>(d)));
  else if (d < 65536)
    BoxMethod(dst, L, T, w, h, src, bw, bh, SmallBlock(static_cast<uint32_t>(d)));
  else
    BoxMethod(dst, L, T, w, h, src, bw, bh, LargeBlock(static_cast<uint64_t>(d)));
}

void ResampleRows(RowSink& sink, int W, int H, TBitmap& src) {
  src.SetPixelFormat(pf32bit);
  const int sW = src.Width(), sH = src.Height();
  // ResampleInto enlarges by the bilinear method here: the same rows, one at a time.
  if (W >= 2 && H >= 2 && sW >= 2 && sH >= 2 && (sW != W || sH != H) && 2 * int64_t(W) > sW &&
      2 * int64_t(H) > sH) {
    BilinearMethod(sink, W, H, ViewOf(src));
    return;
  }
  TBitmap whole;
  whole.SetSize(W, H);
  ResampleInto(whole, 0, 0, W, H, src);
  const int bpp = sink.BytesPerPixel();
  for (int y = 0; y < H; ++y)
    if (uint8_t* row = sink.Row(y)) {
      const uint8_t* from = whole.ScanLine(y);
      if (bpp == 4)
        std::memcpy(row, from, std::size_t(W) * 4);
      else
        for (int x = 0; x < W; ++x) std::memcpy(row + std::size_t(x) * 3, from + std::size_t(x) * 4, 3);
      sink.Done(y);
    }
}

namespace {

void HalveThenEnlarge(RowSink& sink, int W, int H, TBitmap& from, int level, int limit);

// Halving goes on below a level until the limit, and while the resampler can make a side smaller.
bool GoesOn(int w, int h, int limit) { return w > limit && h > limit && w > 2 && h > 2; }

// Halves the level again, or enlarges it to W × H into the sink.
void AfterLevel(RowSink& sink, int W, int H, TBitmap& halved, int level, int limit) {
  if (GoesOn(halved.Width(), halved.Height(), limit))
    HalveThenEnlarge(sink, W, H, halved, level + 1, limit);
  else
    ResampleRows(sink, W, H, halved);
}

// dst becomes src halved exactly n times (each step 2 × 2 blocks), row by row: a row of dst is
// made from 2^n rows of src through two rows per step between them, with no bitmap in between.
class ExactHalvings {
 public:
  ExactHalvings(TBitmap& dst, const TBitmap& src, int n) : dst_(dst), src_(src), n_(n), rows_(2 * (n - 1)) {
    for (int k = 1; k < n; ++k)
      for (int i = 0; i < 2; ++i) rows_[2 * (k - 1) + i].resize(std::size_t(src.Width() >> k));
  }
  void Run() {
    for (int y = 0; y < dst_.Height(); ++y) Row(n_, y, 0);
  }

 private:
  // Row y of step k, made into the slot-th row of that step (dst's own row for the last step).
  const uint8_t* Row(int k, int y, int slot) {
    if (k == 0) return src_.ScanLine(y);
    uint8_t* out = k == n_ ? dst_.ScanLine(y) : reinterpret_cast<uint8_t*>(rows_[2 * (k - 1) + slot].data());
    const uint8_t* upper = Row(k - 1, 2 * y, 0);
    const uint8_t* lower = Row(k - 1, 2 * y + 1, 1);
    HalveRow(out, upper, lower, k == n_ ? dst_.Width() : int(rows_[2 * (k - 1)].size()));
    return out;
  }

  TBitmap& dst_;
  const TBitmap& src_;
  int n_;
  std::vector<std::vector<uint32_t>> rows_;
};

// Halves from into the scratch bitmap of its level, and that again until the limit, then
// enlarges the smallest to W × H into the sink. Each level stays leased until then. A run of
// exact halvings makes only the bitmap of its last step.
void HalveThenEnlarge(RowSink& sink, int W, int H, TBitmap& from, int level, int limit) {
  int w = from.Width(), h = from.Height(), n = 0;
  while (ExactHalving(w, h, w / 2, h / 2)) {
    w /= 2;
    h /= 2;
    ++n;
    if (!GoesOn(w, h, limit)) break;
  }
  const ScratchLease half(kScratchHalf + level, n > 0 ? w : from.Width() / 2, n > 0 ? h : from.Height() / 2);
  if (n > 0)
    ExactHalvings(*half, from, n).Run();
  else
    ResampleInto(*half, 0, 0, half->Width(), half->Height(), from);
  AfterLevel(sink, W, H, *half, level, limit);
}

}  // namespace

void HalvingBlurRows(RowSink& sink, TBitmap& src, int limit) {
  src.SetPixelFormat(pf32bit);
  const int W = src.Width(), H = src.Height();
  if (W == 0 || H == 0) return;
  // The resampler grows a 1-pixel side to 2; let it grow a private copy, never the caller's picture.
  TBitmap tiny;
  TBitmap* from = &src;
  if (W < 2 || H < 2) {
    tiny.Assign(src);
    from = &tiny;
  }
  HalveThenEnlarge(sink, W, H, *from, 0, limit);
}

}  // namespace imgtools

void HalvingBlur(TBitmap& dst, TBitmap& src, int limit) {
  src.SetPixelFormat(pf32bit);
  dst.SetPixelFormat(pf32bit);
  dst.SetSize(src.Width(), src.Height());
  BitmapRows rows(dst, 0, 0);
  HalvingBlurRows(rows, src, limit);
}

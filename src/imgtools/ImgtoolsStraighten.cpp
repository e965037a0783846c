// Perspective straightening: edge lengths, relabelling of the corners, output size, row curve
// and the 1/16-pixel bilinear sampling with white outside the picture.
#include "imgtools/ImgtoolsRows.h"
#include "imgtools/ImgtoolsStraighten.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace imgtools;

namespace {

// Straightens a quadrilateral marked over a view into an upright rectangle of picture pixels.
// StraightenQuadInto checks the picture and corners, relabels the corners with Relabel, and sizes
// the output from the longer horizontal edge and the longer vertical edge stretched by the ratio
// of the horizontal edges. Each output row is placed between the top and bottom edges along the
// DistanceCorrection curve, each column along both edges. The point is then sampled in sixteenths
// of a pixel with Blend. StraightenQuad widens a non-32-bit picture into a copy first and swaps
// the result in only on success. The bias keeps every edge length at least 0.1, so the edge ratios
// never divide by zero.
constexpr double kEdgeBias = 0.1;
constexpr double kTurnThreshold = 0.95;
constexpr double kHeightFactor = 0.95;
constexpr double kHeightBias = 0.1;
constexpr double kCorrectionThreshold = 0.99;
constexpr double kPositionBias = 0.001;
// Indexed by strength 1…3; entry 0 is never read, because DistanceCorrection returns the plain
// curve below kStraightenWeak.
constexpr double kStrengthK[] = {0, 0.95, 0.86, 0.78};
// Corners further off than this (in picture pixels) are refused, so that no position
// computed from them overflows.
constexpr double kFarthest = 1e15;
// Sixteenths of a position within a picture side, and a little beyond, fit 32 bits.
constexpr int kLongestSide = (1 << 27) - 64;

using Quad = std::array<TPointF, 4>;

struct Edges {
  double top, bottom, left, right;
};

double Length(const TPointF& a, const TPointF& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  return std::sqrt(dx * dx + dy * dy) + kEdgeBias;
}

// The bottom edge runs p[3]→p[2], left p[0]→p[3] and right p[1]→p[2], so each pair is measured in
// the same direction.
Edges EdgesOf(const Quad& p) { return {Length(p[0], p[1]), Length(p[3], p[2]), Length(p[0], p[3]), Length(p[1], p[2])}; }

// Top and bottom become the pair that differs more; the bottom is not the clearly shorter one.
Edges Relabel(Quad& p) {
  Edges e = EdgesOf(p);
  // Example: top 100, bottom 100 gives rTB 1; left 50, right 80 gives rLR 1.6. Since 1 < 0.95 ·
  // 1.6, the corners turn a quarter, making the old right edge the top and the old left edge the
  // bottom.
  const double rTB = std::max(e.top / e.bottom, e.bottom / e.top);
  const double rLR = std::max(e.left / e.right, e.right / e.left);
  if (rTB < kTurnThreshold * rLR) {
    p = {p[1], p[2], p[3], p[0]};
    e = EdgesOf(p);
  }
  // Exchanging the diagonal corners turns the quadrilateral half round, so top and bottom trade
  // places.
  if (e.bottom < kTurnThreshold * e.top) {
    std::swap(p[0], p[2]);
    std::swap(p[1], p[3]);
    e = EdgesOf(p);
  }
  return e;
}

uint32_t Sample(const uint8_t* const* rows, int w, int h, int x, int y) {
  if (x < 0 || y < 0 || x >= w || y >= h) return kWhitePixel;
  uint32_t v;
  std::memcpy(&v, rows[y] + 4 * x, 4);
  return v;
}

// Bilinear blend with 4-bit weights on the four channels at once: the upper pair (c00, c10)
// and the lower pair (c01, c11) as eight 16-bit lanes each; the fourth byte comes out 0.
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x4 = uint16_t __attribute__((vector_size(8)));
using U8x4 = uint8_t __attribute__((vector_size(4)));

// Weights fx and fy run 0…15, and each pass multiplies by weights summing to 16 then shifts by 4,
// so lanes stay within 16 bits (255 · 16 = 4080). Example: fx 8, fy 0, left byte 0, right 200
// gives (0·8 + 200·8) >> 4 = 100 per row, then (100·16) >> 4 = 100.
inline uint32_t Blend(uint64_t upper, uint64_t lower, uint16_t fx, uint16_t fy) {
  U8x8 u, l;
  std::memcpy(&u, &upper, 8);
  std::memcpy(&l, &lower, 8);
  const uint16_t gx = 16 - fx, gy = 16 - fy;
  const U16x8 wx = {gx, gx, gx, gx, fx, fx, fx, fx};
  const U16x8 hu = __builtin_convertvector(u, U16x8) * wx;
  const U16x8 hl = __builtin_convertvector(l, U16x8) * wx;
  const U16x8 rows = (__builtin_shufflevector(hu, hl, 0, 1, 2, 3, 8, 9, 10, 11) +
                      __builtin_shufflevector(hu, hl, 4, 5, 6, 7, 12, 13, 14, 15)) >> 4;
  const U16x8 wy = {gy, gy, gy, gy, fy, fy, fy, fy};
  const U16x8 v = rows * wy;
  const U16x4 sum = (__builtin_shufflevector(v, v, 0, 1, 2, 3) + __builtin_shufflevector(v, v, 4, 5, 6, 7)) >> 4;
  const U8x4 bytes = __builtin_convertvector(sum, U8x4);
  uint32_t out;
  std::memcpy(&out, &bytes, 4);
  return out & 0x00FFFFFF;
}

// The first pixel goes in the low half, matching the 8-byte load of two adjacent pixels on a
// little-endian machine.
inline uint64_t Pair(uint32_t a, uint32_t b) { return uint64_t(a) | (uint64_t(b) << 32); }

}  // namespace

TDistanceCorrection DistanceCorrection(double top, double bottom, int strength) {
  if (strength < kStraightenWeak || strength > kStraightenStrong || !(top < kCorrectionThreshold * bottom))
    return {};
  // Example: strength 2, top 80, bottom 100: q = 0.688, A = −0.312, B = 1.312. Since A + B = 1,
  // t(1) = 1 and t(0) = 0 for every strength.
  const double q = kStrengthK[strength] * top / bottom;
  return {q - 1, 2 - q};
}

bool StraightenQuad(TBitmap& picture, std::array<TPointF, 4>& corners, const TRect& pictureRect, int strength) {
  TBitmap wide, out;
  if (picture.PixelFormat() != pf32bit) {
    wide.Assign(picture);
    wide.SetPixelFormat(pf32bit);
  }
  if (!StraightenQuadInto(out, wide.Empty() ? picture : wide, corners, pictureRect, strength)) return false;
  picture.Swap(out);
  return true;
}

bool StraightenQuadInto(TBitmap& out, const TBitmap& picture, std::array<TPointF, 4>& corners,
                        const TRect& pictureRect, int strength) {
  if (picture.Empty() || picture.PixelFormat() != pf32bit || picture.Width() > kLongestSide ||
      picture.Height() > kLongestSide || pictureRect.Right <= pictureRect.Left)
    return false;
  // Maps view coordinates to picture pixels: a 2000-pixel-wide picture shown 500 wide gives s = 4.
  const double s = double(picture.Width()) / (double(pictureRect.Right) - pictureRect.Left);
  for (const TPointF& c : corners) {
    const double x = (c.X - pictureRect.Left) * s, y = (c.Y - pictureRect.Top) * s;
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kFarthest || std::abs(y) > kFarthest) return false;
  }

  Quad p = corners;
  const Edges e = Relabel(p);
  const double wide = std::trunc(std::max(e.top, e.bottom) * s);
  const double h0 = std::trunc(std::max(e.left, e.right) * s);
  const double grow = (kHeightFactor * std::max(e.top, e.bottom)) / (std::min(e.top, e.bottom) + kHeightBias);
  const double tall = std::trunc(h0 * grow);
  if (wide < 1 || tall < 1) return false;
  // The check is done in double before converting to int, so the product cannot overflow.
  if ((wide + 1) * (tall + 1) > double(TBitmap::kMaxPixels))
    throw std::runtime_error("画像が大きすぎます (" + std::to_string(int64_t(wide) + 1) + " x " +
                             std::to_string(int64_t(tall) + 1) + ")");
  const int W = int(wide), H = int(tall);

  out.SetPixelFormat(pf32bit);
  out.SetSize(W + 1, H + 1);

  const TDistanceCorrection k = DistanceCorrection(e.top, e.bottom, strength);
  const double L = pictureRect.Left, T = pictureRect.Top;
  std::vector<double> tx(W + 1), ty(W + 1), bx(W + 1), by(W + 1);
  // Points i/W along the top (p0→p1) and bottom (p3→p2) edges, in picture pixels; W ≥ 1 here.
  for (int i = 0; i <= W; ++i) {
    const double wl = W - i, wr = i;
    tx[i] = ((wl * p[0].X + wr * p[1].X) / W - L) * s;
    ty[i] = ((wl * p[0].Y + wr * p[1].Y) / W - T) * s;
    bx[i] = ((wl * p[3].X + wr * p[2].X) / W - L) * s;
    by[i] = ((wl * p[3].Y + wr * p[2].Y) / W - T) * s;
  }
  const int sw = picture.Width(), sh = picture.Height();
  std::vector<const uint8_t*> src(sh);
  for (int y = 0; y < sh; ++y) src[y] = picture.ScanLine(y);
  std::vector<uint32_t*> dst(H + 1);
  for (int j = 0; j <= H; ++j) dst[j] = Row32(out, j);

  // Positions are clamped to a little beyond the picture, where every sample is white anyway,
  // so that they fit 32-bit integers.
  const double Hd = H;
  const double lo = -32, hiX = 16.0 * double(sw) + 32, hiY = 16.0 * double(sh) + 32;
  std::vector<int32_t> xs(W + 1), ys(W + 1);
  for (int j = 0; j <= H; ++j) {
    // ev goes from 1 at the top row to 0 at the bottom. The plain curve t = ev gives r = j, so
    // rows are evenly spaced; a correction curve shifts r, clamped to 0…H.
    const double ev = (Hd - j) / Hd;
    const double t = k.A * ev * ev + k.B * ev;
    const double rv = Hd - Hd * t;
    const int r = rv <= 0 ? 0 : (rv >= Hd ? H : int(rv));
    const double wt = H - r, wb = r;
    for (int i = 0; i <= W; ++i) {
      // Positions are kept in sixteenths. The small bias lifts values lying a hair under a whole
      // sixteenth before truncation.
      const double x = (wt * tx[i] + wb * bx[i]) * 16 / Hd + kPositionBias;
      const double y = (wt * ty[i] + wb * by[i]) * 16 / Hd + kPositionBias;
      xs[i] = int32_t(std::min(std::max(x, lo), hiX));
      ys[i] = int32_t(std::min(std::max(y, lo), hiY));
    }
    uint32_t* d = dst[j];
    for (int i = 0; i <= W; ++i) {
      // The shift floors, so a clamped −32 gives x0 = −2, which the edge path samples as white.
      const int32_t x0 = xs[i] >> 4, y0 = ys[i] >> 4;
      const uint32_t fx = uint32_t(xs[i] & 15), fy = uint32_t(ys[i] & 15);
      uint64_t upper, lower;
      // The unsigned compare also rejects negatives, so one test keeps both x0 + 1 and y0 + 1
      // inside the picture. With sw or sh equal to 1, every pixel takes the Sample path.
      if (uint32_t(x0) < uint32_t(sw - 1) && uint32_t(y0) < uint32_t(sh - 1)) {
        std::memcpy(&upper, src[y0] + 4 * x0, 8);
        std::memcpy(&lower, src[y0 + 1] + 4 * x0, 8);
      } else {
        const uint8_t* const* rows = src.data();
        upper = Pair(Sample(rows, sw, sh, x0, y0), Sample(rows, sw, sh, x0 + 1, y0));
        lower = Pair(Sample(rows, sw, sh, x0, y0 + 1), Sample(rows, sw, sh, x0 + 1, y0 + 1));
      }
      d[i] = Blend(upper, lower, uint16_t(fx), uint16_t(fy));
    }
  }

  // Corners are written back only once the output is complete.
  corners = p;
  return true;
}

// ContrastUp and DarkContrast against plain per-pixel versions of their formulas, on random
// pictures, frames, ellipses and inversions: the fast rows must give the very same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "imgtools/Imgtools.h"
#include "imgtools/ImgtoolsToneRows.h"
#include "support/Pixels.h"

namespace {

int Clamp(int64_t v) { return int(v < 0 ? 0 : v > 255 ? 255 : v); }
int Y(uint32_t p) { return (5 * Chan(p, 2) + 9 * Chan(p, 1) + 2 * Chan(p, 0)) >> 4; }
bool Excluded(uint32_t p) { return (p & 0xFCFCFC) == 0xFCFCFC || (p & 0x0F0F0F) == 0; }

// Calls f(x, y) for every pixel of the effect range whose frame shape result is not 0.
template <class F>
void ForSelected(const TBitmap& b, const TRect& r, bool ellipse, bool inverted, F f) {
  const FrameShapeTest t = FrameShapeSetup(r, ellipse, inverted);
  const int x0 = inverted ? 0 : std::max(r.Left, 0), x1 = inverted ? b.Width() : std::min(r.Right, b.Width());
  const int y0 = inverted ? 0 : std::max(r.Top, 0), y1 = inverted ? b.Height() : std::min(r.Bottom, b.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (FrameShape(t, x, y) != 0) f(x, y);
}

// The change pass of one pixel, for the mean of the frame and the factor; Y' and s, which depend
// on Y alone, are worked out once for each Y.
class PlainContrast {
 public:
  PlainContrast(int64_t mean, double factor) {
    const int64_t k = int64_t(factor * 65536), pivot = factor > 1.0 ? mean : (mean + 128) / 2;
    for (int64_t y0 = 0; y0 < 256; ++y0) {
      y1_[y0] = Clamp(pivot + ((y0 - mean) * k) / 65536);
      s_[y0] = (y1_[y0] * 65536) / std::max<int64_t>(y0, 1);
    }
  }
  uint32_t operator()(uint32_t p) const {
    const int64_t y0 = Y(p), dR = Chan(p, 2) - y0, dB = Chan(p, 0) - y0;
    const int64_t y1 = y1_[y0], s = s_[y0];
    const int64_t dR1 = (dR * s) / 65536, dB1 = (dB * s) / 65536;
    return Pix(Clamp(y1 + dR1), Clamp(y1 - (5 * dR1 + 2 * dB1) / 9), Clamp(y1 + dB1), Chan(p, 3));
  }

 private:
  int64_t y1_[256], s_[256];
};

void PlainContrastUp(TBitmap& b, const TRect& r, bool ellipse, bool inverted, double factor) {
  int64_t sum = 0, count = 0;
  ForSelected(b, r, ellipse, inverted, [&](int x, int y) {
    if (!Excluded(Px(b, x, y))) sum += Y(Px(b, x, y)), ++count;
  });
  const PlainContrast change(sum / std::max<int64_t>(count, 1), factor);
  ForSelected(b, r, ellipse, inverted, [&](int x, int y) { SetPx(b, x, y, change(Px(b, x, y))); });
}

// ResampleInto(dst, 0, 0, w, h, src) spelt out: copy, block averages or bilinear; sides under 2
// grow to 2 first (new pixels white).
void PlainResample(TBitmap& dst, int w, int h, TBitmap& src) {
  if (src.Width() == w && src.Height() == h) {
    dst.Assign(src);
    return;
  }
  src.SetSize(std::max(src.Width(), 2), std::max(src.Height(), 2));
  const int sW = src.Width(), sH = src.Height();
  w = std::max(w, 2), h = std::max(h, 2);
  dst.SetPixelFormat(pf32bit);
  dst.SetSize(w, h);
  const bool bilinear = 2 * w > sW && 2 * h > sH;
  const int bw = std::max(1, (sW + (8 * w) / 9) / w), bh = std::max(1, (sH + (8 * h) / 9) / h);
  struct Tap {
    int s0, s1, w;
  };
  auto tap = [](int i, int n, int srcN) {
    const double ratio = double(srcN) / n, f = i * ratio + (ratio <= 1.8 ? 0.2 : 0.5);
    const int s = std::clamp(int(std::floor(f)), 0, srcN - 1);
    return Tap{s, std::min(s + 1, srcN - 1), int((f - s) * 256)};
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        int v = 0;
        if (bilinear) {
          const Tap tx = tap(x, w, sW), ty = tap(y, h, sH);
          const int w00 = ((256 - tx.w) * (256 - ty.w)) >> 8, w01 = (tx.w * (256 - ty.w)) >> 8;
          const int w10 = ((256 - tx.w) * ty.w) >> 8, w11 = (tx.w * ty.w) >> 8;
          v = (Chan(Px(src, tx.s0, ty.s0), c) * w00 + Chan(Px(src, tx.s1, ty.s0), c) * w01 +
               Chan(Px(src, tx.s0, ty.s1), c) * w10 + Chan(Px(src, tx.s1, ty.s1), c) * w11) >>
              8;
        } else {
          const int sx = x * sW / w, sy = y * sH / h;
          for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i) v += Chan(Px(src, std::min(sx + i, sW - 1), std::min(sy + j, sH - 1)), c);
          v /= bw * bh;
        }
        out |= uint32_t(v & 255) << (8 * c);
      }
      SetPx(dst, x, y, out);
    }
}

// HalvingBlur spelt out, on a copy of the picture; halving stops at a side of 2, and the
// result keeps the picture's size.
void PlainHalvingBlur(TBitmap& dst, const TBitmap& picture, int limit) {
  TBitmap src, a, b;
  src.Assign(picture);
  const int W = src.Width(), H = src.Height();
  PlainResample(a, W / 2, H / 2, src);
  while (a.Width() > limit && a.Height() > limit && a.Width() > 2 && a.Height() > 2) {
    PlainResample(b, a.Width() / 2, a.Height() / 2, a);
    a.Swap(b);
  }
  PlainResample(dst, W, H, a);
  dst.SetSize(W, H);
}

void PlainDarkContrast(TBitmap& b, const TRect& r, bool ellipse, bool inverted) {
  if (b.Empty()) return;
  TBitmap blur;
  PlainHalvingBlur(blur, b, std::min(b.Width(), b.Height()) / 8);
  const int target[3] = {128, 136, 144};  // B, G, R
  ForSelected(b, r, ellipse, inverted, [&](int x, int y) {
    const uint32_t p = Px(b, x, y), q = Px(blur, x, y);
    if (Excluded(p)) return;
    int c[3];
    for (int i = 0; i < 3; ++i) {
      const int v = Chan(p, i), bl = Chan(q, i);
      c[i] = Clamp(((target[i] + 7 * bl) >> 3) + ((9 * (v - bl)) >> 3));
    }
    SetPx(b, x, y, Pix(c[2], c[1], c[0], Chan(p, 3)));
  });
}

// Random pixels of every kind the arithmetic treats apart: near white, flat dark (multiples of
// 16), very dark (large colour scales), greys, and anything.
uint32_t RandomPixel(std::mt19937& rng) {
  auto byte = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int x = byte(0, 255);
  switch (byte(0, 7)) {
    case 0: return Pix(byte(252, 255), byte(252, 255), byte(252, 255), x);
    case 1: return Pix(16 * byte(0, 15), 16 * byte(0, 15), 16 * byte(0, 15), x);
    case 2: return Pix(byte(0, 12), byte(0, 6), byte(0, 30), x);
    case 3: {
      const int v = byte(0, 255);
      return Pix(v, v, v, x);
    }
    default: return Pix(byte(0, 255), byte(0, 255), byte(0, 255), x);
  }
}

// Smooth areas with noise, so that the blur and the picture differ in both directions.
void RandomPicture(TBitmap& b, int w, int h, std::mt19937& rng) {
  const bool smooth = rng() & 1;
  Make(b, w, h, [&](int x, int y) {
    if (!smooth || (rng() & 3) == 0) return RandomPixel(rng);
    const int n = int(rng() % 21) - 10;
    return Pix(Clamp(40 + x * 200 / std::max(w, 1) + n), Clamp(230 - y * 200 / std::max(h, 1) + n),
               Clamp(90 + ((x + y) & 63) + n), int(rng() & 255));
  });
}

TRect RandomFrame(int w, int h, std::mt19937& rng) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (in(0, 5)) {
    case 0: return {0, 0, w, h};
    case 1: return {-in(0, 5), -in(0, 5), w + in(0, 5), h + in(0, 5)};  // past every edge
    case 2: {                                                             // one pixel wide or high
      const int x = in(0, w - 1), y = in(0, h - 1);
      return in(0, 1) ? TRect{x, 0, x + 1, h} : TRect{0, y, w, y + 1};
    }
    case 3: return {in(w, w + 5), in(0, h), in(w + 6, w + 20), in(h, h + 9)};  // outside the picture
    default: {
      const int l = in(-3, w), t = in(-3, h);
      return {l, t, in(l, w + 3), in(t, h + 3)};
    }
  }
}

struct Size {
  int w, h;
};
// Odd, even, tiny and long rows; 256 x 160 and 600 x 400 halve twice in one go.
const Size kSizes[] = {{1, 1},   {1, 9},   {9, 1},    {2, 2},    {3, 5},     {13, 11},
                       {35, 39}, {64, 48}, {131, 77}, {256, 160}, {600, 400}};

template <class Fast, class Plain>
void CompareOnRandomPictures(uint32_t seed, Fast fast, Plain plain) {
  std::mt19937 rng(seed);
  for (const Size& s : kSizes)
    for (int mode = 0; mode < 4; ++mode)
      for (int round = 0; round < (s.w * s.h > 50000 ? 1 : 3); ++round) {
        const bool ellipse = mode & 1, inverted = mode & 2;
        TBitmap got, want;
        RandomPicture(got, s.w, s.h, rng);
        want.Assign(got);
        const TRect r = RandomFrame(s.w, s.h, rng);
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << ", frame " << r.Left << "," << r.Top << ","
                                          << r.Right << "," << r.Bottom << " ellipse " << ellipse
                                          << " inverted " << inverted);
        fast(got, r, ellipse, inverted);
        plain(want, r, ellipse, inverted);
        ASSERT_TRUE(SamePixels(got, want));
      }
}

TEST(ToneExact, ContrastUpMatchesTheFormula) {
  // The buttons' 1.11, the whiteboard's 1.2, factors below one (pivot toward 128), a factor of
  // one, steep and negative ones.
  for (double factor : {1.11, 1.2, 0.9, 1.0, 0.3, 4.7, 300.0, -1.5}) {
    SCOPED_TRACE(factor);
    CompareOnRandomPictures(
        uint32_t(factor * 1000 + 7),
        [&](TBitmap& b, const TRect& r, bool e, bool i) { ContrastUp({b, r, e, i}, factor); },
        [&](TBitmap& b, const TRect& r, bool e, bool i) { PlainContrastUp(b, r, e, i, factor); });
  }
}

TEST(ToneExact, DarkContrastMatchesTheFormula) {
  CompareOnRandomPictures(
      20220926, [](TBitmap& b, const TRect& r, bool e, bool i) { DarkContrast({b, r, e, i}); },
      [](TBitmap& b, const TRect& r, bool e, bool i) { PlainDarkContrast(b, r, e, i); });
}

TEST(ToneExact, HalvingBlurMatchesTheResamplingSteps) {
  std::mt19937 rng(77);
  for (const Size& s : kSizes)
    for (int limit : {0, 3, std::min(s.w, s.h) / 8}) {
      SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << ", limit " << limit);
      TBitmap src, got, want;
      RandomPicture(src, s.w, s.h, rng);
      HalvingBlur(got, src, limit);
      PlainHalvingBlur(want, src, limit);
      ASSERT_TRUE(SamePixels(got, want));
    }
}

// The contrast rows by themselves, on the portable kernel and on the AVX2 one: every colour, each
// with another fourth byte, in runs of every length around the vector width.
struct Kernel {
  const char* name;
  bool avx2;
};
void PrintTo(const Kernel& k, std::ostream* os) { *os << k.name; }

class ContrastKernel : public ::testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (GetParam().avx2 && !imgtools::ContrastAvx2Available()) GTEST_SKIP() << "this processor has no AVX2";
  }
};

std::vector<uint32_t> EveryColour() {
  std::vector<uint32_t> px(std::size_t(1) << 24);
  for (uint32_t c = 0; c < px.size(); ++c) px[c] = c | ((c * 2654435761u) & 0xFF000000u);
  return px;
}

const int kRuns[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 4093};

// Calls f(p, n) on consecutive runs of kRuns' lengths, over and over, until px is covered.
template <class F>
void InRuns(std::vector<uint32_t>& px, F f) {
  for (std::size_t at = 0, i = 0; at < px.size(); ++i) {
    const int n = int(std::min<std::size_t>(kRuns[i % std::size(kRuns)], px.size() - at));
    f(px.data() + at, n);
    at += std::size_t(n);
  }
}

TEST_P(ContrastKernel, ChangesEveryColourByTheFormula) {
  struct Case {
    int mean;
    double factor;
  };
  // The buttons' factor, a pivot halfway to 128 from the top, Y' at 0 or 255 for all but the
  // mean (the largest scales s), and a negative factor.
  const std::vector<uint32_t> before = EveryColour();
  for (const Case c : {Case{97, 1.11}, Case{255, 0.3}, Case{0, 300.0}, Case{128, -1.5}}) {
    SCOPED_TRACE(::testing::Message() << "mean " << c.mean << ", factor " << c.factor);
    std::vector<uint32_t> px = before;
    const imgtools::ContrastRows rows(c.mean, c.factor, GetParam().avx2);
    InRuns(px, [&](uint32_t* p, int n) { rows(p, n); });
    const PlainContrast change(c.mean, c.factor);
    int bad = 0;
    std::string msg;
    for (std::size_t i = 0; i < px.size(); ++i) {
      const uint32_t want = change(before[i]);
      if (px[i] != want && ++bad <= 8) msg += Describe(int(i & 0xFFFF), int(i >> 16), px[i], want);
    }
    EXPECT_EQ(bad, 0) << "pixels at (G·256 + B, R) differ:" << msg;
  }
}

TEST_P(ContrastKernel, ChangesOnlyItsRun) {
  std::mt19937 rng(5);
  const imgtools::ContrastRows rows(120, 1.11, GetParam().avx2);
  const PlainContrast want(120, 1.11);
  for (int n = 0; n <= 40; ++n) {
    // The run sits between guard pixels that the kernel may not touch.
    std::vector<uint32_t> px(std::size_t(n) + 32);
    for (uint32_t& v : px) v = uint32_t(rng());
    const std::vector<uint32_t> before = px;
    rows(px.data() + 16, n);
    for (int i = 0; i < n + 32; ++i) {
      const bool inRun = i >= 16 && i < n + 16;
      ASSERT_EQ(px[i], inRun ? want(before[i]) : before[i]) << "run of " << n << ", pixel " << i - 16;
    }
  }
}

TEST_P(ContrastKernel, MeanPassSumsTheLumaOfTheIncludedPixels) {
  // Every colour and a few more, so that one call also crosses the 2^24 pixels summed at a time.
  std::vector<uint32_t> px = EveryColour();
  for (uint32_t v : {Grey(200), Pix(1, 2, 3, 9), Grey(252), Pix(255, 252, 254), Pix(16, 32, 48), Pix(17, 32, 48)})
    px.push_back(v);
  int64_t sum = 0, count = 0;
  for (uint32_t p : px)
    if (!Excluded(p)) sum += Y(p), ++count;
  imgtools::LumaMean whole;
  imgtools::AddLumaExcluding(px.data(), int(px.size()), whole, GetParam().avx2);
  EXPECT_EQ(whole.sum, sum);
  EXPECT_EQ(whole.count, count);
  imgtools::LumaMean runs;
  InRuns(px, [&](uint32_t* p, int n) { imgtools::AddLumaExcluding(p, n, runs, GetParam().avx2); });
  EXPECT_EQ(runs.sum, sum);
  EXPECT_EQ(runs.count, count);
  imgtools::LumaMean none;
  imgtools::AddLumaExcluding(px.data(), 0, none, GetParam().avx2);
  EXPECT_EQ(none.Value(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ContrastKernel, ::testing::Values(Kernel{"Portable", false}, Kernel{"Avx2", true}),
                         [](const ::testing::TestParamInfo<Kernel>& k) { return std::string(k.param.name); });

}  // namespace

// Tone tables against a plain per-pixel version: every selected pixel's R, G and B through its
// channel's table, the fourth byte and the unselected pixels untouched.
#include <gtest/gtest.h>

#include <random>

#include "imgtools/ImgtoolsCurves.h"
#include "imgtools/ImgtoolsCurvesRows.h"
#include "support/Pixels.h"

// The expected picture is built by hand: each pixel the frame shape selects gets R through r, G
// through g and B through b, with its fourth byte kept, and every other pixel keeps its Photo
// colour. ApplyToneTables must then give the same bytes.
TEST(ApplyToneTables, MatchesTheTablesPixelByPixelWithinTheFrameShape) {
  // A fixed seed makes the random blue table, and so any failure, the same on every run.
  std::mt19937 rng(7);
  TToneTable r, g, b;
  for (int v = 0; v < 256; ++v) {
    // r reverses and g halves and lifts, so a swapped channel shows: v = 40 gives r 215 and g 120,
    // while b is random.
    r[v] = uint8_t(255 - v);
    g[v] = uint8_t(v / 2 + 100);
    b[v] = uint8_t(rng());
  }
  struct Case {
    const char* name;
    int w, h;
    TRect frame;
  } cases[] = {
      {"1 x 1 whole", 1, 1, {0, 0, 1, 1}},
      {"odd picture, inner frame", 35, 39, {3, 5, 30, 33}},
      {"frame beyond the picture", 20, 17, {-4, 6, 25, 40}},
      {"thin frame", 40, 30, {10, 3, 11, 29}},
  };
  // Each frame runs in all four ellipse and inverted combinations.
  for (const Case& c : cases)
    for (bool ellipse : {false, true})
      for (bool inverted : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (ellipse ? " ellipse" : "") + (inverted ? " inverted" : ""));
        TBitmap got, want;
        Make(got, c.w, c.h, Photo);
        Make(want, c.w, c.h, Photo);
        const FrameShapeTest t = FrameShapeSetup(c.frame, ellipse, inverted);
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) {
            // A zero from FrameShape marks an unselected pixel, which keeps its colour in the
            // expected picture.
            if (FrameShape(t, x, y) == 0) continue;
            const uint32_t p = Px(want, x, y);
            // Pix takes R, G, B and the fourth byte in that order, so Chan index 2 feeds the red
            // table, 1 the green and 0 the blue.
            SetPx(want, x, y, Pix(r[Chan(p, 2)], g[Chan(p, 1)], b[Chan(p, 0)], Chan(p, 3)));
          }
        ApplyToneTables({got, c.frame, ellipse, inverted}, r, g, b);
        EXPECT_TRUE(SamePixels(got, want));
      }
}

TEST(ApplyToneTables, MakesA24BitPicture32Bit) {
  TBitmap pic;
  // The picture starts as pf24bit. Identity tables leave the colours alone, so only the format is
  // expected to change.
  Make(pic, 3, 2, [](int x, int y) { return Pix(10 * x, 20 * y, 30); }, pf24bit);
  TToneTable identity;
  for (int v = 0; v < 256; ++v) identity[v] = uint8_t(v);
  ApplyToneTables({pic, {0, 0, 3, 2}, false, false}, identity, identity, identity);
  EXPECT_EQ(pic.PixelFormat(), pf32bit);
  EXPECT_TRUE(PixelsAre(pic, [](int x, int y) { return Pix(10 * x, 20 * y, 30); }));
}

TEST(ToneRows, TheWideKernelGivesThePortableKernelsBytes) {
  // The wide kernel is compared only where it can run. Elsewhere the test is skipped, not failed.
  if (!imgtools::ToneRows::WideAvailable()) GTEST_SKIP() << "this processor has no AVX-512 VBMI";
  std::mt19937 rng(11);
  TToneTable r, g, b;
  for (int v = 0; v < 256; ++v) r[v] = uint8_t(rng()), g[v] = uint8_t(rng()), b[v] = uint8_t(rng());
  const imgtools::ToneRows portable(r, g, b, false), wide(r, g, b, true);
  // A 512-bit register holds 16 pixels of 32 bits. The lengths test no pixels, fewer than one
  // register, exactly one, one more, around two, and a long run with a tail.
  for (int n : {0, 1, 5, 15, 16, 17, 31, 33, 64, 1001}) {
    // The row sits between guard pixels that neither kernel may touch.
    std::vector<uint32_t> a(n + 32);
    for (uint32_t& v : a) v = uint32_t(rng());
    const std::vector<uint32_t> before = a;
    std::vector<uint32_t> c = a;
    // Both kernels get the same bytes at offset 16, which leaves 16 guard pixels on each side.
    portable(a.data() + 16, n);
    wide(c.data() + 16, n);
    for (int i = 0; i < n + 32; ++i) {
      // ASSERT stops at the first differing pixel, so one broken length does not flood the log.
      ASSERT_EQ(a[i], c[i]) << "run of " << n << ", pixel " << i - 16;
      if (i < 16 || i >= n + 16) {
        ASSERT_EQ(a[i], before[i]) << "guard pixel " << i;
      }
    }
  }
}

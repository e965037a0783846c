// The pattern paste: the opacity grids, the blue key mask, the fast feathering against the plain
// two-buffer passes, the 16.16 interpolation and the blend.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imgtools/ImgtoolsPaste.h"
#include "support/Pixels.h"

namespace {

using Plane = std::vector<std::vector<int>>;

// Copies a mask into nested vectors so that two masks compare with == and a mismatch prints both
// planes.
Plane ToPlane(const PasteMask& m) {
  Plane p(m.Height(), std::vector<int>(m.Width()));
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) p[y][x] = m.Row(y)[x];
  return p;
}

// The feathering as written down: n passes, each from the previous pass's values only.
Plane PlainFeather(Plane m, int passes) {
  // An empty plane gives w = 0, so no row is ever indexed.
  const int h = int(m.size()), w = h ? int(m[0].size()) : 0;
  for (int n = 0; n < passes; ++n) {
    // next starts as a copy, so the edge pixels carry over and every read in a pass comes from m,
    // the previous pass.
    Plane next = m;
    // The loops skip the outer one-pixel ring, so it keeps its values through every pass.
    for (int y = 1; y + 1 < h; ++y)
      for (int x = 1; x + 1 < w; ++x) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += m[y + dy][x + dx];
        // This is the truncated 3 x 3 mean, capped at the pixel's own value, so a pass can only
        // lower values. Nine 255s stay 255, while eight 255s and one 0 give 2040 / 9 = 226.
        next[y][x] = std::min(m[y][x], sum / 9);
      }
    m = next;
  }
  return m;
}

// The opacity at (x, y) of a w × h frame, every step as the formulas give it.
int PlainOpacity(const PatternGrid& t, int w, int h, int x, int y) {
  // These are 16.16 steps from the frame onto the 21-point grid, so the last column lands near 20
  // · 65536. A 21-wide frame gives sx = 65536, which is one grid point per pixel. The division
  // needs sides of at least 2.
  const int sx = (20 * 65536) / (w - 1), sy = (20 * 65536) / (h - 1);
  const int X = x * sx, Y = y * sy;
  // xj is clamped to 20 so that the last column never reads past the grid.
  const int xi = X >> 16, fx = X & 0xFFFF, xj = std::min(xi + 1, 20);
  const int yi = Y >> 16, fy = Y & 0xFFFF, yj = std::min(yi + 1, 20);
  // This is a bilinear blend: two horizontal blends, then one vertical blend between them, each
  // shifting the fraction of 65536 away.
  const int top = (t[yi][xi] * (65536 - fx) + t[yi][xj] * fx) >> 16;
  const int bottom = (t[yj][xi] * (65536 - fx) + t[yj][xj] * fx) >> 16;
  return (top * (65536 - fy) + bottom * fy) >> 16;
}

// The final blend as written down, from a plain mask.
void PlainBlend(TBitmap& bmp, int left, int top, const TBitmap& s, const Plane& m, const PatternGrid& t) {
  const int w = s.Width(), h = s.Height();
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const int tx = left + x, ty = top + y;
      if (tx < 0 || ty < 0 || tx >= bmp.Width() || ty >= bmp.Height()) continue;
      const int a = (PlainOpacity(t, w, h, x, y) * m[y][x]) >> 8;
      if (a <= 0) continue;
      const uint32_t d = Px(bmp, tx, ty), p = Px(s, x, y);
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) out |= uint32_t((Chan(d, c) * (255 - a) + Chan(p, c) * a) >> 8) << (8 * c);
      SetPx(bmp, tx, ty, out);
    }
}

// The mask is 0 on the outer ring and where channel 0 is at least 128 while channels 1 and 2 are
// below 128, and 255 everywhere else.
Plane PlainKeyMask(const TBitmap& s) {
  const int w = s.Width(), h = s.Height();
  Plane m(h, std::vector<int>(w, 0));
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const uint32_t p = Px(s, x, y);
      m[y][x] = Chan(p, 0) >= 128 && Chan(p, 1) < 128 && Chan(p, 2) < 128 ? 0 : 255;
    }
  return m;
}

// A picture with blobs of key blue in random places on random colours.
void BluePicture(TBitmap& s, int w, int h, std::mt19937& rng, int blobs) {
  std::vector<std::array<int, 3>> c(blobs);
  for (auto& b : c) b = {int(rng() % std::max(w, 1)), int(rng() % std::max(h, 1)), 1 + int(rng() % 9)};
  Make(s, w, h, [&](int x, int y) {
    for (const auto& b : c)
      if ((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) < b[2] * b[2]) return Pix(rng() % 128, rng() % 128, 128 + rng() % 128);
    return Pix(rng() % 256, 128 + rng() % 128, rng() % 256, rng() % 256);
  });
}

// The ten weights equal 130 · level / 9, truncated; for example, 130 · 4 / 9 = 57.8 gives 57. Each
// point is checked in all four mirrored places of the 21 x 21 grid, and a second call must return
// the same table.
TEST(PastePatterns, GridPointsOfEveryLevelAndTheMirroredQuadrants) {
  EXPECT_EQ((std::array<int, 10>{PatternWeight(0), PatternWeight(1), PatternWeight(2), PatternWeight(3),
                                 PatternWeight(4), PatternWeight(5), PatternWeight(6), PatternWeight(7),
                                 PatternWeight(8), PatternWeight(9)}),
            (std::array<int, 10>{0, 14, 28, 43, 57, 72, 86, 101, 115, 130}));
  struct Point {
    int p, y, x, level;
  } points[] = {
      // pattern 0: level 6 everywhere, the border included
      {0, 0, 0, 6}, {0, 10, 10, 6}, {0, 20, 3, 6},
      // pattern 1, levels 0, 1, 3, 4, 6, 7, 9
      {1, 0, 5, 0}, {1, 1, 1, 1}, {1, 2, 2, 3}, {1, 2, 7, 4}, {1, 3, 3, 6}, {1, 3, 10, 7}, {1, 10, 10, 9},
      {1, 4, 3, 6}, {1, 5, 3, 7},
      // pattern 2, levels 0 … 7 and 9
      {2, 1, 4, 0}, {2, 1, 5, 1}, {2, 2, 5, 2}, {2, 2, 6, 3}, {2, 2, 7, 4}, {2, 2, 8, 5}, {2, 4, 4, 6},
      {2, 3, 9, 7}, {2, 4, 8, 9}, {2, 8, 2, 5},
      // pattern 3, levels 0 … 9
      {3, 2, 2, 0}, {3, 2, 3, 1}, {3, 3, 4, 2}, {3, 2, 6, 3}, {3, 3, 7, 4}, {3, 4, 7, 5}, {3, 4, 8, 6},
      {3, 5, 7, 7}, {3, 5, 10, 8}, {3, 7, 7, 9}, {3, 10, 5, 8}, {3, 8, 6, 8},
  };
  const auto& t = PastePatterns();
  for (const Point& q : points) {
    SCOPED_TRACE(testing::Message() << "pattern " << q.p << " (" << q.x << ", " << q.y << ")");
    const int want = PatternWeight(q.level);
    // The same value in all four mirrored places.
    EXPECT_EQ(t[q.p][q.y][q.x], want);
    EXPECT_EQ(t[q.p][q.y][20 - q.x], want);
    EXPECT_EQ(t[q.p][20 - q.y][q.x], want);
    EXPECT_EQ(t[q.p][20 - q.y][20 - q.x], want);
  }
  EXPECT_EQ(&PastePatterns(), &t) << "built once";
}

TEST(PatternOpacity, InterpolatesTheGridInSixteenSixteen) {
  std::mt19937 rng(5);
  for (int p = 0; p < 4; ++p)
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{2, 2}, {3, 7}, {21, 21}, {40, 15}, {977, 601}}) {
      // sx must equal the plain formula. The random points then compare the table path with
      // PlainOpacity.
      const PatternSteps st = PatternStepsFor(w, h);
      EXPECT_EQ(st.sx, (20 * 65536) / (w - 1));
      for (int i = 0; i < 50; ++i) {
        const int x = int(rng() % w), y = int(rng() % h);
        ASSERT_EQ(PatternOpacity(PastePatterns()[p], st, x, y), PlainOpacity(PastePatterns()[p], w, h, x, y))
            << "pattern " << p << " " << w << "x" << h << " at " << x << "," << y;
      }
    }
  // A 21 × 21 frame meets the grid points exactly.
  const PatternSteps st = PatternStepsFor(21, 21);
  EXPECT_EQ(PatternOpacity(PastePatterns()[3], st, 7, 5), PatternWeight(7));
}

TEST(KeyMask, ZeroOnKeyBlueAndAlongTheEdges) {
  TBitmap s;
  MakeRows(s, {
                  {Pix(255, 255, 255), Pix(255, 255, 255), Pix(255, 255, 255), Pix(255, 255, 255)},
                  {Pix(0, 0, 128), Pix(127, 127, 128), Pix(0, 0, 127), Pix(0, 0, 255)},
                  {Pix(0, 0, 255), Pix(128, 0, 255), Pix(0, 128, 200), Pix(0, 0, 0)},
                  {Pix(0, 0, 0), Pix(0, 0, 0), Pix(0, 0, 0), Pix(0, 0, 0)},
              });
  PasteMask m(4, 4);
  KeyMask(m, s);
  // Tracing the mask: (1, 1) is Pix(127, 127, 128), which keys, so it is 0. (2, 1) is Pix(0, 0,
  // 127), one short of 128, so it is 255. (1, 2) and (2, 2) each fail one of the other channel
  // tests, so they are 255. The edges are 0 whatever their colour.
  EXPECT_EQ(ToPlane(m), (Plane{{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 255, 0}, {0, 0, 0, 0}}));
  std::mt19937 rng(9);
  // Pictures with a side of at most 2 are all border, so their whole mask is 0.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 5}, {5, 2}, {3, 3}, {97, 41}}) {
    BluePicture(s, w, h, rng, 12);
    PasteMask k(w, h);
    KeyMask(k, s);
    EXPECT_EQ(ToPlane(k), PlainKeyMask(s)) << w << "x" << h;
  }
}

// The change flags of the fast passes (a bit per 32 columns, 64 bits a word): widths around a
// chunk and around one and two words, thin frames, masks of noise, of blobs and of uniform
// areas, few and many passes (in wavefronts of 16).
TEST(FeatherMask, MatchesThePlainPassesOnRandomMasks) {
  std::mt19937 rng(1);
  struct Case {
    int w, h, passes;
  } cases[] = {{1, 1, 3},      {2, 9, 5},     {9, 2, 5},      {3, 3, 70},     {4, 5, 64},    {31, 20, 17},
               {32, 20, 16},   {33, 21, 15},  {66, 8, 80},    {129, 30, 64},  {200, 150, 64}, {2048, 7, 20},
               {2049, 6, 33},  {2080, 9, 18}, {4100, 6, 30},  {4160, 9, 64},  {300, 40, 0},   {300, 40, 1},
               {31, 300, 90}};
  for (const Case& c : cases)
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " passes " << c.passes << " kind " << kind);
      PasteMask m(c.w, c.h);
      if (kind == 2) {
        TBitmap s;
        BluePicture(s, c.w, c.h, rng, 3 + c.w * c.h / 400);
        KeyMask(m, s);
      } else {
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) m.Row(y)[x] = kind == 0 ? uint8_t(rng()) : (rng() % 97 ? 255 : 0);
      }
      // The plain result is taken first, because FeatherMask changes m in place.
      const Plane want = PlainFeather(ToPlane(m), c.passes);
      FeatherMask(m, c.passes);
      const Plane got = ToPlane(m);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) ASSERT_EQ(got[y][x], want[y][x]) << "at " << x << "," << y;
    }
}

// A flat colour that never keys gives 255 inside and 0 on the edge. Feathering turns this into a
// ramp that climbs from the edge without dips toward the middle of row 100.
TEST(FeatherMask, FallsOffTowardsTheBorderAndNeverRises) {
  TBitmap s;
  MakeFlat(s, 300, 200, Pix(200, 100, 50));
  PasteMask m(300, 200);
  KeyMask(m, s);
  FeatherMask(m, FeatherPasses(300));
  // The pass count follows the width: 64 for 300 and 375 for 6000.
  EXPECT_EQ(FeatherPasses(300), 64);
  EXPECT_EQ(FeatherPasses(6000), 375);
  EXPECT_EQ(m.Row(100)[150], 255) << "further from the border than the passes reach";
  for (int x = 0; x < 150; ++x) EXPECT_LE(m.Row(100)[x], m.Row(100)[x + 1]) << x;
  EXPECT_EQ(m.Row(100)[0], 0);
  EXPECT_LT(m.Row(100)[1], 40);
}

TEST(BlendPattern, MatchesThePlainBlend) {
  std::mt19937 rng(4);
  for (int i = 0; i < 40; ++i) {
    // Pictures start at 2 x 2, and offsets run from -5 to past the target's far side, so clipping
    // is exercised on every side. About a third of the mask values are 255, and the rest are
    // random.
    const int w = 2 + int(rng() % 60), h = 2 + int(rng() % 50), p = int(rng() % 4);
    const int W = 10 + int(rng() % 60), H = 10 + int(rng() % 50);
    const int left = int(rng() % W) - 5, top = int(rng() % H) - 5;
    SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << left << "," << top << " on " << W << "x" << H
                                    << " pattern " << p);
    TBitmap s, bmp, want;
    BluePicture(s, w, h, rng, 4);
    Make(bmp, W, H, [&](int, int) { return uint32_t(rng()); });
    PasteMask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.Row(y)[x] = uint8_t(rng() % 3 ? rng() : 255);
    want.Assign(bmp);
    PlainBlend(want, left, top, s, ToPlane(m), PastePatterns()[p]);
    BlendPattern(bmp, left, top, s, m, PastePatterns()[p]);
    ASSERT_TRUE(SamePixels(bmp, want));
  }
}

// PatternPaste must equal these plain steps in order: resample the picture to the frame's size
// when it differs, key it, feather it with FeatherPasses of the frame width, and blend it at the
// frame's top-left.
TEST(PatternPaste, WholeAgainstThePlainSteps) {
  std::mt19937 rng(8);
  for (int i = 0; i < 12; ++i) {
    const int W = 40 + int(rng() % 60), H = 30 + int(rng() % 60);
    const int L = int(rng() % (W - 3)), T = int(rng() % (H - 3));
    // Both sides of the frame are at least 2, and Right is at most L + 2 + (W - L - 2) = W, so the
    // frame stays on bmp.
    const TRect f{L, T, L + 2 + int(rng() % (W - L - 1)), T + 2 + int(rng() % (H - T - 1))};
    const int p = int(rng() % 4);
    const bool sameSize = i % 2;
    TBitmap pic, bmp, want, s;
    // Odd i gives a picture already the frame's size, so no resampling is needed. Even i gives a
    // picture of 5 to 84 pixels per side.
    BluePicture(pic, sameSize ? f.Width() : 5 + int(rng() % 80), sameSize ? f.Height() : 5 + int(rng() % 80), rng, 6);
    Make(bmp, W, H, [&](int x, int y) { return Photo(x, y); });
    want.Assign(bmp);
    s.Assign(pic);
    if (!sameSize) {
      TBitmap copy;
      copy.Assign(pic);
      s.SetSize(f.Width(), f.Height());
      ResampleInto(s, 0, 0, f.Width(), f.Height(), copy);
    }
    PlainBlend(want, f.Left, f.Top, s, PlainFeather(PlainKeyMask(s), FeatherPasses(f.Width())), PastePatterns()[p]);
    ASSERT_TRUE(PatternPaste(bmp, f, p, pic));
    ASSERT_TRUE(SamePixels(bmp, want)) << f.Left << "," << f.Top << "," << f.Right << "," << f.Bottom;
  }
}

// Pattern 0 has level 6, weight 86, on every grid point, so without keying the opacity is uniform.
TEST(PatternPaste, PatternZeroWithoutBlueIsAUniformThirdFadingAtTheBorder) {
  TBitmap bmp, pic;
  MakeFlat(bmp, 220, 220, Grey(0));
  MakeFlat(pic, 200, 200, Pix(255, 255, 255));
  const TRect f{10, 10, 210, 210};
  ASSERT_TRUE(PatternPaste(bmp, f, 0, pic));
  // White over black: each channel is 255 · a >> 8, and a = 86 · 255 >> 8 = 85 where the mask is 255.
  EXPECT_EQ(Px(bmp, 110, 110), Grey(84));
  int most = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 220; ++x) {
      // Columns and rows 10 and 209 form the frame's outer ring, where the mask is 0, and
      // everything beyond them is outside the frame, so all of it stays black.
      const bool border = x <= 10 || y <= 10 || x >= 209 || y >= 209;
      if (border) {
        ASSERT_EQ(Px(bmp, x, y), Grey(0)) << x << "," << y;
      }
      most = std::max(most, Chan(Px(bmp, x, y), 0));
    }
  EXPECT_EQ(most, 84);
  // The opacity falls off toward the edge: the first inner column is below 10, and each step
  // toward the middle is at least as bright as the one before.
  EXPECT_LT(Chan(Px(bmp, 11, 110), 0), 10) << "next to the border";
  for (int x = 11; x < 110; ++x) EXPECT_LE(Px(bmp, x, 110), Px(bmp, x + 1, 110)) << x;
}

// Frames 2 pixels wide or high have no inner pixels, so nothing is drawn, yet the call reports
// success. Frames 1 pixel wide or high, and empty frames, are refused. In every case bmp must stay
// unchanged.
TEST(PatternPaste, ThinFrames) {
  TBitmap bmp, pic, before;
  Make(bmp, 30, 20, [](int x, int y) { return Photo(x, y); });
  before.Assign(bmp);
  struct Case {
    const char* name;
    TRect frame;
    bool done;
  } cases[] = {
      {"2 pixels wide: no interior, done", {4, 3, 6, 18}, true},
      {"2 pixels high: no interior, done", {4, 3, 25, 5}, true},
      {"1 pixel wide: refused", {4, 3, 5, 18}, false},
      {"1 pixel high: refused", {4, 3, 25, 4}, false},
      {"empty: refused", {4, 3, 4, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFlat(pic, 9, 9, Pix(255, 0, 0));
    EXPECT_EQ(PatternPaste(bmp, c.frame, 1, pic), c.done);
    EXPECT_TRUE(SamePixels(bmp, before));
  }
}

}  // namespace

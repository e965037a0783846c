// Whiteboard cleaning and its stages.
#include <gtest/gtest.h>

#include "imgtools/Imgtools.h"
#include "support/Pixels.h"

namespace {

// One pixel to paint over a flat background: its position and its full 32-bit value, fourth byte
// included.
struct Dot {
  int x, y;
  uint32_t v;
};

// Fills a w x h picture with back, then writes the dots in list order, so a later dot at the same
// position replaces an earlier one.
void MakeDots(TBitmap& b, int w, int h, uint32_t back, std::initializer_list<Dot> dots) {
  MakeFlat(b, w, h, back);
  for (const Dot& d : dots) SetPx(b, d.x, d.y, d.v);
}

// Keeps the three colour bytes and drops the fourth, which the stages may rewrite (MarkerRestore
// stores the luma there), so comparisons of colour ignore it.
uint32_t Colour(uint32_t p) { return p & 0x00FFFFFF; }

TEST(MarkerRestore, HandComputedCentres) {
  // 9 x 9 of grey 200 (Y 200): only (4, 4) is in the range. Σ K9 · Y = Σ weight · (Y - 200).
  struct Case {
    const char* name;
    std::initializer_list<Dot> dots;
    uint32_t want;
  };
  const Case cases[] = {
      // Y 102: Σ = 12 · -98, a = -1176 / 57 = -20, b = 215, c = 95; normalised (255, 76, 63).
      {"red marker", {{4, 4, Pix(200, 60, 50)}}, Pix(215, 28, 23)},
      // Y 73: a = -1524 / 57 = -26, b = 203, c = 47; normalised (46, 69, 255).
      {"blue marker", {{4, 4, Pix(40, 60, 220)}}, Pix(8, 12, 203)},
      // Y 135: a = -780 / 57 = -13, b = 229, c = 151; normalised (63, 255, 76).
      {"green marker", {{4, 4, Pix(50, 200, 60)}}, Pix(37, 229, 45)},
      // Y 18 < 32: R = G = B = 18; a = -2184 / 57 = -38, c = 0.
      {"dark stroke", {{4, 4, Pix(10, 20, 30)}}, Grey(0)},
      // Grey 150 and grey 50 on its right (weight 5): Σ = -600 - 750, a = -23, c = 71.
      {"grey stroke", {{4, 4, Grey(150)}, {5, 4, Grey(50)}}, Grey(71)},
      // Grey 0 at (4, 0) (weight -1): Σ = 200, a = 3, b = c = 255.
      {"board next to a stroke", {{4, 0, Grey(0)}}, Grey(255)},
      // Grey 0 at (0, 0) has weight 0: still the flat board.
      {"corner weight 0", {{0, 0, Grey(0)}}, Grey(255)},
  };
  // Each case builds a fresh board, so no case sees another case's dots or results.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    MakeDots(b, 9, 9, Grey(200), c.dots);
    // On a 9 x 9 picture only the centre (4, 4) is recomputed, from its whole 9 x 9 neighbourhood;
    // every other pixel is in the untouched border.
    MarkerRestore(b, 0, 0, 9, 9);
    EXPECT_EQ(Colour(Px(b, 4, 4)), c.want);
    EXPECT_EQ(Px(b, 3, 4), Pix(200, 200, 200, 200));  // outside the range: colour kept, X = luma
  }
}

TEST(MarkerRestore, LeavesAFourPixelBorderAndStoresLumaEverywhere) {
  TBitmap b, orig;
  Make(b, 14, 12, Photo);
  orig.Assign(b);
  // The frame reaches left of 0 and past the width of 14; the range that the checks below expect
  // is x 4 … 9 and y 4 … 8, matching the inRange test.
  MarkerRestore(b, -3, 0, 100, 9);  // range x 4 … 9, y 4 … 8
  int changed = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 14; ++x) {
      const uint32_t p = Px(orig, x, y);
      // The fourth byte expected everywhere, inside the range or not, is the luma of the pixel's
      // original channels.
      const int luma = Luma((p >> 16) & 255, (p >> 8) & 255, p & 255);
      EXPECT_EQ(Px(b, x, y) >> 24, uint32_t(luma)) << x << ", " << y;
      const bool inRange = x >= 4 && x < 10 && y >= 4 && y < 9;
      if (!inRange) {
        EXPECT_EQ(Colour(Px(b, x, y)), Colour(p)) << x << ", " << y;
      }
      // Only pixels in the 6 x 5 = 30 range can change; requiring more than 20 of them to differ
      // shows the stage really rewrote the photo-like area rather than passing it through.
      changed += inRange && Colour(Px(b, x, y)) != Colour(p);
    }
  EXPECT_GT(changed, 20);
}

TEST(BoostStrokes, HandComputedCentres) {
  // 11 x 11 of grey 200: only (5, 5) is in the range; s = Σ K10 · (v - 200), clamp(s / 14 + 255, 0, 235).
  struct Case {
    const char* name;
    std::initializer_list<Dot> dots;
    uint32_t want;
  };
  const Case cases[] = {
      {"flat board: 255 clamped to 235", {}, Grey(235)},
      {"centre 100 (weight 18): -1800 / 14 = -128", {{5, 5, Grey(100)}}, Grey(127)},
      {"and 0 at dx -4 (weight -1): -1600 / 14", {{5, 5, Grey(100)}, {1, 5, Grey(0)}}, Grey(141)},
      {"0 at dx -5 lies outside the kernel", {{5, 5, Grey(100)}, {0, 5, Grey(0)}}, Grey(127)},
      {"0 at the corner (dx -4, dy -4) has weight 0", {{5, 5, Grey(100)}, {1, 1, Grey(0)}}, Grey(127)},
      {"0 at (dx -1, dy -4) has weight -1", {{5, 5, Grey(100)}, {4, 1, Grey(0)}}, Grey(141)},
      {"0 at (dx 2, dy 5) has weight -1", {{5, 5, Grey(100)}, {7, 10, Grey(0)}}, Grey(141)},
      {"0 at (dx 3, dy 5) has weight 0", {{5, 5, Grey(100)}, {8, 10, Grey(0)}}, Grey(127)},
      {"the block below right counts 18 too: 18 · -200 / 14 = -257", {{6, 6, Grey(0)}}, Grey(0)},
      // R: -1800 - 2700 + 200; G: -2700 + 200 = -2500 / 14 = -178; B: -2700 - 2700 + 200.
      {"channels apart", {{5, 5, Pix(100, 200, 50)}, {6, 6, Grey(50)}, {1, 5, Grey(0)}}, Pix(0, 77, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    // The board carries a fourth byte of 0x66, so the last check can compare what the stage leaves
    // in that byte at two border pixels.
    MakeDots(b, 11, 11, Grey(200) | 0x66000000, c.dots);
    BoostStrokes(b, 0, 0, 11, 11);
    EXPECT_EQ(Colour(Px(b, 5, 5)), c.want);
    EXPECT_EQ(Px(b, 4, 5) >> 24, Px(b, 4, 4) >> 24);
  }
}

TEST(BoostStrokes, LeavesAFivePixelBorder) {
  TBitmap b;
  MakeFlat(b, 16, 14, Grey(255) | 0x11000000);
  BoostStrokes(b, 0, 0, 16, 14);
  EXPECT_TRUE(PixelsAre(b, [](int x, int y) {
    // With 16 x 14 and a five-pixel border the changed block is x 5 … 10 and y 5 … 8; flat 255
    // there is capped to 235, the rest stays 255, and the fourth byte is kept.
    return (x >= 5 && x < 11 && y >= 5 && y < 9 ? Grey(235) : Grey(255)) | 0x11000000;
  }));
}

TEST(ColourStrokes, HandComputedCentres) {
  // 3 x 3, only (1, 1) in the range; s = (8 neighbours + 30 · pixel) / 38.
  struct Case {
    const char* name;
    uint32_t around, centre, want;
  };
  const Case cases[] = {
      // Ys = 1800 >> 4 = 112, grey = 112 · 12 >> 4 = 84; B = min(255, 200 + 5 · 100).
      {"blue", Pix(100, 100, 200), Pix(100, 100, 200), Pix(84, 84, 255)},
      // Ys = 156, grey 117; G = min(255, 200 + 100).
      {"green", Pix(100, 200, 100), Pix(100, 200, 100), Pix(117, 255, 117)},
      // Ys = 131, grey 98; R = min(255, 200 + 2 · 100).
      {"red", Pix(200, 100, 100), Pix(200, 100, 100), Pix(255, 98, 98)},
      // Red needs more than 12 over the others: Ys = Y0 = 103, not darker: white.
      {"weak red", Pix(112, 100, 100), Pix(112, 100, 100), Grey(255)},
      // s = (1600 + 3000) / 38 = 121; Y0 = 100 < 121: grey = 1452 >> 4.
      {"darker than around", Grey(200), Grey(100), Grey(90)},
      // s = (800 + 6000) / 38 = 178; Y0 = 200: white.
      {"lighter than around", Grey(100), Grey(200), Grey(255)},
      // Flat 235: Ys = Y0 = 235: white.
      {"boosted board", Grey(235), Grey(235), Grey(255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    // The centre may differ from the eight pixels around it; on 3 x 3 it is the only pixel in the
    // range.
    MakeDots(b, 3, 3, c.around, {{1, 1, c.centre}});
    ColourStrokes(b, 0, 0, 3, 3);
    EXPECT_EQ(Colour(Px(b, 1, 1)), c.want);
    // The border pixel (0, 1) must come back exactly, fourth byte included.
    EXPECT_EQ(Px(b, 0, 1), c.around);
  }
}

TEST(FillGaps, LightPixelsBetweenDarkOnesTurnGrey) {
  struct Case {
    const char* name;
    uint32_t centre, up, left, right, down, want;
  };
  const Case cases[] = {
      // n = 3: (690 + 300 + 150) / 9 = 126, (126 + 255) >> 1 = 190.
      {"two dark neighbours", Grey(230), Grey(100), Grey(50), Grey(240), Grey(240), Grey(190)},
      {"one dark neighbour", Grey(230), Grey(100), Grey(240), Grey(240), Grey(240), Grey(230)},
      {"centre too dark (Luma 219)", Grey(219), Grey(100), Grey(50), Grey(240), Grey(240), Grey(219)},
      // G 199 counts, G 200 does not: (690 + 199·3 + 100·3 + ...) with n = 3:
      // 230·3 + (10 + 199 + 10) + (10 + 199 + 10) = 1128 / 9 = 125 -> 190.
      {"G below 200 counts", Grey(230), Pix(10, 199, 10), Pix(10, 199, 10), Pix(10, 200, 10), Grey(240),
       Grey(190)},
      // n = 5: (690 + 4 · 0) / 15 = 46, (46 + 255) >> 1 = 150.
      {"all four dark", Grey(230), Grey(0), Grey(0), Grey(0), Grey(0), Grey(150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    // Only the centre and its four edge neighbours are set; the diagonal corners stay grey 255.
    MakeDots(b, 3, 3, Grey(255),
             {{1, 1, c.centre}, {1, 0, c.up}, {0, 1, c.left}, {2, 1, c.right}, {1, 2, c.down}});
    FillGaps(b, 0, 0, 3, 3);
    EXPECT_EQ(Colour(Px(b, 1, 1)), c.want);
  }
  // Neighbours are read from the picture before the stage: a pixel made grey does not count
  // as dark for the next one. Row: dark, light, light, dark -> both lights have one dark
  // horizontal neighbour plus the dark row above.
  TBitmap r;
  // Row 0 and columns 0 and 3 are black and the rest is 240, so (1, 1) has the dark row above and
  // dark on its left: 240 · 3 = 720 over 9 is 80, and (80 + 255) >> 1 = 167.
  Make(r, 6, 3, [](int x, int y) { return y == 0 || x == 0 || x == 3 ? Grey(0) : Grey(240); });
  FillGaps(r, 0, 0, 6, 3);
  EXPECT_EQ(Colour(Px(r, 1, 1)), Grey((720 / 9 + 255) >> 1));
  // (2, 1) has 0 above and 0 on its right; its left neighbour (1, 1) is read as the original 240,
  // not as the 167 that would count as dark (G below 200).
  EXPECT_EQ(Colour(Px(r, 2, 1)), Grey((720 / 9 + 255) >> 1));
  EXPECT_EQ(Colour(Px(r, 4, 1)), Grey((720 / 9 + 255) >> 1));  // left 0 and above 0
}

// The pipeline spelt out with the stages.
void Pipeline(TBitmap& work, bool strong) {
  // Contrast goes up over the whole picture at 1.2; strong uses BoostStrokes and then
  // ColourStrokes on the picture shrunk by 5 on each side, otherwise MarkerRestore; FillGaps runs
  // last. The WhiteboardClean tests compare against this order, so any change to the stages' order
  // or factor must be made here too.
  const int W = work.Width(), H = work.Height();
  ContrastUp({work, {0, 0, W, H}, false, false}, 1.2);
  if (strong) {
    BoostStrokes(work, 0, 0, W, H);
    ColourStrokes(work, 5, 5, W - 5, H - 5);
  } else {
    MarkerRestore(work, 0, 0, W, H);
  }
  FillGaps(work, 0, 0, W, H);
}

// part is resized to r and filled from b at r.Left + x, r.Top + y without clipping, so r must lie
// inside b; the caller at 553 clips the frame first.
void CopyOut(TBitmap& part, const TBitmap& b, const TRect& r) {
  part.SetSize(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) SetPx(part, x, y, Px(b, r.Left + x, r.Top + y));
}

// Diagonal dark strokes where (x + 2y) % 23 < 2 win over the red row every 9 lines and the blue
// column every 13; the rest is near-white, with red 215 … 221 and blue 210 … 214 varying with x
// and y.
uint32_t Board(int x, int y) {
  // A light board with strokes and marker lines.
  if ((x + 2 * y) % 23 < 2) return Pix(30, 30, 40);
  if (y % 9 == 4) return Pix(200, 40, 40);
  if (x % 13 == 6) return Pix(40, 60, 190);
  return Pix(215 + (x % 7), 218, 210 + (y % 5));
}

TEST(WhiteboardClean, FrameUpTo1600WideAtFullSize) {
  for (bool strong : {false, true}) {
    SCOPED_TRACE(strong ? "strong" : "normal");
    TBitmap b, orig, want;
    // Every pixel carries the fourth byte 0x5A so the check can see that WhiteboardClean keeps it
    // inside the frame.
    Make(b, 40, 30, [](int x, int y) { return Board(x, y) | 0x5A000000; });
    orig.Assign(b);
    const TRect frame{3, 2, 37, 28};
    // The 34 x 26 frame is copied out and run through Pipeline to give the expected pixels; being
    // far under 1600 wide, it is worked at full size.
    CopyOut(want, b, frame);
    Pipeline(want, strong);
    WhiteboardClean(b, frame, strong);
    EXPECT_TRUE(PixelsAre(b, [&](int x, int y) {
      const bool in = x >= frame.Left && x < frame.Right && y >= frame.Top && y < frame.Bottom;
      // Pixels outside the frame must be exactly the originals.
      if (!in) return Px(orig, x, y);
      return Colour(Px(want, x - frame.Left, y - frame.Top)) | 0x5A000000;  // X kept
    }));
  }
}

TEST(WhiteboardClean, WideFrameWorkedAt1600AndLifted) {
  // 3200 wide: f = 0.5, worked at 1600 x 12 and enlarged back; values above 250 become 255.
  TBitmap b, want, small;
  Make(b, 3210, 24, Board);
  const TRect frame{5, 0, 3205, 24};
  CopyOut(want, b, frame);
  // Mirrors the wide path: the 3200 x 24 frame is resampled down to 1600 x 12, cleaned in normal
  // mode and resampled back to 3200 x 24.
  small.SetSize(1600, 12);
  ResampleInto(small, 0, 0, 1600, 12, want);
  Pipeline(small, false);
  ResampleInto(want, 0, 0, 3200, 24, small);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 3200; ++x) {
      uint32_t p = Px(want, x, y);
      for (int c = 0; c < 3; ++c)
        if (((p >> (8 * c)) & 255) > 250) p |= 0xFFu << (8 * c);
      SetPx(want, x, y, p);
    }
  WhiteboardClean(b, frame, false);
  int lifted = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 3200; ++x) {
      const uint32_t got = Colour(Px(b, frame.Left + x, y));
      // ASSERT stops at the first mismatch instead of reporting up to 76 800 of them.
      ASSERT_EQ(got, Colour(Px(want, x, y))) << x << ", " << y;
      for (int c = 0; c < 3; ++c) {
        const int v = (got >> (8 * c)) & 255;
        // After the lift no channel may remain in 251 … 254.
        EXPECT_FALSE(v > 250 && v < 255) << x << ", " << y;
        lifted += v == 255;
      }
    }
  // At least one lifted channel shows that the lift really happened in this picture.
  EXPECT_GT(lifted, 0);
  // Columns 0 and 3209 lie outside the frame (5 … 3204) and keep their Board values.
  EXPECT_EQ(Px(b, 0, 0), Board(0, 0));
  EXPECT_EQ(Px(b, 3209, 23), Board(3209, 23));
}

TEST(WhiteboardClean, OddReductionUsesTheTruncatedSize) {
  // 1700 wide: f = 1600 / 1700, the work copy is (int)(1700 · f) x (int)(20 · f).
  TBitmap b, want, small;
  Make(b, 1700, 20, Board);
  const double f = 1600.0 / 1700;
  // The expected size uses the same double product and truncation, e.g. sh = int(20 · 0.941…) =
  // 18, so it matches even where a product falls just under a whole number.
  const int sw = int(1700 * f), sh = int(20 * f);
  CopyOut(want, b, {0, 0, 1700, 20});
  small.SetSize(sw, sh);
  ResampleInto(small, 0, 0, sw, sh, want);
  Pipeline(small, true);
  ResampleInto(want, 0, 0, 1700, 20, small);
  WhiteboardClean(b, {0, 0, 1700, 20}, true);
  EXPECT_TRUE(PixelsAre(
      b,
      [&](int x, int y) {
        uint32_t p = Colour(Px(want, x, y));
        for (int c = 0; c < 3; ++c)
          if (((p >> (8 * c)) & 255) > 250) p |= 0xFFu << (8 * c);
        return p;
      },
      0x00FFFFFF));
}

TEST(WhiteboardClean, WideFrameInsideAPictureGivesWhatThatPartGivesAlone) {
  struct Case {
    const char* name;
    TRect frame;
  };
  const Case cases[] = {
      {"away from every edge", {7, 5, 1900, 17}},
      {"one row: the work copy is grown to two", {3, 9, 1703, 10}},
      {"two rows", {0, 4, 1650, 6}},
      {"reaching past the right and bottom edges", {300, 12, 2400, 40}},
  };
  for (const Case& c : cases)
    for (bool strong : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (strong ? " strong" : ""));
      TBitmap b, orig, part;
      Make(b, 1910, 20, [](int x, int y) { return Board(x, y) | 0x5A000000; });
      orig.Assign(b);
      // The expected region is the frame clipped to the 1910 x 20 picture, because CopyOut reads
      // unclipped; the last case's 2400 and 40 become 1910 and 20.
      const TRect f{c.frame.Left, c.frame.Top, std::min(c.frame.Right, 1910), std::min(c.frame.Bottom, 20)};
      CopyOut(part, b, f);
      // The cut-out part, cleaned as a picture of its own, is the reference; the frame cleaned in
      // place must give the same colours, so pixels beyond the frame must not affect the result.
      WhiteboardClean(part, {0, 0, part.Width(), part.Height()}, strong);
      WhiteboardClean(b, c.frame, strong);
      EXPECT_TRUE(PixelsAre(b, [&](int x, int y) {
        const bool in = x >= f.Left && x < f.Right && y >= f.Top && y < f.Bottom;
        return in ? Colour(Px(part, x - f.Left, y - f.Top)) | 0x5A000000 : Px(orig, x, y);
      }));
    }
}

TEST(WhiteboardClean, CleanBoardStaysWhite) {
  TBitmap b;
  MakeFlat(b, 30, 20, Grey(255));
  WhiteboardClean(b, {0, 0, 30, 20}, false);
  EXPECT_TRUE(PixelsAre(
      b, [](int, int) { return Grey(255); }, 0x00FFFFFF));
}

TEST(WhiteboardClean, FrameOutsideThePictureIsClipped) {
  TBitmap b, c;
  Make(b, 30, 24, Board);
  c.Assign(b);
  // The frame reaches past the top, left and bottom edges and must act exactly like the same frame
  // clipped to (0, 0, 20, 24).
  WhiteboardClean(b, {-5, -7, 20, 50}, false);
  WhiteboardClean(c, {0, 0, 20, 24}, false);
  EXPECT_TRUE(SamePixels(b, c));
  TBitmap d, e;
  Make(d, 10, 10, Board);
  e.Assign(d);
  // A frame starting right of the 10-wide picture and one of zero width (4 to 4) must leave the
  // picture as it was.
  WhiteboardClean(d, {12, 0, 20, 10}, true);
  WhiteboardClean(d, {4, 4, 4, 9}, true);
  EXPECT_TRUE(SamePixels(d, e));
}

}  // namespace

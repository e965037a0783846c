// The histogram: counts with the random spread, square roots, smoothing, peak, low level, grey.
#include <gtest/gtest.h>

#include <numeric>

#include "forms/unithistogram/model/UnithistogramLevels.h"
#include "imgtools/Imgtools.h"
#include "support/PictureHelpers.h"
#include "support/Pixels.h"

namespace {
// Every r of 0 … 15 once per 16 pixels, in order.
TRandomBits EveryOffsetInTurn() {
  // The same source as the window test: two words give the offsets 0 … 15 once each, across 16
  // pixels.
  return [n = 0]() mutable { return (n++ % 2) ? 0xFEDCBA98u : 0x76543210u; };
}
}  // namespace

TEST(HistogramCounts, OnePlainColourSpreadsOverSixteenLevels) {
  struct Case {
    int y;
    int firstCounted;  // lower levels fall below 0 and are not counted
  } cases[] = {{128, 120}, {8, 0}, {3, 0}, {0, 0}, {255, 247}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    TBitmap b;
    MakeFlat(b, 16, 16, Grey(c.y));
    THistogram h;
    CountLuminance(b, h, EveryOffsetInTurn());
    for (int v = 0; v < 272; ++v) {
      const bool inside = v >= c.firstCounted && v <= c.y + 7;
      EXPECT_EQ(h.Counts[v], inside ? 16u : 0u) << "level " << v;
    }
    // CountLuminance writes each pixel's luma into its fourth byte, and a flat grey's luma is the
    // grey itself.
    EXPECT_EQ(XAt(b, 5, 7), c.y);
  }
}

TEST(HistogramCounts, FourBitsPerPixelLowestFirstAndLuminanceInTheFourthByte) {
  TBitmap b;
  Make(b, 3, 3, [](int x, int y) { return Pix(255 * (x == 0), 255 * (x == 1), 255 * (x == 2), 7 * y); });
  THistogram h;
  int calls = 0;
  CountLuminance(b, h, [&] {
    ++calls;
    return 0x0000000Fu;  // r = 15 for the first pixel of each word, 0 for the others
  });
  // One word gives offsets for eight pixels, so nine pixels take two words.
  EXPECT_EQ(calls, 2);  // 9 pixels, 8 per word
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(XAt(b, 0, y), Luma(255, 0, 0));
    EXPECT_EQ(XAt(b, 1, y), Luma(0, 255, 0));
    EXPECT_EQ(XAt(b, 2, y), Luma(0, 0, 255));
  }
  // Pixel 0 (red, 79) and pixel 8 (blue, 31) start a word; every other pixel has r = 0.
  EXPECT_EQ(h.Counts[79 + 7], 1u);
  // Level = luma + r − 8. Pixels 3 and 6 are red with r = 0, giving 71. Green pixels 1, 4 and 7
  // all give 135. Blue pixels 2 and 5 give 23, while pixel 8, with r = 15, gives 38.
  EXPECT_EQ(h.Counts[79 - 8], 2u);
  EXPECT_EQ(h.Counts[143 - 8], 3u);
  EXPECT_EQ(h.Counts[31 + 7], 1u);
  EXPECT_EQ(h.Counts[31 - 8], 2u);
  // These are plain counts, one per pixel, with no roots taken, so they sum to the nine pixels.
  EXPECT_EQ(std::accumulate(h.Counts.begin(), h.Counts.end(), 0u), 9u);
}

TEST(HistogramCounts, TheRealSourceStaysWithinTheSpreadAndCountsEveryPixel) {
  TBitmap b;
  MakeFlat(b, 100, 50, Grey(90));
  // 5000 pixels of grey 90 fall on levels 82 … 97, about 312 each.
  const THistogram h = MakeHistogram(b, MakeRandomBits());
  uint32_t total = 0;
  for (int v = 0; v < 272; ++v) {
    if (v < 82 || v > 97) {
      EXPECT_EQ(h.Counts[v], 0u) << "level " << v;
    } else {
      EXPECT_GT(h.Counts[v], 0u) << "level " << v;  // the root of about 312
    }
  }
  for (int v = 82; v <= 97; ++v) total += h.Counts[v] * h.Counts[v];
  // Each truncated root squared is at most its count, so the sum of squares cannot pass the 5000
  // pixels.
  EXPECT_LE(total, 5000u);  // square roots truncate
  EXPECT_GE(h.PeakLevel, 82);
  EXPECT_LE(h.PeakLevel, 97);
}

TEST(HistogramSmoothing, PlainPictureGivesPeakLowLevelAndOneGrey) {
  TBitmap b;
  MakeFlat(b, 16, 16, Grey(128));
  const THistogram h = MakeHistogram(b, EveryOffsetInTurn());
  // sqrt 16 = 4 at 120 … 135; full windows at 124 … 132 sum to 32.
  EXPECT_EQ(h.Smoothed[124], 4u);
  EXPECT_EQ(h.Smoothed[132], 4u);
  EXPECT_EQ(h.Smoothed[133], 3u);
  EXPECT_EQ(h.Smoothed[118], 1u);
  EXPECT_EQ(h.Smoothed[117], 0u);
  EXPECT_EQ(h.PeakValue, 4u);
  EXPECT_EQ(h.PeakLevel, 124);  // the first of equal values
  EXPECT_EQ(h.LowLevel, 118);   // first value not below 4 >> 2
  PaintStretchedGrey(b, h.LowLevel);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(b, x, y) & 0xFFFFFF, Grey(2 * (128 - 118) + 128)) << x << "," << y;
}

TEST(HistogramSmoothing, EdgesRepeatTheEndLevelsAndTheFirstPeakStays) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint32_t>> counts;
    std::vector<std::pair<int, uint32_t>> smoothed;
    uint32_t peak;
    int peakLevel, low;
  } cases[] = {
      {"level 0 counts five times at 0", {{0, 64}}, {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}}, 5, 0, 0},
      {"level 255 counts four times at 255", {{255, 64}}, {{255, 4}, {252, 1}, {251, 0}}, 4, 255, 252},
      {"square roots truncate", {{100, 80}, {101, 99}}, {{97, 1}, {98, 2}, {104, 2}, {105, 1}, {106, 0}}, 2, 98, 0},
      {"a later equal peak does not replace the first",
       {{50, 4096}, {51, 4096}, {200, 4096}, {201, 4096}},
       {{46, 0}, {47, 8}, {48, 16}, {198, 16}},
       16, 48, 47},
      {"counts above 255 are not looked at", {{256, 100000}, {262, 100000}}, {{255, 0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THistogram h;
    for (auto [level, n] : c.counts) h.Counts[level] = n;
    // The counts are set by hand, so only the smoothing, the peak and the low level are under
    // test. Example: the roots of 80 and 99 are 8 and 9, and level 98's window 94 … 101 sums to
    // 17, giving 17 / 8 = 2.
    SmoothHistogram(h);
    for (auto [level, v] : c.smoothed) EXPECT_EQ(h.Smoothed[level], v) << "level " << level;
    EXPECT_EQ(h.PeakValue, c.peak);
    EXPECT_EQ(h.PeakLevel, c.peakLevel);
    EXPECT_EQ(h.LowLevel, c.low);
  }
}

TEST(HistogramSmoothing, ATinyPictureHasPeakZeroAndNoBars) {
  TBitmap b;
  MakeFlat(b, 2, 2, Grey(60));
  const THistogram h = MakeHistogram(b, MakeRandomBits());
  EXPECT_EQ(h.PeakValue, 0u);
  EXPECT_EQ(h.LowLevel, 0);
  // Peak 0 gives no bar for any value.
  for (uint32_t v : h.Smoothed) EXPECT_EQ(BarHeight(v, h.PeakValue, 200), 0);
}

TEST(HistogramBars, ScaledToTheBoxHeightByThePeak) {
  struct Case {
    uint32_t value, peak;
    int h, bar;
  } cases[] = {{4, 4, 624, 624}, {1, 4, 624, 156}, {3, 7, 624, 267}, {0, 9, 624, 0},
               {5, 0, 624, 0},   {0, 0, 624, 0},   {4000000000u, 4000000000u, 624, 624}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << "/" << c.peak);
    EXPECT_EQ(BarHeight(c.value, c.peak, c.h), c.bar);
  }
}

TEST(HistogramGrey, LowLevel40) {
  struct Case {
    int y, grey;
  } cases[] = {{0, 48}, {39, 126}, {40, 128}, {103, 254}, {104, 255}, {255, 255}};
  TBitmap b;
  // The grey comes from the fourth byte alone; the colour 1, 2, 3 plays no part.
  Make(b, 6, 1, [&](int x, int) { return Pix(1, 2, 3, cases[x].y); });
  for (int pass = 0; pass < 2; ++pass) {  // a repeat gives the same picture
    PaintStretchedGrey(b, 40);
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(cases[x].y);
      EXPECT_EQ(StretchedGrey(cases[x].y, 40), cases[x].grey);
      EXPECT_EQ(Px(b, x, 0), Pix(cases[x].grey, cases[x].grey, cases[x].grey, cases[x].y));
    }
  }
  // 2 × (0 − 255) + 128 = −382 is held at 0.
  EXPECT_EQ(StretchedGrey(0, 255), 0);
}

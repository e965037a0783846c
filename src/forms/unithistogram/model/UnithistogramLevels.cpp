/*
 * CountLuminance writes each pixel's luminance into its fourth byte and counts it shifted by four
 * random bits. SmoothHistogram takes square roots, averages eight levels and finds the peak and
 * the low level. PaintStretchedGrey later maps that stored luminance to grey around the low level.
 */
#include "forms/unithistogram/model/UnithistogramLevels.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "imgtools/Imgtools.h"
#include "platform/Bitmap.h"

TRandomBits MakeRandomBits() {
  // The engine is captured by value in a mutable lambda, so every returned function carries its
  // own state.
  return [engine = std::mt19937(std::random_device{}())]() mutable { return uint32_t(engine()); };
}

void CountLuminance(TBitmap& picture, THistogram& h, const TRandomBits& bits) {
  picture.SetPixelFormat(pf32bit);
  h.Counts.fill(0);
  uint32_t word = 0;
  int left = 0;  // nibbles left in word
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      // One 32-bit word serves eight pixels, four bits each.
      if (left == 0) {
        word = bits();
        left = 8;
      }
      const int luma = Luma(p);
      p[kX] = uint8_t(luma);
      // v spans luma − 8 … luma + 7. For example, luma 3 with bits 2 gives −3, which is not
      // counted, and luma 255 with bits 15 gives 262.
      const int v = luma + int(word & 15) - 8;
      word >>= 4;
      --left;
      if (v >= 0) ++h.Counts[v];
    }
  }
}

void SmoothHistogram(THistogram& h) {
  for (int i = 0; i < 256; ++i) h.Counts[i] = uint32_t(std::sqrt(double(h.Counts[i])));
  h.PeakValue = 0;
  h.PeakLevel = 0;
  for (int i = 0; i < 256; ++i) {
    uint32_t sum = 0;
    // The window is i − 4 … i + 3, and edge levels repeat Counts[0] or Counts[255], so counts
    // above 255 are never read.
    for (int j = i - 4; j <= i + 3; ++j) sum += h.Counts[std::clamp(j, 0, 255)];
    h.Smoothed[i] = sum / 8;
    if (h.Smoothed[i] > h.PeakValue) {
      h.PeakValue = h.Smoothed[i];
      h.PeakLevel = i;
    }
  }
  // For example, a peak of 40 gives a quarter of 10, and LowLevel is the first level reaching 10.
  // The peak itself always qualifies, so the search never runs off the end; a zero peak gives 0.
  const uint32_t quarter = h.PeakValue >> 2;
  h.LowLevel = int(std::find_if(h.Smoothed.begin(), h.Smoothed.end(), [&](uint32_t v) { return v >= quarter; }) -
                   h.Smoothed.begin());
}

THistogram MakeHistogram(TBitmap& picture, const TRandomBits& bits) {
  THistogram h;
  CountLuminance(picture, h, bits);
  SmoothHistogram(h);
  return h;
}

int BarHeight(uint32_t smoothed, uint32_t peak, int h) {
  if (peak == 0 || h <= 0) return 0;
  // The 64-bit product keeps smoothed · h from overflowing.
  return int(uint64_t(smoothed) * uint32_t(h) / peak);
}

// For example, with low 60, level 60 maps to 128, 0 to 8, and 124 to 256, which is limited to 255.
int StretchedGrey(int y, int low) { return std::clamp(2 * (y - low) + 128, 0, 255); }

void PaintStretchedGrey(TBitmap& picture, int low) {
  std::array<uint8_t, 256> grey;
  // The map is tabulated once for all 256 levels, then looked up per pixel.
  for (int y = 0; y < 256; ++y) grey[y] = uint8_t(StretchedGrey(y, low));
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 4) p[kB] = p[kG] = p[kR] = grey[p[kX]];
  }
}

// The histogram window's arithmetic: the luminance histogram of a picture, smoothed, with its
// peak and low level, and the grey picture stretched from that low level.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

class TBitmap;

// 32 random bits per call; the histogram takes four of them per pixel, lowest first.
using TRandomBits = std::function<uint32_t()>;
// A uniform source seeded anew for every call of this function.
TRandomBits MakeRandomBits();

struct THistogram {
  // Levels 0 … 271; a count lands at luminance + r − 8 with r uniform in 0 … 15.
  std::array<uint32_t, 272> Counts{};
  std::array<uint32_t, 256> Smoothed{};
  uint32_t PeakValue = 0;
  int PeakLevel = 0;  // the first level holding the peak
  int LowLevel = 0;   // the first level whose smoothed value reaches PeakValue >> 2
};

// Makes picture 32-bit, stores each pixel's luminance in its fourth byte and counts it with
// the random spread.
void CountLuminance(TBitmap& picture, THistogram& h, const TRandomBits& bits);
// Square roots of the counts 0 … 255, the 8-level smoothing, the peak and the low level.
void SmoothHistogram(THistogram& h);
// Both steps on a fresh histogram.
THistogram MakeHistogram(TBitmap& picture, const TRandomBits& bits);

// Height of a level's bar in a box h pixels high; 0 for every level when the peak is 0.
int BarHeight(uint32_t smoothed, uint32_t peak, int h);
// 2 · (y − low) + 128, limited to 0 … 255.
int StretchedGrey(int y, int low);
// R = G = B = StretchedGrey of the luminance in each pixel's fourth byte, which stays, so a
// repeat gives the same picture. picture is 32-bit as CountLuminance left it.
void PaintStretchedGrey(TBitmap& picture, int low);

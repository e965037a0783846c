// A patterned stand-in for a photo in the benchmarks: every byte differs from its neighbours, so
// no table or cache gets an easy ride; the fourth byte is 0.
#pragma once
#include "platform/Bitmap.h"

inline void MakePhoto(TBitmap& b, int w, int h) {
  b.SetPixelFormat(pf32bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 4) {
      p[kB] = uint8_t(x * 13 + y * 7);
      p[kG] = uint8_t(x * 5 + y * 29 + ((x ^ y) & 31));
      p[kR] = uint8_t(x * 37 + y * 11);
      p[kX] = 0;
    }
  }
}

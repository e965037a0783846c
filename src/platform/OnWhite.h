// A picture with an alpha channel laid on white: the one rule for pasted pictures and PNG files.
#pragma once
#include <QRgb>
#include <cstdint>

// 0xAARRGGBB (B, G, R, A in memory) to 32-bit storage with X = 0: each channel premultiplied by
// alpha as Qt rounds it, plus 255 − alpha, so transparent parts come out white rather than black.
inline uint32_t OnWhitePixel(uint32_t argb) {
  const uint32_t p = qPremultiply(argb);
  return (p & 0xFFFFFFu) + (255 - (p >> 24)) * 0x010101u;
}

// The same for a premultiplied pixel.
inline uint32_t PremultipliedOnWhitePixel(uint32_t p) { return (p & 0xFFFFFFu) + (255 - (p >> 24)) * 0x010101u; }

// n pixels of 0xAARRGGBB laid on white in place; opaque ones only lose their alpha byte.
inline void LayRowOnWhite(uint32_t* row, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    row[x] = p >= 0xFF000000u ? p & 0xFFFFFFu : OnWhitePixel(p);
  }
}

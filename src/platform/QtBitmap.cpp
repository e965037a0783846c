/*
 * Copies pixels between TBitmap and QImage row by row. The same byte offsets kB, kG, kR and kX
 * index both the source and the destination pixel. Alpha never survives: an image that has it is
 * laid on white.
 */
#include "platform/QtBitmap.h"

#include <cstring>

#include "platform/OnWhite.h"

QImage ToQImage(const TBitmap& bmp) {
  if (bmp.Empty()) return QImage();
  QImage img(bmp.Width(), bmp.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* s = bmp.ScanLine(y);
    uint8_t* d = img.scanLine(y);
    // A 24-bit bitmap steps 3 bytes per pixel and a 32-bit one 4; the QImage row always steps 4.
    const int bpp = bmp.BytesPerPixel();
    for (int x = 0; x < bmp.Width(); ++x, s += bpp, d += 4) {
      d[kB] = s[kB];
      d[kG] = s[kG];
      d[kR] = s[kR];
      // Format_RGB32 expects the fourth byte to be 0xFF.
      d[kX] = 0xFF;
    }
  }
  return img;
}

void AssignFromQImage(TBitmap& bmp, const QImage& img) {
  const bool alpha = img.hasAlphaChannel();
  // Premultiplied by Qt, then laid on white as a PNG file's pixels are (platform/OnWhite.h).
  const QImage src = img.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    uint32_t* d = reinterpret_cast<uint32_t*>(bmp.ScanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      // Without alpha the top byte is cleared so that X is 0: 0xFF112233 becomes 0x00112233.
      d[x] = alpha ? PremultipliedOnWhitePixel(s[x]) : s[x] & 0xFFFFFFu;
    }
  }
}

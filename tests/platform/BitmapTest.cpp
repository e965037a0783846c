/*
 * Tests TBitmap's sizing, row layout, resizing, allocation failures, pixel format conversion,
 * Assign and Swap. FillPattern writes a colour that depends on each pixel's position straight into
 * the rows through ScanLine, and At reads B, G and R back the same way. Together they let each
 * test tell kept pixels from newly filled ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {

// Pixel (x, y) of a pattern as a colour; X gets its own value.
TColor PatternColor(int x, int y) { return RGB(uint8_t(10 + x * 20), uint8_t(5 + y * 30), uint8_t(x * 7 + y)); }

void FillPattern(TBitmap& bmp) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      // The pixel's bytes start at x times BytesPerPixel from the start of row y, so the helper
      // works for both 3- and 4-byte pixels.
      uint8_t* p = bmp.ScanLine(y) + x * bmp.BytesPerPixel();
      const TColor c = PatternColor(x, y);
      p[kB] = GetBValue(c);
      p[kG] = GetGValue(c);
      p[kR] = GetRValue(c);
      // The X byte x + 16y + 1 is nonzero for the small bitmaps used here, so checks for X == 0
      // only pass on pixels that were freshly made or converted.
      if (bmp.BytesPerPixel() == 4) p[kX] = uint8_t(x + 16 * y + 1);
    }
}

// The X byte is ignored, so a pixel compares equal in either format.
TColor At(const TBitmap& bmp, int x, int y) {
  const uint8_t* p = bmp.ScanLine(y) + x * bmp.BytesPerPixel();
  return RGB(p[kR], p[kG], p[kB]);
}

}  // namespace

TEST(Bitmap, NewBitmapIsEmpty) {
  TBitmap bmp;
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
  EXPECT_TRUE(bmp.Empty());
  bmp.SetSize(0, 5);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Height(), 5);
  bmp.SetSize(-3, -1);  // negative sizes count as 0
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
}

TEST(Bitmap, RowsArePackedWithAlignedStride) {
  struct Case {
    TPixelFormat format;
    int width;
    std::ptrdiff_t stride;
  };
  // Each row is rounded up to a multiple of 4 bytes. For example, 24-bit width 35 gives 105 bytes,
  // padded to 108, and width 1 gives 3 bytes, padded to 4. Rows of 32-bit pixels are already
  // aligned.
  const Case cases[] = {{pf24bit, 1, 4}, {pf24bit, 3, 12}, {pf24bit, 35, 108}, {pf32bit, 1, 4}, {pf32bit, 35, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TBitmap bmp;
    bmp.SetPixelFormat(c.format);
    bmp.SetSize(c.width, 3);
    EXPECT_EQ(bmp.Stride(), c.stride);
    // Rows follow each other at exactly one stride.
    EXPECT_EQ(bmp.ScanLine(2) - bmp.ScanLine(0), 2 * c.stride);
  }
}

TEST(Bitmap, SetSizeKeepsTopLeftAndFillsWithBrush) {
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    SCOPED_TRACE(format == pf24bit ? "24-bit" : "32-bit");
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    bmp.SetSize(3, 2);  // no canvas yet: white
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) ASSERT_EQ(At(bmp, x, y), clWhite);
    FillPattern(bmp);
    const TColor brush = RGB(1, 2, 3);
    bmp.Canvas().Brush.Color = brush;
    // Growing the bitmap keeps the old 3 x 2 block at the top left and paints every new pixel with
    // the canvas brush. For 32 bits the new pixels also get X = 0.
    bmp.SetSize(5, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const TColor expected = x < 3 && y < 2 ? PatternColor(x, y) : brush;
        EXPECT_EQ(At(bmp, x, y), expected) << "at " << x << ", " << y;
        if (format == pf32bit && !(x < 3 && y < 2)) {
          EXPECT_EQ(bmp.ScanLine(y)[x * 4 + kX], 0) << "X at " << x << ", " << y;
        }
      }
    bmp.SetSize(2, 1);
    EXPECT_EQ(At(bmp, 0, 0), PatternColor(0, 0));
    EXPECT_EQ(At(bmp, 1, 0), PatternColor(1, 0));
    // Shrinking really drops row 1, so growing again refills it with the brush instead of bringing
    // the old pattern back.
    bmp.SetHeight(2);
    EXPECT_EQ(At(bmp, 1, 1), brush);  // the row cut off before is gone
  }
}

TEST(Bitmap, TooLargeSizeIsRefusedAndNothingChanges) {
  TBitmap bmp;
  bmp.SetSize(2, 2);
  FillPattern(bmp);
  // 2^15 × (2^13 + 1) pixels must be refused before the old size or pixels change.
  EXPECT_THROW(bmp.SetSize(1 << 15, (1 << 13) + 1), std::runtime_error);
  ASSERT_EQ(bmp.Width(), 2);
  ASSERT_EQ(bmp.Height(), 2);
  EXPECT_EQ(At(bmp, 1, 1), PatternColor(1, 1));
}

TEST(Bitmap, AllocateKeepsAMatchingBufferAndEmptiesOnFailure) {
  TBitmap bmp;
  bmp.Allocate(7, 3, pf24bit);
  EXPECT_EQ(bmp.Width(), 7);
  EXPECT_EQ(bmp.Height(), 3);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // 7 pixels × 3 bytes = 21, padded to 24.
  EXPECT_EQ(bmp.Stride(), 24);
  FillPattern(bmp);
  const uint8_t* buffer = bmp.ScanLine(0);
  bmp.Allocate(7, 3, pf24bit);
  EXPECT_EQ(bmp.ScanLine(0), buffer) << "same size and format: the buffer and its pixels stay";
  EXPECT_EQ(At(bmp, 6, 2), PatternColor(6, 2));
  // Allocate clamps a negative height to 0 but keeps the given width and format, unlike SetSize,
  // which zeroes both.
  bmp.Allocate(2, -4, pf32bit);
  EXPECT_EQ(bmp.Width(), 2);
  EXPECT_EQ(bmp.Height(), 0);
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  bmp.Allocate(5, 5, pf32bit);
  // Here a failed Allocate leaves the bitmap empty rather than keeping the 5 x 5 one.
  EXPECT_THROW(bmp.Allocate(1 << 15, 1 << 14, pf32bit), std::runtime_error);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
}

TEST(Bitmap, PixelFormatConversion) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(3, 2);
  FillPattern(bmp);
  bmp.SetPixelFormat(pf32bit);
  ASSERT_EQ(bmp.PixelFormat(), pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(At(bmp, x, y), PatternColor(x, y));
      // Converting 24-bit pixels to 32 bits sets every X byte to 0.
      EXPECT_EQ(bmp.ScanLine(y)[x * 4 + kX], 0) << "X at " << x << ", " << y;
    }
  bmp.ScanLine(1)[2 * 4 + kX] = 77;
  const uint8_t* before = bmp.ScanLine(0);
  bmp.SetPixelFormat(pf32bit);  // same format: nothing changes
  EXPECT_EQ(bmp.ScanLine(0), before);
  EXPECT_EQ(bmp.ScanLine(1)[2 * 4 + kX], 77);
  bmp.SetPixelFormat(pf24bit);
  EXPECT_EQ(bmp.Stride(), 12);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(bmp, x, y), PatternColor(x, y));
}

TEST(Bitmap, AssignMakesAnIndependentCopy) {
  TBitmap a;
  a.SetPixelFormat(pf32bit);
  a.SetSize(3, 2);
  FillPattern(a);
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(7, 7);
  b.Assign(a);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  ASSERT_EQ(b.PixelFormat(), pf32bit);
  // One memcmp covers both rows because 32-bit rows of width 3 have no padding: the stride is 12,
  // so 24 bytes span both rows.
  EXPECT_EQ(std::memcmp(a.ScanLine(0), b.ScanLine(0), 3 * 2 * 4), 0);
  // Each side is written after the copy and checked in the other, so neither shares pixels with
  // the other.
  a.ScanLine(0)[0] = 0xEE;
  b.ScanLine(1)[0] = 0xDD;
  EXPECT_EQ(b.ScanLine(0)[0], GetBValue(PatternColor(0, 0)));
  EXPECT_EQ(a.ScanLine(1)[0], GetBValue(PatternColor(0, 1)));

  TBitmap empty;
  b.Assign(empty);
  EXPECT_TRUE(b.Empty());
  b.Assign(b);  // assigning itself keeps it
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, SwapExchangesPixelsSizeAndFormat) {
  TBitmap a, b;
  a.SetPixelFormat(pf32bit);
  a.SetSize(3, 2);
  FillPattern(a);
  b.SetPixelFormat(pf24bit);
  b.SetSize(1, 4);
  b.Canvas().SetPixel(0, 3, clRed);
  // The canvas reference is taken before the swap to show it stays with a.
  TCanvas& canvasOfA = a.Canvas();
  a.Swap(b);
  EXPECT_EQ(a.Width(), 1);
  EXPECT_EQ(a.Height(), 4);
  EXPECT_EQ(a.PixelFormat(), pf24bit);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(At(b, 2, 1), PatternColor(2, 1));
  // The canvas stays with its bitmap and draws on the pixels it now holds.
  EXPECT_EQ(&a.Canvas(), &canvasOfA);
  // The pixel drawn through b's canvas before the swap is now read through a's canvas.
  EXPECT_EQ(a.Canvas().Pixel(0, 3), clRed);
  EXPECT_EQ(b.Canvas().Pixel(2, 1), PatternColor(2, 1));
}

// OrientUpright: each EXIF orientation turned upright, pixel for pixel, on small pictures and on
// one large enough for the streamed path; UprightSize.
#include <gtest/gtest.h>

#include "imgtools/Imgtools.h"
#include "support/Pixels.h"

namespace {

// Coordinates coded into the pixel (X included), distinct for pictures up to 4096 x 4096.
uint32_t Where(int x, int y) { return uint32_t(x) << 12 | uint32_t(y); }

// The stored pixel that upright pixel (x, y) shows, for a stored w x h picture: the EXIF
// standard's table, written out apart from the code under test.
uint32_t StoredFor(int orientation, int w, int h, int x, int y) {
  switch (orientation) {
    case 2: return Where(w - 1 - x, y);
    case 3: return Where(w - 1 - x, h - 1 - y);
    case 4: return Where(x, h - 1 - y);
    case 5: return Where(y, x);
    case 6: return Where(y, h - 1 - x);
    case 7: return Where(w - 1 - y, h - 1 - x);
    case 8: return Where(w - 1 - y, x);
    default: return Where(x, y);
  }
}

void ExpectUpright(int orientation, int w, int h, TPixelFormat format = pf32bit) {
  SCOPED_TRACE("orientation " + std::to_string(orientation) + ", " + std::to_string(w) + " x " + std::to_string(h));
  TBitmap b;
  Make(b, w, h, Where);
  if (format == pf24bit) b.SetPixelFormat(pf24bit);
  OrientUpright(b, orientation);
  const TSize want = UprightSize(w, h, orientation);
  ASSERT_EQ(b.Width(), want.Width);
  ASSERT_EQ(b.Height(), want.Height);
  if (orientation >= 2 && orientation <= 8) {
    EXPECT_EQ(b.PixelFormat(), pf32bit);
  }
  const uint32_t mask = format == pf24bit ? 0x00FFFFFF : 0xFFFFFFFF;  // 24 bits carry no X
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (Px(b, x, y) != (StoredFor(orientation, w, h, x, y) & mask)) {
        ADD_FAILURE() << "upright (" << x << ", " << y << ")";
        return;
      }
}

TEST(OrientUpright, EveryOrientationOnOddAndEvenSizes) {
  for (int orientation = 0; orientation <= 9; ++orientation)
    for (auto [w, h] : {std::pair{7, 5}, {5, 7}, {13, 9}, {16, 8}, {33, 19}, {1, 1}, {1, 6}, {6, 1}, {4, 4}})
      ExpectUpright(orientation, w, h);
}

TEST(OrientUpright, A24BitPictureTurnedBecomes32Bit) {
  for (int orientation : {1, 3, 6, 7}) ExpectUpright(orientation, 11, 6, pf24bit);
}

TEST(OrientUpright, ALargePictureTakesTheStreamedPath) {
  // Upright 1600 wide (rows 16-byte aligned) and more than 8 MB.
  for (int orientation = 5; orientation <= 8; ++orientation) ExpectUpright(orientation, 1403, 1600);
  ExpectUpright(3, 1403, 1600);
}

TEST(OrientUpright, AnEmptyPictureStaysEmpty) {
  TBitmap b;
  OrientUpright(b, 6);
  EXPECT_TRUE(b.Empty());
  b.SetSize(0, 5);
  OrientUpright(b, 6);
  EXPECT_TRUE(b.Empty());
}

TEST(UprightSize, SidesExchangedFor5To8) {
  EXPECT_EQ(UprightSize(600, 450, 1).Width, 600);
  EXPECT_EQ(UprightSize(600, 450, 4).Width, 600);
  EXPECT_EQ(UprightSize(600, 450, 5).Width, 450);
  EXPECT_EQ(UprightSize(600, 450, 8).Height, 600);
  EXPECT_EQ(UprightSize(600, 450, 0).Width, 600);
  EXPECT_EQ(UprightSize(600, 450, 9).Width, 600);
}

}  // namespace

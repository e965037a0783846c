// The cut without a window: the frame fitted to a typed ratio, and the picture cut to its frame,
// scaled and masked by the ellipse.
#include <gtest/gtest.h>

#include "forms/apunit1/model/ApUnit1CutWork.h"
#include "support/PictureHelpers.h"

namespace {
// Pixel (x, y) has R = x & 255, G = y & 255, B = 7.
void Gradient(TBitmap& bmp, int w, int h) {
  Make(bmp, w, h, [](int x, int y) { return Pix(x & 255, y & 255, 7); });
}
}  // namespace

// Each case gives a frame, a typed ratio and the picture's size. Traced from the first case: width
// 320 from Left 500 would end at 820, past 640, so the frame slides to Left 320, Right 640, and
// height 240 from Top 100 gives Bottom 340. A side of 0 or below keeps the frame's own extent on
// that axis, and when neither side is positive the whole picture is the result.
TEST(FitFrameToRatio, TypedSidesSizeTheFrameInsideThePicture) {
  struct Case {
    const char* name;
    TRect frame;
    int ratioW, ratioH, W, H;
    TRect fitted;
  } cases[] = {
      {"320 : 240 at Left 500 slides left", {500, 100, 600, 200}, 320, 240, 640, 480, {320, 100, 640, 340}},
      {"4 : 0 sets the width only", {10, 20, 110, 70}, 4, 0, 640, 480, {10, 20, 14, 70}},
      {"0 : 30 sets the height only", {10, 20, 110, 70}, 0, 30, 640, 480, {10, 20, 110, 50}},
      {"sides larger than the picture take the whole side", {100, 50, 200, 90}, 5000, 900, 640, 480,
       {0, 0, 640, 480}},
      {"no ratio: the whole picture", {10, 20, 110, 70}, 0, 0, 640, 480, {0, 0, 640, 480}},
      {"negative sides count as no ratio", {10, 20, 110, 70}, -4, -3, 640, 480, {0, 0, 640, 480}},
      {"a negative side beside a positive one leaves that side", {10, 20, 110, 70}, 50, -3, 640, 480,
       {10, 20, 60, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitFrameToRatio(c.frame, c.ratioW, c.ratioH, c.W, c.H), c.fitted);
  }
}

// For a missing side, the cases follow the picture's proportions, not the frame's. The square 1000
// × 1000 frame at height 600 gives 600 · 4000 / 3000 = 800 wide. 1001 × 667 at width 300 gives 300
// · 667 / 1001 = 199.9, truncated to 199. A frame reaching outside is first clipped: {-10, 40, 20,
// 99} on 64 × 48 becomes {0, 40, 20, 48}, so 20 × 8.
TEST(CutToFrame, SizesOfTheResult) {
  struct Case {
    const char* name;
    int W, H;
    TRect frame;
    int dstW, dstH;
    bool ellipse;
    int outW, outH;
    bool changed;
  } cases[] = {
      {"width only follows the picture's proportions", 1000, 750, {0, 0, 1000, 750}, 640, 0, false, 640, 480, true},
      {"the missing side truncates", 1001, 667, {0, 0, 1001, 667}, 300, 0, false, 300, 199, true},
      {"height only, square frame", 4000, 3000, {1000, 500, 2000, 1500}, 0, 600, false, 800, 600, true},
      {"same size, whole frame: nothing", 640, 480, {0, 0, 640, 480}, 640, 480, false, 640, 480, false},
      {"no size: the framed part unscaled", 640, 480, {10, 10, 110, 60}, 0, 0, false, 100, 50, true},
      {"width 1 on a wide picture grows to 2 × 2", 300, 200, {0, 0, 300, 200}, 1, 0, false, 2, 2, true},
      {"no size, whole frame: nothing", 64, 48, {0, 0, 64, 48}, 0, 0, false, 64, 48, false},
      {"ellipse over the whole picture", 64, 48, {0, 0, 64, 48}, 0, 0, true, 64, 48, true},
      {"negative sizes count as not given", 64, 48, {8, 8, 24, 40}, -5, -9, false, 16, 32, true},
      {"both sides given: exactly that size", 640, 480, {0, 0, 100, 100}, 300, 100, false, 300, 100, true},
      {"a frame reaching outside is clipped", 64, 48, {-10, 40, 20, 99}, 0, 0, false, 20, 8, true},
      {"a frame wholly outside cuts nothing", 64, 48, {70, 50, 90, 60}, 0, 0, false, 64, 48, false},
      {"an empty frame cuts nothing", 64, 48, {30, 10, 30, 20}, 0, 0, false, 64, 48, false},
      {"an empty frame with the ellipse still masks", 64, 48, {30, 10, 30, 20}, 0, 0, true, 64, 48, true},
      {"an inside-out frame cuts nothing", 64, 48, {40, 30, 10, 5}, 32, 0, false, 64, 48, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    Gradient(bmp, c.W, c.H);
    // The result reports whether the bitmap was altered. A whole-picture cut at its own size is
    // false, but the ellipse alone still makes it true.
    EXPECT_EQ(CutToFrame(bmp, c.frame, c.dstW, c.dstH, c.ellipse), c.changed);
    EXPECT_EQ(bmp.Width(), c.outW);
    EXPECT_EQ(bmp.Height(), c.outH);
    // Checked for unchanged bitmaps too, so even a cut that does nothing leaves a 32-bit bitmap.
    EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  }
}

// The picture stays under 256 on both sides, so each pixel's R and G name its own source column
// and row. Output pixel (x, y) must then be source (3 + x, 5 + y).
TEST(CutToFrame, UnscaledCutKeepsEveryFramedPixel) {
  TBitmap bmp;
  Gradient(bmp, 35, 39);
  ASSERT_TRUE(CutToFrame(bmp, {3, 5, 30, 38}, 0, 0, false));
  ASSERT_EQ(bmp.Width(), 27);
  ASSERT_EQ(bmp.Height(), 33);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 27; ++x) ASSERT_EQ(PixelAt(bmp, x, y), RGB(3 + x, 5 + y, 7)) << x << "," << y;
}

// A 40 × 20 frame is scaled to half (10 × 5) and to double (80 × 40).
TEST(CutToFrame, ScaledCutSamplesOnlyTheFramedPart) {
  // A red frame inside a blue picture: no output pixel, halved or doubled, takes in any blue
  // (the bilinear weights may lose a little red).
  for (auto [dstW, dstH] : {std::pair{10, 5}, {80, 40}}) {
    SCOPED_TRACE(dstW);
    TBitmap bmp;
    Make(bmp, 64, 48, [](int x, int y) { return ColorToPixel(x >= 8 && x < 48 && y >= 4 && y < 24 ? clRed : clBlue); });
    ASSERT_TRUE(CutToFrame(bmp, {8, 4, 48, 24}, dstW, dstH, false));
    ASSERT_EQ(bmp.Width(), dstW);
    ASSERT_EQ(bmp.Height(), dstH);
    for (int y = 0; y < dstH; ++y)
      for (int x = 0; x < dstW; ++x) {
        const TColor c = PixelAt(bmp, x, y);
        // Blue of 0 shows that no sample reached past the frame into the blue surround.
        ASSERT_EQ(GetBValue(c), 0) << x << "," << y;
        ASSERT_GE(GetRValue(c), 250) << x << "," << y;
      }
  }
}

// The 64 × 48 cut from the middle of a 128 × 96 picture is left unscaled. Its corners lie outside
// the ellipse, while its centre (32, 24) comes from source (64, 48) and keeps the gradient value.
TEST(CutToFrame, EllipseWhitensTheCornersOfTheResultAndKeepsItsMiddle) {
  TBitmap bmp;
  Gradient(bmp, 128, 96);
  ASSERT_TRUE(CutToFrame(bmp, {32, 24, 96, 72}, 0, 0, true));
  ASSERT_EQ(bmp.Width(), 64);
  EXPECT_EQ(PixelAt(bmp, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(bmp, 63, 47), clWhite);
  EXPECT_EQ(PixelAt(bmp, 32, 24), RGB(64, 48, 7));
}

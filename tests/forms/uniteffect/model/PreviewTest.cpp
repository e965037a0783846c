// The curve window's preview: the framed part or the whole picture reduced to the panel, the
// curves applied within the frame shape scaled into it, the frame outlined.
#include <gtest/gtest.h>

#include "forms/uniteffect/model/UniteffectCurves.h"
#include "forms/uniteffect/model/UniteffectPreview.h"
#include "support/Pixels.h"

namespace {
// Builds the red, green and blue tables from the curves, in that order, the form that Update and
// ApplyCurves take.
TToneTables Tables(const TToneCurves& k) { return {k.Table(kCurveR), k.Table(kCurveG), k.Table(kCurveB)}; }
constexpr uint32_t kRed = Pix(255, 0, 0);
// Drops the fourth byte, so comparisons see only the colour and ignore whatever that byte holds.
uint32_t Rgb(const TBitmap& b, int x, int y) { return Px(b, x, y) & 0xFFFFFF; }
}  // namespace

TEST(CurvePreview, WithoutTheInvertedFlagOnlyTheFramedPartIsShownAndChanged) {
  TBitmap pic;
  // Each pixel's red and green equal its own x and y, so a source pixel shows which picture pixel
  // it was taken from.
  Make(pic, 200, 100, [](int x, int y) { return Pix(x, y, 7); });
  TCurveTarget t{&pic, {50, 25, 150, 75}, false, false};
  TCurvePreview p;
  // The frame is 100 × 50. The zoom is min(400 / 100, 400 / 50) = 4, which is within the cap of
  // four, so the source is 400 × 200.
  p.MakeSource(t, 400, 400);  // 100 × 50 enlarged 4 times (at most)
  ASSERT_EQ(p.Source().Width(), 400);
  ASSERT_EQ(p.Source().Height(), 200);
  EXPECT_EQ(Rgb(p.Source(), 0, 0), Pix(50, 25, 7));
  // The last source pixel maps back by the zoom of 4 to (50 + 399 / 4, 25 + 199 / 4) = (149, 74),
  // the frame's last pixel, because right and bottom are exclusive.
  EXPECT_EQ(Rgb(p.Source(), 399, 199), Pix(149, 74, 7));

  TToneCurves k;
  k.Negative();
  p.Update(t, Tables(k));
  EXPECT_EQ(p.PreviewRect(t), (TRect{0, 0, 400, 200}));
  // The negative curve turns each 8-bit channel into 255 minus itself, which is the same as XOR
  // with 0xFFFFFF on the colour bytes.
  EXPECT_TRUE(PixelsAre(p.Preview(), [&](int x, int y) { return Px(p.Source(), x, y) ^ 0xFFFFFF; }))
      << "every pixel negated, no outline";
  EXPECT_TRUE(PixelsAre(pic, [](int x, int y) { return Pix(x, y, 7); })) << "the picture itself untouched";
}

TEST(CurvePreview, WithTheInvertedFlagTheWholePictureIsShownChangedOutsideTheOutlinedFrame) {
  TBitmap pic;
  MakeFlat(pic, 200, 100, Pix(100, 100, 100));
  TCurveTarget t{&pic, {50, 25, 150, 75}, false, true};
  TCurvePreview p;
  p.MakeSource(t, 900, 500);  // zoom min(4.5, 5, 4) = 4
  ASSERT_EQ(p.Source().Width(), 800);
  ASSERT_EQ(p.Source().Height(), 400);
  TToneCurves k;
  k.Negative();
  p.Update(t, Tables(k));
  const TRect r = p.PreviewRect(t);
  // The frame {50, 25, 150, 75} times the zoom of 4 gives {200, 100, 600, 300} in source pixels.
  EXPECT_EQ(r, (TRect{200, 100, 600, 300}));
  // Grey 100 through the negative curve becomes 255 − 100 = 155.
  EXPECT_EQ(Rgb(p.Preview(), 10, 10), Pix(155, 155, 155)) << "outside: changed";
  EXPECT_EQ(Rgb(p.Preview(), 400, 200), Pix(100, 100, 100)) << "inside: as it was";
  // The four corners and two edge midpoints of the scaled frame are red, so the outline lies
  // inside the rect; column 599 is its right edge.
  for (TPoint q : {TPoint{200, 100}, TPoint{599, 100}, TPoint{599, 299}, TPoint{200, 299}, TPoint{400, 100},
                   TPoint{599, 200}})
    EXPECT_EQ(Rgb(p.Preview(), q.X, q.Y), kRed) << q.X << ", " << q.Y;
  // Column 600 is the rect's exclusive right edge and carries no outline.
  EXPECT_NE(Rgb(p.Preview(), 600, 200), kRed);
}

TEST(CurvePreview, TheEllipseIsOutlinedAndLimitsTheChange) {
  TBitmap pic;
  MakeFlat(pic, 100, 100, Pix(100, 100, 100));
  // The same frame and curves are checked twice; the inverted flag decides whether the inside or
  // the outside of the ellipse changes.
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "outside" : "inside");
    TCurveTarget t{&pic, {0, 0, 100, 100}, true, inverted};
    TCurvePreview p;
    p.MakeSource(t, 100, 100);
    TToneCurves k;
    k.Negative();
    p.Update(t, Tables(k));
    const uint32_t changed = Pix(155, 155, 155), kept = Pix(100, 100, 100);
    EXPECT_EQ(Rgb(p.Preview(), 50, 50), inverted ? kept : changed);
    // (1, 1) is in the corner of the square frame, outside the inscribed ellipse.
    EXPECT_EQ(Rgb(p.Preview(), 1, 1), inverted ? changed : kept);
    // The ellipse inscribed in 100 × 100 touches x = 0 at mid-height, so the red outline shows at
    // (0, 49).
    EXPECT_EQ(Rgb(p.Preview(), 0, 49), kRed) << "the outline's left end";
  }
}

TEST(CurvePreview, SizesAtTheLimits) {
  // Worked sizes. A 10 × 10 picture in 556 × 497 would fit 49 times but is capped at 4, giving 40.
  // For 3000 × 2000, the zoom is min(556 / 3000, 497 / 2000), and 2000 × 556 / 3000 = 370.67 gives
  // 370. For a 10000 × 1 frame, the height 0.01 is kept at 1. A frame clipped to 50 × 50 is zoomed
  // 4 times to 200. A frame of width 0 gives 0 × 0.
  struct Case {
    const char* name;
    int w, h, panelW, panelH;
    TRect frame;
    bool inverted;
    int sw, sh;
  } cases[] = {
      {"tiny picture: four times at most", 10, 10, 556, 497, {0, 0, 10, 10}, false, 40, 40},
      {"large picture reduced", 3000, 2000, 556, 497, {0, 0, 3000, 2000}, false, 556, 370},
      {"a thread of a frame keeps one pixel", 10000, 10, 100, 100, {0, 0, 10000, 1}, false, 100, 1},
      {"frame beyond the picture is clipped", 100, 100, 400, 400, {50, 50, 300, 300}, false, 200, 200},
      {"empty frame: no preview", 100, 100, 400, 400, {50, 50, 50, 80}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap pic;
    pic.Canvas().Brush.Color = RGB(1, 2, 3);
    pic.SetSize(c.w, c.h);
    TCurveTarget t{&pic, c.frame, false, c.inverted};
    TCurvePreview p;
    p.MakeSource(t, c.panelW, c.panelH);
    EXPECT_EQ(p.Source().Width(), c.sw);
    EXPECT_EQ(p.Source().Height(), c.sh);
    // Update with empty tables is called on every size, the 0 × 0 source included; the only need
    // is that it returns.
    p.Update(t, {});
  }
}

TEST(ApplyCurves, ChangesThePictureWithinTheFrameOnly) {
  TBitmap pic;
  MakeFlat(pic, 20, 10, Pix(10, 20, 30, 0x77));
  TToneCurves k;
  k.Brighter({0, 2});
  // The frame's right and bottom are exclusive, matching the in test of x < 15 and y < 8 below.
  ApplyCurves({pic, {5, 2, 15, 8}, false, false}, Tables(k));
  const TToneTable r = k.Table(0), g = k.Table(1), b = k.Table(2);
  EXPECT_TRUE(PixelsAre(pic, [&](int x, int y) {
    const bool in = x >= 5 && x < 15 && y >= 2 && y < 8;
    // The fourth byte 0x77 stays as it was, inside the frame and out.
    return in ? Pix(r[10], g[20], b[30], 0x77) : Pix(10, 20, 30, 0x77);
  }));
}

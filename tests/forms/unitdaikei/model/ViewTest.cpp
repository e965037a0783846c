// The trapezoid window's view: where the picture stands, the picture stretched once and kept,
// and the quadrilateral drawn over the buffer.
#include <gtest/gtest.h>

#include "forms/unitdaikei/model/UnitdaikeiView.h"
#include "support/Pixels.h"

TEST(DaikeiPictureRect, LargeAndSmallDisplaySizes) {
  struct Case {
    const char* name;
    int vw, vh, pw, ph;
    bool large;
    TRect want;
  } cases[] = {
      {"small picture, enlarged twice at most", 700, 600, 200, 100, true, {150, 200, 550, 400}},
      {"the same with 小", 700, 600, 200, 100, false, {150, 200, 550, 400}},
      {"large picture in the view less 48", 648, 448, 1200, 1000, true, {84, 24, 564, 424}},
      {"large picture in two thirds of the view", 900, 600, 1200, 400, false, {150, 200, 750, 400}},
      {"a view smaller than the margin shows nothing", 40, 40, 100, 100, true, {20, 20, 20, 20}},
      {"no picture", 700, 600, 0, 0, true, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DaikeiPictureRect(c.vw, c.vh, c.pw, c.ph, c.large), c.want);
  }
}

TEST(DaikeiView, ThePictureIsStretchedOnceWhileOnlyTheCornersChange) {
  TBitmap picture, screen;
  Make(picture, 200, 100, [](int x, int) { return x < 100 ? Pix(0, 200, 0) : Pix(200, 200, 0); });
  MakeFlat(screen, 700, 600, 0);
  TDaikeiView view;
  TDaikeiQuad q = CornersOn(view.Prepare(700, 600, picture, true));
  EXPECT_EQ(view.PictureRect(), (TRect{150, 200, 550, 400}));
  for (int i = 0; i < 5; ++i) {
    q[1].X -= 10;
    EXPECT_EQ(view.Prepare(700, 600, picture, true), (TRect{150, 200, 550, 400}));
    view.Show(screen.Canvas(), q);
  }
  view.Show(screen.Canvas(), CornersOn(view.PictureRect()));
  EXPECT_EQ(view.Stretches(), 1);

  // Black around the picture, the picture stretched twice, the quadrilateral over it.
  EXPECT_EQ(Px(screen, 10, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(Px(screen, 200, 250) & 0xFFFFFF, Pix(0, 200, 0));
  EXPECT_EQ(Px(screen, 500, 250) & 0xFFFFFF, Pix(200, 200, 0));
  EXPECT_EQ(Px(screen, 300, 200) & 0xFFFFFF, Pix(255, 0, 0)) << "top edge, red";
  EXPECT_EQ(Px(screen, 150, 300) & 0xFFFFFF, Pix(255, 0, 0)) << "left edge, red";
  EXPECT_EQ(Px(screen, 150, 200) & 0xFFFFFF, Pix(0, 0, 255)) << "corner 0, a blue dot";
  EXPECT_EQ(Px(screen, 350, 400) & 0xFFFFFF, Pix(0, 0, 255)) << "bottom midpoint, a blue dot";
  EXPECT_EQ(Px(screen, 352, 401) & 0xFFFFFF, Pix(0, 0, 255)) << "7 pixels across";
  // Dotted red between the midpoints of the left and right edges (row 300): runs of three.
  int red = 0;
  for (int x = 170; x < 470; ++x) red += (Px(screen, x, 300) & 0xFFFFFF) == Pix(255, 0, 0);
  EXPECT_EQ(red, 150);

  // The view's size, the display size and a changed picture stretch again.
  view.Prepare(701, 600, picture, true);
  view.Prepare(701, 600, picture, false);
  view.Invalidate();
  view.Prepare(701, 600, picture, false);
  picture.SetSize(201, 100);
  view.Prepare(701, 600, picture, false);
  EXPECT_EQ(view.Stretches(), 5);
}

TEST(DaikeiView, CornersFarOutsideTheViewDrawWithoutHarm) {
  TBitmap screen;
  MakeFlat(screen, 50, 40, 0);
  DrawQuadOverlay(screen.Canvas(), {{{-1e300, -1e300}, {1e300, -5}, {1e300, 1e300}, {25, 20}}});
  EXPECT_EQ(Px(screen, 25, 20) & 0xFFFFFF, Pix(0, 0, 255));
}

// A curve graph's layout arithmetic (integer divisions truncating toward zero) and its drawing.
#include <gtest/gtest.h>

#include "forms/uniteffect/model/UniteffectGraph.h"
#include "support/Pixels.h"

// The expected x values fit 24 + level × 189 / 256 truncated, e.g. 128 gives 24 + 94 = 118. The y
// values fit 107 - level × 103 / 256, e.g. 128 gives 107 - 51 = 56.
TEST(CurveGraph, LayoutOfA225x119Control) {
  const TCurveGraph g;  // 225 × 119: plot 189 × 103
  EXPECT_EQ(g.PlotW(), 189);
  EXPECT_EQ(g.PlotH(), 103);
  struct Case {
    int level, x, y, gridY;
  } cases[] = {{0, 24, 107, 4}, {32, 47, 95, 16}, {128, 118, 56, 55}, {224, 189, 17, 94}, {255, 212, 5, 106}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(g.LevelX(c.level), c.x);
    EXPECT_EQ(g.LevelY(c.level), c.y);
    EXPECT_EQ(g.GridY(c.level), c.gridY);
  }
  // Dots stay inside the plot area: x 25 … 211, y 5 … 105.
  EXPECT_EQ(g.Dot(0, 0), (TPoint{25, 105}));
  EXPECT_EQ(g.Dot(8, 255), (TPoint{211, 5}));
  EXPECT_EQ(g.Dot(4, 128), (TPoint{118, 56}));
}

// The choice switches halfway between neighbouring point x values: points 0 and 1 sit at 24 and
// 47, so 35 picks 0 and 36 picks 1. Presses beyond either end clamp to the first or last point.
TEST(CurveGraph, APressPicksThePointNearestInX) {
  const TCurveGraph g;
  struct Case {
    int X, index;
  } cases[] = {{-100, 0}, {0, 0}, {24, 0}, {35, 0}, {36, 1}, {47, 1}, {58, 1}, {59, 1}, {60, 2},
               {118, 4}, {200, 7}, {212, 8}, {224, 8}, {1000, 8}};
  for (const Case& c : cases) EXPECT_EQ(g.PointAt(c.X), c.index) << "X = " << c.X;
  // A control too small to have a plot width always answers point 0.
  EXPECT_EQ((TCurveGraph{30, 20}.PointAt(100)), 0) << "no plot width";
}

TEST(CurveGraph, DrawingShowsGridDiagonalCurveAndPoints) {
  TBitmap b;
  MakeFlat(b, 225, 119, 0);
  const TCurveGraph g;
  const TCurveLevels y{0, 46, 76, 106, 136, 166, 196, 226, 255};
  DrawCurveGraph(b.Canvas(), g, kCurveR, y);
  auto at = [&](int x, int yy) { return Px(b, x, yy) & 0xFFFFFF; };
  EXPECT_EQ(at(223, 2), Pix(192, 192, 192)) << "silver outside the plot";
  EXPECT_EQ(at(30, 10), Pix(128, 128, 128)) << "grey plot area";
  EXPECT_EQ(at(47, 30), Pix(192, 192, 192)) << "vertical grid line at level 32";
  EXPECT_EQ(at(30, 16), Pix(192, 192, 192)) << "horizontal grid line";
  EXPECT_EQ(at(130, 47), Pix(255, 0, 0)) << "the red curve between points 4 and 5";
  // Counts blue pixels inside the plot; a dotted diagonal gives a count between these bounds.
  int blue = 0;
  for (int yy = 4; yy < 107; ++yy)
    for (int x = 24; x < 213; ++x) blue += at(x, yy) == Pix(0, 0, 255);
  EXPECT_GT(blue, 60) << "the dotted diagonal";
  EXPECT_LT(blue, 110);
  const TPoint p = g.Dot(4, 136);
  EXPECT_EQ(at(p.X, p.Y), Pix(255, 255, 255)) << "a white point";
  // "256" at the top left and the differences below the plot, in the channel colour (smoothed
  // into the silver).
  auto reddish = [&](int x, int yy) {
    const uint32_t v = at(x, yy);
    return ((v >> 16) & 255) > 200 && ((v >> 8) & 255) < 120;
  };
  int red = 0;
  for (int yy = 2; yy < 14; ++yy)
    for (int x = 2; x < 22; ++x) red += reddish(x, yy);
  EXPECT_GT(red, 10);
  red = 0;
  for (int yy = 108; yy < 119; ++yy)
    for (int x = p.X - 10; x < p.X + 10; ++x) red += reddish(x, yy);
  EXPECT_GT(red, 5) << "the difference 8 under point 4";
  EXPECT_EQ(CurveColour(kCurveG), RGB(0, 128, 0));
  EXPECT_EQ(CurveColour(kCurveB), RGB(0, 0, 255));
}

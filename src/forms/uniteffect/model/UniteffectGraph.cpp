/*
 * Maps curve levels to pixel positions in a graph control, picks the control point under a press,
 * and paints one channel's curve with its grid and labels.
 */
#include "forms/uniteffect/model/UniteffectGraph.h"

#include <algorithm>
#include <string>

TPoint TCurveGraph::Dot(int j, int y) const {
  // The clamp keeps the dot inside the grey plot. With the default 225-pixel width, x stays within
  // 25 … 211, so the end points at 24 and 212 are pulled in by one pixel.
  return {std::clamp(LevelX(kCurveInput[j]), 25, Wc - 14), std::clamp(LevelY(y), 5, Hc - 14)};
}

int TCurveGraph::PointAt(int X) const {
  if (PlotW() <= 0) return 0;
  // (X − 24) · 16 / PlotW counts sixteenths of the plot, and + 1 then / 2 rounds to the nearest
  // eighth. For example, with PlotW 189, X = 48 gives 384 / 189 = 2, then 3 / 2 = 1, which is
  // point 1 at x 47.
  return std::clamp(((X - 24) * 16 / PlotW() + 1) / 2, 0, kCurvePoints - 1);
}

TColor CurveColour(int channel) {
  switch (channel) {
    case kCurveR: return RGB(255, 0, 0);
    case kCurveG: return RGB(0, 128, 0);
    default: return RGB(0, 0, 255);
  }
}

void DrawCurveGraph(TCanvas& c, const TCurveGraph& g, int channel, const TCurveLevels& y) {
  const int Wc = g.Wc, Hc = g.Hc;
  const TColor colour = CurveColour(channel);
  c.Brush = {clSilver, bsSolid};
  c.FillRect({0, 0, Wc, Hc});
  c.Brush.Color = clGray;
  c.FillRect({24, 4, Wc - 12, Hc - 12});

  c.Brush.Style = bsClear;
  c.Font.Height = 12;
  c.Font.Color = colour;
  c.TextOut(2, 2, "256");

  c.Pen = {clSilver, psSolid, 1};
  // Grid lines are drawn only for the inner levels 32 … 224; the horizontal ones are measured from
  // the top at the same fractions.
  for (int k = 1; k <= 7; ++k) {
    const int x = g.LevelX(kCurveInput[k]), gy = g.GridY(kCurveInput[k]);
    c.MoveTo(x, 0);
    c.LineTo(x, Hc);
    c.MoveTo(0, gy);
    c.LineTo(Wc, gy);
  }
  c.Pen = {RGB(0, 0, 255), psDot, 1};
  c.MoveTo(24, Hc - 13);
  c.LineTo(Wc - 12, 4);

  c.Pen = {colour, psSolid, 3};
  for (int k = 0; k + 1 < kCurvePoints; ++k) {
    c.MoveTo(g.LevelX(kCurveInput[k]), g.LevelY(y[k]));
    c.LineTo(g.LevelX(kCurveInput[k + 1]), g.LevelY(y[k + 1]));
  }

  c.Pen = {clWhite, psSolid, 3};
  for (int j = 0; j < kCurvePoints; ++j) {
    const TPoint p = g.Dot(j, y[j]);
    c.MoveTo(p.X, p.Y);
    c.LineTo(p.X, p.Y + 1);
    // Only the even points 0, 2, 4, 6 and 8 get their difference from the diagonal written below
    // the plot, centred on the dot.
    if (j % 2 == 0) {
      const std::string diff = std::to_string(y[j] - kCurveInput[j]);
      c.TextOut(p.X - c.TextWidth(diff) / 2, Hc - 11, diff);
    }
  }
}

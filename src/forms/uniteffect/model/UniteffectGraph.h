// A curve's graph: where levels and points stand in a graph control, which point a press picks,
// and the drawing (grid, diagonal, curve, points, the differences from the diagonal).
#pragma once
#include "forms/uniteffect/model/UniteffectCurves.h"
#include "platform/Canvas.h"

// The plot area lies 24 pixels from the left, 12 from the right, 4 from the top and 12 from the
// bottom of a Wc × Hc control; divisions truncate toward zero.
struct TCurveGraph {
  int Wc = 225, Hc = 119;

  int PlotW() const { return Wc - 36; }
  int PlotH() const { return Hc - 16; }
  // x of an input level, y of an output level.
  int LevelX(int v) const { return v * PlotW() / 256 + 24; }
  int LevelY(int v) const { return (Hc - 12) - v * PlotH() / 256; }
  // y of a horizontal grid line at level v (counted from the top).
  int GridY(int v) const { return v * PlotH() / 256 + 4; }
  // A point's dot, kept inside the plot area.
  TPoint Dot(int j, int y) const;
  // The control point nearest in x to a press at X, 0 … 8.
  int PointAt(int X) const;
};

// Channel colours: R red, G dark green, B blue.
TColor CurveColour(int channel);

// Draws the whole control for one channel's curve.
void DrawCurveGraph(TCanvas& c, const TCurveGraph& g, int channel, const TCurveLevels& y);

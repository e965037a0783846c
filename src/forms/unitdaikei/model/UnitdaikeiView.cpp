/*
 * Places a picture centred in a view and draws a quadrilateral over it. DaikeiPictureRect computes
 * the scaled rectangle. TDaikeiView::Prepare paints a black buffer with the picture stretched into
 * that rectangle and reuses it until a size, the display mode or Invalidate forces a new stretch.
 * Show copies that buffer, so Prepare must run first.
 */
#include "forms/unitdaikei/model/UnitdaikeiView.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLargeMargin = 48;
constexpr double kMostEnlargement = 2;
// Far enough outside any view to be off screen, near enough for the drawing's integers.
constexpr double kFarOut = 1 << 20;

int ViewCoord(double v) { return int(std::clamp(v, -kFarOut, kFarOut)); }

TPoint At(const TPointF& p) { return {ViewCoord(p.X), ViewCoord(p.Y)}; }

TPoint Midpoint(const TPointF& a, const TPointF& b) {
  // Rounds halves up for non-negative sums: corners at x 10 and 13 give 11.5, then 12.
  return {ViewCoord(std::trunc((a.X + b.X) * 0.5 + 0.5)), ViewCoord(std::trunc((a.Y + b.Y) * 0.5 + 0.5))};
}

void Dot(TCanvas& c, TPoint p, int width) {
  c.Pen = {clBlue, psSolid, width};
  c.MoveTo(p.X, p.Y);
  // A one-pixel segment drawn with a wide pen leaves a dot about as wide as the pen.
  c.LineTo(p.X, p.Y + 1);
}
}  // namespace

TRect DaikeiPictureRect(int vw, int vh, int pictureW, int pictureH, bool large) {
  if (pictureW <= 0 || pictureH <= 0) return {};
  const int aw = large ? vw - kLargeMargin : vw * 2 / 3;
  const int ah = large ? vh - kLargeMargin : vh * 2 / 3;
  // A view narrower than the margin makes aw negative, so z is held at 0. Large view 848×648 with
  // a 200×100 picture: aw 800 and ah 600 give ratios 4 and 6, so z is capped at 2, and the result
  // is {224, 224, 624, 424}.
  const double z = std::max(0.0, std::min({kMostEnlargement, double(aw) / pictureW, double(ah) / pictureH}));
  const int dw = int(pictureW * z), dh = int(pictureH * z);
  const int left = int((vw - dw) * 0.5), top = int((vh - dh) * 0.5);
  return {left, top, left + dw, top + dh};
}

void DrawQuadOverlay(TCanvas& c, const TDaikeiQuad& q) {
  c.Pen = {clRed, psSolid, 3};
  // Starting at corner 3 lets the loop end back on it, which closes the outline.
  c.MoveTo(At(q[3]).X, At(q[3]).Y);
  for (int i : {0, 1, 2, 3}) c.LineTo(At(q[i]).X, At(q[i]).Y);
  Dot(c, Midpoint(q[2], q[3]), 7);
  for (const TPointF& p : q) Dot(c, At(p), 5);
  c.Pen = {clRed, psDot, 1};
  const TPoint l = Midpoint(q[0], q[3]), r = Midpoint(q[1], q[2]);
  const TPoint t = Midpoint(q[0], q[1]), b = Midpoint(q[3], q[2]);
  c.MoveTo(l.X, l.Y);
  c.LineTo(r.X, r.Y);
  c.MoveTo(t.X, t.Y);
  c.LineTo(b.X, b.Y);
}

const TRect& TDaikeiView::Prepare(int vw, int vh, const TBitmap& picture, bool large) {
  if (valid_ && buffer_.Width() == vw && buffer_.Height() == vh && large_ == large && pictureW_ == picture.Width() &&
      pictureH_ == picture.Height())
    return rect_;
  buffer_.SetPixelFormat(pf32bit);
  buffer_.SetSize(vw, vh);
  TCanvas& c = buffer_.Canvas();
  c.Brush = {clBlack, bsSolid};
  c.FillRect({0, 0, vw, vh});
  rect_ = DaikeiPictureRect(vw, vh, picture.Width(), picture.Height(), large);
  c.StretchDraw(rect_, picture);
  pictureW_ = picture.Width();
  pictureH_ = picture.Height();
  large_ = large;
  valid_ = true;
  ++stretches_;
  return rect_;
}

void TDaikeiView::Show(TCanvas& view, const TDaikeiQuad& q) {
  view.Draw(0, 0, buffer_);
  DrawQuadOverlay(view, q);
}

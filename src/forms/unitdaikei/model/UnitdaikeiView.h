// The trapezoid window's view: the picture stretched into a buffer of the view's size, and the
// quadrilateral drawn over a copy of that buffer at every repaint.
#pragma once
#include "forms/unitdaikei/model/UnitdaikeiCorners.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

// Where the picture stands in a view of vw × vh: in the view less 48 pixels each way ("大") or
// in two thirds of it ("小"), enlarged at most twice, centred.
TRect DaikeiPictureRect(int vw, int vh, int pictureW, int pictureH, bool large);

// The red outline 3 → 0 → 1 → 2 → 3 (3 pixels wide), a blue dot on the bottom edge's midpoint
// and on every corner, and the two dotted red lines between the midpoints of opposite edges.
void DrawQuadOverlay(TCanvas& c, const TDaikeiQuad& q);

class TDaikeiView {
 public:
  // The buffer for a vw × vh view: black with the picture stretched into its picture rectangle.
  // The picture is stretched again only when the view's size, the display size or the picture's
  // size changed or Invalidate was called, so a repaint during a drag costs the view's size,
  // not the picture's. Returns the picture rectangle.
  const TRect& Prepare(int vw, int vh, const TBitmap& picture, bool large);
  // The buffer onto the view's canvas, then the quadrilateral over it.
  void Show(TCanvas& view, const TDaikeiQuad& q);
  // The picture's pixels changed: stretch it again at the next Prepare.
  void Invalidate() { valid_ = false; }

  const TRect& PictureRect() const { return rect_; }
  int Stretches() const { return stretches_; }

 private:
  TBitmap buffer_;
  TRect rect_;
  int pictureW_ = 0, pictureH_ = 0;
  bool large_ = true;
  bool valid_ = false;
  int stretches_ = 0;
};

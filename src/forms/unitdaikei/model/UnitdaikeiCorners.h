// The trapezoid window's quadrilateral: its corners placed on the picture, picked by a click,
// turned by a drag, scaled about their centre and nudged by the arrow keys; the bottom edge's
// angle.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "imgtools/ImgtoolsStraighten.h"
#include "platform/Types.h"
#include "platform/Ui.h"

// Corners in view coordinates: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
using TDaikeiQuad = std::array<TPointF, 4>;

inline constexpr double kZoomWider = 10.0 / 9;  // "広く"
inline constexpr double kZoomNarrower = 0.9;    // "狭く"

// The corners on the corner pixels of the picture rectangle r.
TDaikeiQuad CornersOn(const TRect& r);
// The mean of the four corners.
TPointF QuadCentre(const TDaikeiQuad& q);
// The corner nearest to (x, y) by the truncated coordinate differences; the lower index on a tie.
int NearestCorner(const TDaikeiQuad& q, int x, int y);
// Every corner moved to centre + f × (corner − centre).
void ZoomQuad(TDaikeiQuad& q, double f);
// Turns the corners about the truncated centre by the angle the pointer swept from (lastX, lastY)
// to (x, y); false, and nothing turned, while the pointer is less than 20 pixels from the centre.
bool TurnQuad(TDaikeiQuad& q, int lastX, int lastY, int x, int y);
// The bottom edge's slope in degrees, "%0.2f"; a bottom edge falling to the right is positive.
std::string BottomEdgeAngle(const TDaikeiQuad& q);
// One pixel in the key's direction for every corner whose target flag is set.
void NudgeCorners(TDaikeiQuad& q, const std::array<bool, 4>& targets, TArrowKey key);

// The corners with the rules of the window: kept from one opening to the next while the picture
// keeps its size, and edited by clicks and drags.
class TDaikeiCorners {
 public:
  TDaikeiQuad P{};

  // Showing or resizing the window asks for the corners to be checked at the next repaint.
  void RequestReset() { resetRequested_ = true; }
  // At a repaint: consumes a pending request; puts the corners on the picture rectangle when
  // the picture's size differs from the one remembered, and remembers it. True when reset.
  bool Settle(int pictureW, int pictureH, const TRect& pictureRect);
  void Reset(const TRect& pictureRect) { P = CornersOn(pictureRect); }

  // Mouse on the view. A press of the left button starts a click or a drag; moving with it held
  // more than 4 pixels starts a drag, which turns the corners (true: repaint). A release with the
  // left button up within 500 ms of the press and without a drag moves the corner nearest to
  // the release point to the press point and returns its index; otherwise -1.
  void MouseDown(bool left, int x, int y, uint32_t tick);
  bool MouseMove(bool leftHeld, int x, int y);
  int MouseUp(bool left, int x, int y, uint32_t tick);

 private:
  bool resetRequested_ = false;
  int rememberedW_ = 0, rememberedH_ = 0;
  TPoint last_;
  bool dragging_ = false;
  bool leftDown_ = false;
  uint32_t pressTick_ = 0;
};

/*
 * Geometry on the four-corner quadrilateral: placing, centring, picking, scaling, turning, nudging
 * and the bottom edge's angle. TDaikeiCorners holds the quadrilateral and the mouse state.
 * MouseDown records the press point and tick; MouseMove turns a press into a drag after 5 pixels
 * and then rotates; MouseUp decides whether the press was a click. Settle, at a paint after
 * RequestReset, decides whether the corners go back on the picture.
 */
#include "forms/unitdaikei/model/UnitdaikeiCorners.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kDragStart = 5;        // pixels the pointer moves before a press becomes a drag
constexpr int kTurnRadius = 20;      // no turning this close to the centre
constexpr uint32_t kClickTime = 500;  // ms from press to release of a click
constexpr double kPi = 3.14159;      // the angle label's own value
}  // namespace

TDaikeiQuad CornersOn(const TRect& r) {
  // Right and Bottom lie outside the rectangle, hence the −1. For {10, 20, 110, 95}, the corners
  // stand at x 10 and 109 and at y 20 and 94.
  const double L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
  return {{{L, T}, {R, T}, {R, B}, {L, B}}};
}

TPointF QuadCentre(const TDaikeiQuad& q) {
  return {(q[0].X + q[1].X + q[2].X + q[3].X) / 4, (q[0].Y + q[1].Y + q[2].Y + q[3].Y) / 4};
}

int NearestCorner(const TDaikeiQuad& q, int x, int y) {
  // In floating point: corners scaled far out must not overflow an integer.
  int best = 0;
  double bestD = 0;
  for (int i = 0; i < 4; ++i) {
    const double dx = std::trunc(q[i].X - x), dy = std::trunc(q[i].Y - y);
    const double d = dx * dx + dy * dy;
    // i == 0 seeds the search, and the strict < keeps the lower index on a tie.
    if (i == 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

void ZoomQuad(TDaikeiQuad& q, double f) {
  const TPointF c = QuadCentre(q);
  for (TPointF& p : q) p = {c.X + f * (p.X - c.X), c.Y + f * (p.Y - c.Y)};
}

bool TurnQuad(TDaikeiQuad& q, int lastX, int lastY, int x, int y) {
  const TPointF c = QuadCentre(q);
  // Near the centre the angle jumps with each pixel, so turning waits until the pointer is 20 or
  // more pixels away.
  if (std::trunc(std::hypot(x - c.X, y - c.Y)) < kTurnRadius) return false;
  // The y differences are reversed because screen y grows downward, so a positive a2 − a1 turns
  // the corners anticlockwise on screen.
  const double a1 = std::atan2(c.Y - lastY, lastX - c.X);
  const double a2 = std::atan2(c.Y - y, x - c.X);
  const double cs = std::cos(a2 - a1), sn = std::sin(a2 - a1);
  const double cx = std::trunc(c.X), cy = std::trunc(c.Y);
  for (TPointF& p : q) {
    const double dx = p.X - cx, dy = p.Y - cy;
    p = {cx + dx * cs + dy * sn, cy + dy * cs - dx * sn};
  }
  return true;
}

std::string BottomEdgeAngle(const TDaikeiQuad& q) {
  // The bottom edge runs from corner 3 to corner 2. For (0,100) to (100,110), dx = 100 and dy =
  // 10, which gives "5.71".
  double dx = std::abs(std::trunc(q[3].X - q[2].X));
  const double dy = std::trunc(q[2].Y - q[3].Y);
  if (dx == 0 && dy == 0) dx = 1;
  char text[32];
  std::snprintf(text, sizeof text, "%0.2f", std::atan2(dy, dx) * 180 * (1 / kPi));
  return text;
}

void NudgeCorners(TDaikeiQuad& q, const std::array<bool, 4>& targets, TArrowKey key) {
  for (int i = 0; i < 4; ++i) {
    if (!targets[i]) continue;
    switch (key) {
      case TArrowKey::Up: q[i].Y -= 1; break;
      case TArrowKey::Down: q[i].Y += 1; break;
      case TArrowKey::Left: q[i].X -= 1; break;
      case TArrowKey::Right: q[i].X += 1; break;
    }
  }
}

bool TDaikeiCorners::Settle(int pictureW, int pictureH, const TRect& pictureRect) {
  // Each request is used up by a single paint.
  if (!resetRequested_) return false;
  resetRequested_ = false;
  // rememberedW_ starts at 0, so the first paint of a non-empty picture always resets the corners.
  const bool reset = pictureW != rememberedW_ || pictureH != rememberedH_;
  if (reset) Reset(pictureRect);
  rememberedW_ = pictureW;
  rememberedH_ = pictureH;
  return reset;
}

void TDaikeiCorners::MouseDown(bool left, int x, int y, uint32_t tick) {
  if (!left) return;
  leftDown_ = true;
  last_ = {x, y};
  dragging_ = false;
  pressTick_ = tick;
}

bool TDaikeiCorners::MouseMove(bool leftHeld, int x, int y) {
  if (!leftHeld) return false;
  if (!dragging_) {
    // Under 5 pixels on both axes the press is still a click. The first move beyond that starts
    // the drag and moves last_ without turning, so the rotation is measured from there.
    if (std::abs(x - last_.X) < kDragStart && std::abs(y - last_.Y) < kDragStart) return false;
    dragging_ = true;
    last_ = {x, y};
    return false;
  }
  // While the pointer is inside the turn radius, last_ is not updated, so the next turn is
  // measured from the last point outside it.
  if (!TurnQuad(P, last_.X, last_.Y, x, y)) return false;
  last_ = {x, y};
  return true;
}

int TDaikeiCorners::MouseUp(bool left, int x, int y, uint32_t tick) {
  if (left) leftDown_ = false;
  int moved = -1;
  // The tick difference is unsigned, so it still gives the elapsed time when the counter wraps.
  // The corner nearest the release point jumps to the press point kept in last_.
  if (!leftDown_ && !dragging_ && tick - pressTick_ < kClickTime) {
    moved = NearestCorner(P, x, y);
    P[moved] = {double(last_.X), double(last_.Y)};
    last_ = {x, y};
  }
  // A drag ends on any button's release.
  dragging_ = false;
  return moved;
}

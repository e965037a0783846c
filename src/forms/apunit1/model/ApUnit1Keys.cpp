#include "forms/apunit1/model/ApUnit1Keys.h"

#include <algorithm>

#include "forms/apunit1/model/ApUnit1ViewMath.h"

namespace {

constexpr int kMaxSteps = 20;

// One picture pixel: the right or bottom edge (the frame at least one pixel), or with move the
// whole frame at its size, within the picture.
TRect Step(TRect r, int W, int H, TArrowKey key, bool move) {
  const int width = r.Width(), height = r.Height();
  switch (key) {
    case TArrowKey::Left:
      if (move) {
        r.Left = std::max(r.Left - 1, 0);
        r.Right = r.Left + width;
      } else {
        r.Right = std::max(r.Right - 1, r.Left + 1);
      }
      break;
    case TArrowKey::Right:
      r.Right = std::min(r.Right + 1, W);
      if (move) r.Left = r.Right - width;
      break;
    case TArrowKey::Up:
      if (move) {
        r.Top = std::max(r.Top - 1, 0);
        r.Bottom = r.Top + height;
      } else {
        r.Bottom = std::max(r.Bottom - 1, r.Top + 1);
      }
      break;
    case TArrowKey::Down:
      r.Bottom = std::min(r.Bottom + 1, H);
      if (move) r.Top = r.Bottom - height;
      break;
  }
  return r;
}

// Exactly one of two edges is where it was.
bool OneStays(int a, int a0, int b, int b0) { return (a == a0) != (b == b0); }

}  // namespace

TArrowKeyResult ArrowKeyFrame(const TRect& cutRect, int W, int H, const TRect& view, TArrowKey key,
                              TShiftState shift) {
  const TRect s0 = ImageToScreen(cutRect, W, H, view);
  TRect r = cutRect;
  for (int steps = 1;; ++steps) {
    r = Step(r, W, H, key, shift.Ctrl);
    if (r == cutRect) return {cutRect, false};
    const TRect s = ImageToScreen(r, W, H, view);
    if (shift.Shift || steps == kMaxSteps) break;
    if (s == s0) continue;
    // A moved frame goes on while one of its screen edges has moved and the other not yet.
    if (shift.Ctrl && (OneStays(s.Left, s0.Left, s.Right, s0.Right) || OneStays(s.Top, s0.Top, s.Bottom, s0.Bottom)))
      continue;
    break;
  }
  return {r, true};
}

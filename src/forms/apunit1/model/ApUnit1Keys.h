// The main window's arrow keys on the cut frame: a press widens or narrows the frame at its
// right or bottom edge (with Ctrl moves it) by as many picture pixels as the view needs to show it.
#pragma once
#include "platform/Types.h"
#include "platform/Ui.h"

struct TArrowKeyResult {
  TRect CutRect;  // the frame after the key
  bool Redraw;    // false: nothing changed (the frame is at a limit), so nothing is drawn
};

// One press of key, shift held, on the frame cutRect of a W × H picture drawn into view
// (ImageToScreen's mapping). One-pixel steps repeat until the frame's screen rectangle shows the
// change (when moving: until both of its left and right, or top and bottom, edges have moved),
// at most 20 steps; with Shift exactly one.
TArrowKeyResult ArrowKeyFrame(const TRect& cutRect, int W, int H, const TRect& view, TArrowKey key,
                              TShiftState shift);

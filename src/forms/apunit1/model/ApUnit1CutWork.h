// The cut's window-free work: the frame fitted to a typed ratio, and the picture cut to its
// frame and scaled to the output size.
#pragma once
#include "platform/Bitmap.h"

// The frame after the ratio ratioW : ratioH was typed for a W × H picture: a positive ratioW
// makes the frame min(ratioW, W) wide from its left edge, slid back left when it sticks out,
// ratioH likewise for the height; both below 1 give the whole picture.
TRect FitFrameToRatio(TRect frame, int ratioW, int ratioH, int W, int H);

// Replaces the 32-bit picture by its part inside frame (clipped to it), scaled to dstWidth ×
// dstHeight when a size is given (0 = not given: that side follows the whole picture's
// proportions; a negative size counts as 0). With ellipse, the outside of the ellipse inscribed
// in the result turns white. True when the picture changed.
bool CutToFrame(TBitmap& picture, const TRect& frame, int dstWidth, int dstHeight, bool ellipse);

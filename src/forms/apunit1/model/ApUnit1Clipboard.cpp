// The main window's clipboard decisions.
#include "forms/apunit1/model/ApUnit1Clipboard.h"

#include <algorithm>

bool FrameIsWholePicture(const TRect& frame, int W, int H) {
  // Edges at or past the picture also count: on 100 × 100, the frame -5,0 to 110,100 is whole.
  return frame.Left <= 0 && frame.Top <= 0 && frame.Right >= W && frame.Bottom >= H;
}

TRect CopyOriginAfterCopy(const TRect& frame, const TRect& origin, int W, int H) {
  return FrameIsWholePicture(frame, W, H) ? origin : frame;
}

TRect ClipboardPictureFrame(int w, int h, int W, int H, const TRect& copyOrigin) {
  // Larger than the working image on either side, for example 300 × 50 on 200 × 100, gives
  // {0,0,200,50}, and the copy origin is not tried.
  if (w > W || h > H) return {0, 0, std::min(w, W), std::min(h, H)};
  if (w == copyOrigin.Width() && h == copyOrigin.Height() && copyOrigin.Right <= W && copyOrigin.Bottom <= H)
    return copyOrigin;
  return {0, 0, w, h};
}

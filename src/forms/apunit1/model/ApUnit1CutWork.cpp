/*
 * Fits the cut frame to a typed ratio and carries out the cut. The picture is reduced to the
 * clamped frame, optionally resampled to an output size, and optionally masked to an ellipse.
 */
#include "forms/apunit1/model/ApUnit1CutWork.h"

#include <algorithm>

#include "imgtools/Imgtools.h"

TRect FitFrameToRatio(TRect frame, int ratioW, int ratioH, int W, int H) {
  if (ratioW > 0) {
    frame.Right = frame.Left + std::min(ratioW, W);
    // Example: Left 80, ratio 50, W 100 gives Right 130 and e = 30, so the frame slides to
    // 50..100.
    if (const int e = frame.Right - W; e > 0) {
      frame.Left -= e;
      frame.Right -= e;
    }
  }
  if (ratioH > 0) {
    frame.Bottom = frame.Top + std::min(ratioH, H);
    if (const int e = frame.Bottom - H; e > 0) {
      frame.Top -= e;
      frame.Bottom -= e;
    }
  }
  // Applied after both sides, so it only acts when neither ratio was given.
  if (ratioW < 1 && ratioH < 1) frame = {0, 0, W, H};
  return frame;
}

bool CutToFrame(TBitmap& picture, const TRect& frame, int dstWidth, int dstHeight, bool ellipse) {
  const int W = picture.Width(), H = picture.Height();
  const TRect whole{0, 0, W, H};
  // The frame made by the mouse lies inside the picture; keys and commands keep it there too,
  // but a damaged frame must not read outside the picture.
  const TRect r{std::clamp(frame.Left, 0, W), std::clamp(frame.Top, 0, H), std::clamp(frame.Right, 0, W),
                std::clamp(frame.Bottom, 0, H)};
  const int dstW = std::max(dstWidth, 0), dstH = std::max(dstHeight, 0);
  bool changed = false;
  if (r.Width() > 0 && r.Height() > 0) {
    if (dstW == 0 && dstH == 0) {
      if (!(r == whole)) {
        TBitmap part;
        CopyFramed(part, picture, r);
        picture.Swap(part);
        changed = true;
      }
    } else {
      int ow = dstW, oh = dstH;
      // A missing side follows the whole picture's proportions, not the frame's: W 400, H 200,
      // dstH 100 give ow 200. The int64_t keeps W × dstH from overflowing.
      if (ow == 0) ow = int(int64_t(W) * dstH / H);
      if (oh == 0) oh = int(int64_t(H) * dstW / W);
      // Nothing is redone when the whole picture would come back at its own size.
      if (!(r == whole && ow == W && oh == H)) {
        TBitmap part;
        CopyFramed(part, picture, r);
        picture.SetSize(ow, oh);
        ResampleInto(picture, 0, 0, ow, oh, part);
        changed = true;
      }
    }
  }
  if (ellipse) {
    FillOutsideEllipse(picture, 0x00FFFFFF);
    changed = true;
  }
  return changed;
}

// The main window's clipboard and memory decisions that need no window: whether a frame is the
// whole picture, where the copy origin goes, and the frame a click on the clipboard preview makes.
#pragma once
#include "platform/Types.h"

// Whether frame covers all of a W × H picture.
bool FrameIsWholePicture(const TRect& frame, int W, int H);
// The copy origin after frame of a W × H picture was copied: the frame, or the origin as it was
// when the frame is the whole picture.
TRect CopyOriginAfterCopy(const TRect& frame, const TRect& origin, int W, int H);
// The frame that a w × h clipboard picture fits unscaled on a W × H working image: at the top
// left, clipped to the picture, or the copy origin when the picture is the size cut from there
// and that place lies within the working image.
TRect ClipboardPictureFrame(int w, int h, int W, int H, const TRect& copyOrigin);

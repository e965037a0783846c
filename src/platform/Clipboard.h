// The system clipboard's picture, the one clipboard format the program uses. Nothing else
// reaches the clipboard.
#pragma once

class TBitmap;

// Whether the clipboard offers a picture now.
bool ClipboardHasPicture();
// The clipboard's picture as 32 bits with X = 0 (see AssignFromQImage for pictures with an alpha
// channel). False, and bmp unchanged, when the clipboard holds no picture.
bool GetClipboardPicture(TBitmap& bmp);
// Replaces the clipboard's content by a copy of the picture.
void SetClipboardPicture(const TBitmap& bmp);

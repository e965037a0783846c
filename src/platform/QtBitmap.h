// Conversions between TBitmap and QImage (copies).
#pragma once
#include <QImage>

#include "platform/Bitmap.h"

QImage ToQImage(const TBitmap& bmp);  // Format_RGB32
// 32-bit, X = 0, from an image of any format; one with an alpha channel is laid on white first,
// so that its transparent parts come out white rather than black.
void AssignFromQImage(TBitmap& bmp, const QImage& img);

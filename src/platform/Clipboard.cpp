// The clipboard through Qt: a picture goes out as an image, which Qt offers in the usual
// picture formats (PNG, BMP, …), and comes back from whichever of them the owner offers.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/QtBitmap.h"

namespace {

// Formats like "image/png" that Qt's own image conversion has not taken over (data set by a
// program in this process arrives unconverted).
QStringList PictureFormats(const QMimeData& data) {
  QStringList formats;
  for (const QString& f : data.formats())
    if (f.startsWith("image/")) formats << f;
  return formats;
}

QImage ClipboardImage() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return QImage();
  if (data->hasImage()) {
    const QImage img = qvariant_cast<QImage>(data->imageData());
    if (!img.isNull()) return img;
  }
  for (const QString& f : PictureFormats(*data)) {
    const QImage img = QImage::fromData(data->data(f));
    if (!img.isNull()) return img;
  }
  return QImage();
}

}  // namespace

bool ClipboardHasPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasImage() || !PictureFormats(*data).isEmpty());
}

bool GetClipboardPicture(TBitmap& bmp) {
  const QImage img = ClipboardImage();
  if (img.isNull()) return false;
  AssignFromQImage(bmp, img);
  return true;
}

void SetClipboardPicture(const TBitmap& bmp) { QGuiApplication::clipboard()->setImage(ToQImage(bmp)); }

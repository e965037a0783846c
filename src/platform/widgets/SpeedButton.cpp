#include "platform/widgets/SpeedButton.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/Bitmap.h"

namespace {
// Face i of the strip, with the pixels of the bottom-left colour made transparent.
QPixmap FaceOf(const TBitmap& strip, int i, int n, qreal dpr) {
  const int sw = strip.Width() / n, sh = strip.Height();
  const uint8_t* key = strip.ScanLine(sh - 1);
  QImage img(sw, sh, QImage::Format_ARGB32);
  const int bpp = strip.BytesPerPixel();
  for (int y = 0; y < sh; ++y) {
    const uint8_t* p = strip.ScanLine(y) + std::size_t(i) * sw * bpp;
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < sw; ++x, p += bpp) {
      const bool clear = p[kB] == key[kB] && p[kG] == key[kG] && p[kR] == key[kR];
      out[x] = clear ? qRgba(0, 0, 0, 0) : qRgb(p[kR], p[kG], p[kB]);
    }
  }
  QPixmap face = QPixmap::fromImage(img);
  face.setDevicePixelRatio(dpr);
  return face;
}
}  // namespace

void TSpeedButton::SetGlyph(const TBitmap& strip, int numGlyphs, qreal devicePixelRatio) {
  if (numGlyphs < 1 || strip.Width() < numGlyphs || strip.Height() < 1) return;
  const int n = numGlyphs;
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
  const QPixmap up = FaceOf(strip, 0, n, dpr);
  const QPixmap pressed = n > 2 ? FaceOf(strip, 2, n, dpr) : up;
  // Every state is given, so that QIcon's own fallbacks (which would show the pressed face for a
  // held button) never apply; only a missing disabled face is left to Qt to grey.
  QIcon icon;
  icon.addPixmap(up, QIcon::Normal, QIcon::Off);
  icon.addPixmap(n > 3 ? FaceOf(strip, 3, n, dpr) : up, QIcon::Normal, QIcon::On);
  icon.addPixmap(pressed, QIcon::Active, QIcon::Off);
  icon.addPixmap(pressed, QIcon::Active, QIcon::On);
  if (n > 1) {
    const QPixmap disabled = FaceOf(strip, 1, n, dpr);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
  }
  setIcon(icon);
  setIconSize(up.deviceIndependentSize().toSize());
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  hasGlyph_ = true;
  update();
}

void TSpeedButton::paintEvent(QPaintEvent* e) {
  if (!hasGlyph_) {
    QToolButton::paintEvent(e);
    return;
  }
  // The style would show the Active pixmap on hover only; these buttons show it while down.
  const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : isDown() ? QIcon::Active : QIcon::Normal;
  const QPixmap face = icon().pixmap(iconSize(), devicePixelRatioF(), mode, isChecked() ? QIcon::On : QIcon::Off);
  const QSize size = face.deviceIndependentSize().toSize();
  QPainter(this).drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, rect()).topLeft(), face);
}

/*
 * Keeps the box's drawing in an offscreen RGB image that the canvas draws into and that paintEvent
 * copies to the screen. OnPaint runs only when a repaint was asked for or the box was resized, so
 * drawing done between paints is kept. On a screen of more device pixels than box pixels,
 * SetPicture keeps a device-pixel copy of a picture and a snapshot of the surface under it. Each
 * paint then draws that copy over the parts of the surface that are unchanged since. Mouse events
 * reach the handlers with whole-pixel coordinates, each call run through Guard.
 */
#include "platform/widgets/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "platform/widgets/Guard.h"

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), canvas_(*this) {
  setMouseTracking(true);
  // Every paint covers the whole box with the backing image, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TPaintBox::~TPaintBox() = default;

QImage* TPaintBox::Image() {
  // A box of zero width or height still gets a 1 x 1 image, so the canvas always has a device to
  // draw on.
  const QSize s = size().expandedTo(QSize(1, 1));
  // On a resize the old picture stays at the top-left of a fresh image filled with the window
  // colour; growing from 100 x 50 to 120 x 60 leaves the new strips at the right and bottom in
  // that colour.
  if (backing_.size() != s) {
    QImage fresh(s, QImage::Format_RGB32);
    fresh.fill(palette().color(QPalette::Window));
    if (!backing_.isNull()) QPainter(&fresh).drawImage(0, 0, backing_);
    backing_ = fresh;
  }
  return &backing_;
}

void TPaintBox::Changed() {
  // What OnPaint draws is shown by the paint already in progress, so only drawing done outside it
  // schedules an update.
  if (!painting_) update();
}

void TPaintBox::Repaint() {
  // repaint paints at once, and needsPaint_ makes that paint call OnPaint.
  needsPaint_ = true;
  repaint();
}

void TPaintBox::SetPicture(const TBitmap& picture, const TRect& rect) {
  const qreal ratio = devicePixelRatioF();
  const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  sharpRect_ = QRect();
  // sharpRect_ is already cleared here, so in all these cases paintEvent shows the surface alone.
  if (ratio <= 1 || picture.Empty() || r.isEmpty() || !QRect(QPoint(0, 0), Image()->size()).contains(r)) {
    sharp_.SetSize(0, 0);
    drawn_ = QImage();
    return;
  }
  sharp_.SetPixelFormat(pf32bit);
  // A 100 x 50 rect at ratio 1.5 gives a 150 x 75 bitmap.
  sharp_.SetSize(int(std::ceil(r.width() * ratio)), int(std::ceil(r.height() * ratio)));
  sharp_.Canvas().StretchDraw({0, 0, sharp_.Width(), sharp_.Height()}, picture);
  // The snapshot SharpRegion compares against to find where the surface has been drawn over since.
  drawn_ = backing_.copy(r);
  sharpRect_ = r;
  sharpRatio_ = ratio;
}

QRegion TPaintBox::SharpRegion() const {
  // Runs of pixels still as drawn, row by row; a row like the one above widens its rectangles.
  QList<QRect> rects;
  QList<QRect> above;
  for (int y = 0; y < sharpRect_.height(); ++y) {
    const auto* now = reinterpret_cast<const QRgb*>(backing_.constScanLine(sharpRect_.top() + y)) + sharpRect_.left();
    const auto* then = reinterpret_cast<const QRgb*>(drawn_.constScanLine(y));
    QList<QRect> row;
    for (int x = 0; x < sharpRect_.width();) {
      if (now[x] != then[x]) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < sharpRect_.width() && now[x] == then[x]) ++x;
      row.append(QRect(sharpRect_.left() + from, sharpRect_.top() + y, x - from, 1));
    }
    // When a row has the same runs as the row above, the last row.size() rectangles are that
    // row's, so they grow one row down; a run unchanged over 10 rows becomes one rectangle 10 rows
    // high.
    bool same = row.size() == above.size();
    for (qsizetype i = 0; same && i < row.size(); ++i)
      same = row[i].left() == above[i].left() && row[i].width() == above[i].width();
    if (same) {
      for (qsizetype i = 0; i < row.size(); ++i) rects[rects.size() - row.size() + i].setBottom(sharpRect_.top() + y);
    } else {
      rects.append(row);
    }
    above = row;
  }
  QRegion region;
  region.setRects(rects.constData(), int(rects.size()));
  return region;
}

void TPaintBox::paintEvent(QPaintEvent*) {
  Image();
  if (needsPaint_ && OnPaint) {
    needsPaint_ = false;
    painting_ = true;
    Guard([&] { OnPaint(); });
    painting_ = false;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, backing_);
  // The copy is skipped when the ratio changed since SetPicture, or when the box has no area (its
  // surface is then 1 x 1).
  if (sharpRect_.isEmpty() || devicePixelRatioF() != sharpRatio_ || backing_.size() != size()) return;
  // Wraps sharp_'s 32-bit pixels without copying them.
  QImage sharp(sharp_.ScanLine(0), sharp_.Width(), sharp_.Height(), qsizetype(sharp_.Stride()), QImage::Format_RGB32);
  // At ratio 1.5 the 150 x 75 image covers exactly the 100 x 50 rect.
  sharp.setDevicePixelRatio(sharpRatio_);
  painter.setClipRegion(SharpRegion());
  painter.drawImage(sharpRect_.topLeft(), sharp);
}

void TPaintBox::resizeEvent(QResizeEvent*) { needsPaint_ = true; }

void TPaintBox::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown) Guard([&] { OnMouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
  if (OnMouseMove) Guard([&] { OnMouseMove(e->buttons(), e->position().toPoint().x(), e->position().toPoint().y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  if (OnMouseUp) Guard([&] { OnMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y()); });
}

/*
 * Paints each tool-bar glyph with QPainter into a transparent pixmap and wraps it in an icon. All
 * shapes use 32 × 32 logical coordinates, and the device pixel ratio scales the backing store
 * under them. The switch picks the shapes, colours and pen for each glyph.
 */
#include "forms/apunit1/ApUnit1Glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon ToolGlyph(TToolGlyph g) {
  // Drawn at the screen's device pixels, so a denser screen shows it sharp.
  const qreal dpr = qApp->devicePixelRatio();
  // The backing store is 32·dpr device pixels on each side (64 at a ratio of 2). Setting the ratio
  // on it lets every coordinate below stay in 32-unit space.
  QPixmap pm(QSize(32, 32) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 60);
  // This 2-wide ink pen outlines the filled shapes of Open, Save, Print and the folder of
  // UpFolder. Glyphs that draw their own lines replace it.
  p.setPen(QPen(ink, 2));
  switch (g) {
    case TToolGlyph::Undo:
    case TToolGlyph::Redo: {
      // Redo is Undo mirrored: translating by 32 and then scaling x by −1 maps x to 32 − x, so the
      // arrowhead's x range 3..13 lands on 19..29.
      if (g == TToolGlyph::Redo) {
        p.translate(32, 0);
        p.scale(-1, 1);
      }
      QPainterPath arc;
      arc.moveTo(9, 13);
      arc.cubicTo(14, 6, 28, 8, 26, 20);
      arc.cubicTo(25, 25, 20, 27, 16, 27);
      p.setPen(QPen(QColor(30, 90, 170), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawPath(arc);
      p.setBrush(QColor(30, 90, 170));
      p.setPen(Qt::NoPen);
      // The triangle is drawn after the arc and without a pen, so it covers the arc's start at (9,
      // 13) and forms the arrowhead.
      p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(13, 5), QPointF(13, 19)}));
      break;
    }
    case TToolGlyph::Open:
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(4, 9, 24, 18);
      p.setBrush(QColor(250, 225, 130));
      // The lighter, slanted flap is drawn over the folder body so it reads as the open lid.
      p.drawPolygon(QPolygonF({QPointF(4, 27), QPointF(9, 14), QPointF(31, 14), QPointF(28, 27)}));
      break;
    case TToolGlyph::Save:
      p.setBrush(QColor(70, 110, 190));
      p.drawRoundedRect(5, 5, 22, 22, 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(9, 6, 14, 8);
      p.setBrush(QColor(200, 200, 210));
      p.drawRect(10, 19, 12, 8);
      break;
    case TToolGlyph::Print:
      p.setBrush(Qt::white);
      p.drawRect(9, 4, 14, 10);
      p.setBrush(QColor(160, 160, 170));
      p.drawRoundedRect(4, 13, 24, 11, 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(9, 20, 14, 9);
      break;
    case TToolGlyph::UpFolder:
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(2, 12, 22, 16);
      p.drawRect(2, 9, 9, 3);
      p.setPen(QPen(QColor(30, 90, 170), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(24, 22), QPointF(24, 5));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 90, 170));
      // The arrowhead sits on the top end (24, 5) of the shaft drawn above, with its point at y 1.
      p.drawPolygon(QPolygonF({QPointF(17, 10), QPointF(24, 1), QPointF(31, 10)}));
      break;
  }
  return QIcon(pm);
}

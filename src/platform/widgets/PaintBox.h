// TPaintBox: a widget with a drawing surface that keeps what was drawn on it. Paint and
// mouse events are forwarded to the owning form's handlers.
#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CanvasTarget.h"

class TPaintBox : public QWidget, private TCanvasTarget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);
  ~TPaintBox() override;

  TCanvas& Canvas() { return canvas_; }
  int Width() const { return width(); }
  int Height() const { return height(); }
  // Redraws the whole box through OnPaint now.
  void Repaint();
  // Says that the surface now shows picture stretched into rect (box pixels). On a screen of
  // more device pixels than box pixels the picture is then shown from itself at device pixels
  // wherever the surface still shows what was drawn there, instead of scaling up the surface.
  void SetPicture(const TBitmap& picture, const TRect& rect);

  std::function<void()> OnPaint;
  std::function<void(Qt::MouseButton, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(Qt::MouseButtons, int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QImage* Image() override;
  QPaintDevice* Device() override { return Image(); }
  void Changed() override;

  // The part of the box to show at device pixels, where it still matches what was drawn.
  QRegion SharpRegion() const;

  QImage backing_;
  TCanvas canvas_;
  // The picture at device pixels for SetPicture's rect, and the surface there when it was set.
  TBitmap sharp_;
  QImage drawn_;
  QRect sharpRect_;
  qreal sharpRatio_ = 1;
  bool needsPaint_ = true;
  bool painting_ = false;
};

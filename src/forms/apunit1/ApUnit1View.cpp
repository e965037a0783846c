// TForm1: the fitted view of the working image, the cut frame, the mouse and the readouts.
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QListWidget>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "platform/Canvas.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

void TForm1::PaintBox1Paint() {
  ViewBitmap.SetSize(frameGeometry().width(), frameGeometry().height());
  if (WorkBitmap.Empty()) return;
  TCanvas& vc = ViewBitmap.Canvas();
  vc.Brush.Style = bsSolid;
  vc.Brush.Color = clGray;
  vc.FillRect({0, 0, ViewBitmap.Width(), ViewBitmap.Height()});
  const int W = WorkBitmap.Width(), H = WorkBitmap.Height();
  View.ViewRect = FitViewRect(W, H, PaintBox1->Width(), PaintBox1->Height());
  const TRect& v = View.ViewRect;
  if (v.Width() == W && v.Height() == H) vc.Draw(v.Left, v.Top, WorkBitmap);
  else vc.StretchDraw(v, WorkBitmap);
  PaintBox1->Canvas().Draw(0, 0, ViewBitmap);
  DrawCutFrame();
}

void TForm1::ShowPicture(bool resetFrame) {
  setWindowTitle(QString::fromStdString(TitlePrefix + FileNames.CurrentFileName));
  if (resetFrame) CutRect = {0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  if (WorkBitmap.Empty()) {
    TCanvas& c = PaintBox1->Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = c.Pixel(0, 0);
    c.FillRect(c.ClipRect());
    return;
  }
  PaintBox1->Repaint();
}

TRect TForm1::ImageToScreen(const TRect& r) const {
  return ::ImageToScreen(r, WorkBitmap.Width(), WorkBitmap.Height(), View.ViewRect);
}

TRect TForm1::ScreenToImage(const TRect& r) const {
  return ::ScreenToImage(r, WorkBitmap.Width(), WorkBitmap.Height(), View.ViewRect);
}

void TForm1::DrawCutFrame() {
  if (CutRect.Left < 0 || CutRect.Bottom < 0) CutRect = {0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  View.CutScreenRect = ImageToScreen(CutRect);
  TCanvas& c = PaintBox1->Canvas();
  c.Pen = {clRed, psSolid, 1};
  const int x1 = View.CutScreenRect.Left - 1, y1 = View.CutScreenRect.Top - 1;
  const int x2 = View.CutScreenRect.Right, y2 = View.CutScreenRect.Bottom;
  if (CbxEllip->isChecked()) {
    const TBrushStyle old = c.Brush.Style;
    c.Brush.Style = bsClear;
    c.Ellipse(x1, y1, x2, y2);
    c.Ellipse(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    c.Brush.Style = old;
  }
  for (int d = 0; d <= 1; ++d) {
    c.MoveTo(x1 - d, y1 - d);
    c.LineTo(x2 + d, y1 - d);
    c.LineTo(x2 + d, y2 + d);
    c.LineTo(x1 - d, y2 + d);
    c.LineTo(x1 - d, y1 - d);
  }
  lbPictureSize->setText(QString::fromStdString(
      StatusLineText(WorkBitmap.Width(), WorkBitmap.Height(), CutRect, Info.ShotDate)));
}

void TForm1::RedrawFrame() {
  PaintBox1->Canvas().Draw(0, 0, ViewBitmap);
  DrawCutFrame();
}

void TForm1::ShowHourGlass() {
  const int x = (PaintBox1->Width() - ImgHourGlass.Width()) / 2;
  const int y = (PaintBox1->Height() - ImgHourGlass.Height()) / 2;
  PaintBox1->Canvas().Draw(x, y, ImgHourGlass);
  PaintBox1->repaint();
}

void TForm1::PaintBox1MouseDown(Qt::MouseButton button, int X, int Y) {
  if (button == Qt::LeftButton) {
    View.Anchor = ClampToView(X, Y, View.ViewRect);
    View.FreshPress = true;
    SetScreenCursor(crDrag);
  } else if (button == Qt::RightButton) {
    const TRect& s = View.CutScreenRect;
    View.MoveStart = (s.Left <= X && X < s.Right && s.Top <= Y && Y < s.Bottom) ? TPoint{X, Y} : TPoint{-1, -1};
    View.MoveFrame = View.CutScreenRect;
    SetScreenCursor(crSizeAll);
  }
}

void TForm1::PaintBox1MouseUp(Qt::MouseButton, int, int) { SetScreenCursor(crDefault); }

void TForm1::PaintBox1MouseMove(Qt::MouseButtons buttons, int X, int Y) {
  if (buttons & Qt::LeftButton) {
    const TPoint p = ClampToView(X, Y, View.ViewRect);
    if (View.FreshPress && std::abs(View.Anchor.X - p.X) < 32 && std::abs(View.Anchor.Y - p.Y) < 32) return;
    View.FreshPress = false;
    View.CutScreenRect = DragFrame(View.Anchor, p, View.ViewRect, Cut.SrcRatioW, Cut.SrcRatioH);
    CutRect = ScreenToImage(View.CutScreenRect);
    RedrawFrame();
    X = p.X;
    Y = p.Y;
  } else if ((buttons & Qt::RightButton) && View.MoveStart.X >= 0) {
    const int dx = X - View.MoveStart.X, dy = Y - View.MoveStart.Y;
    const TRect& m = View.MoveFrame;
    View.CutScreenRect = {m.Left + dx, m.Top + dy, m.Right + dx, m.Bottom + dy};
    const int fw = CutRect.Right - CutRect.Left, fh = CutRect.Bottom - CutRect.Top;
    CutRect = PinFrame(ScreenToImage(View.CutScreenRect), fw, fh, WorkBitmap.Width(), WorkBitmap.Height());
    RedrawFrame();
  }
  ColourReadoutAt(X, Y);
}

void TForm1::ColourReadoutAt(int X, int Y) {
  const TRect at = ScreenToImage({X, Y, X, Y});
  const int ix = at.Left, iy = at.Top;
  TColor c = 0;
  if (ix >= 0 && ix < WorkBitmap.Width() && iy > 0 && iy < WorkBitmap.Height() - 1) {
    const uint8_t* p = WorkBitmap.ScanLine(iy) + ix * WorkBitmap.BytesPerPixel();
    c = RGB(p[kR], p[kG], p[kB]);
  }
  const ColourReadout r = ReadoutFor(c);
  LbR->setText(QString::fromStdString(r.R));
  LbG->setText(QString::fromStdString(r.G));
  LbB->setText(QString::fromStdString(r.B));
  LbY->setText(QString::fromStdString(r.Y));
  SetColour(PnlColorMon, c);
}

void TForm1::BtnHOMEClick(QObject*) {
  CutRect = {0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  PaintBox1->Canvas().Draw(0, 0, ViewBitmap);
  if (CbxEllip->isChecked()) CbxEllip->setChecked(false);  // runs CbxEllipClick
  DrawCutFrame();
}

void TForm1::CbxEllipClick(QObject*) {
  RedrawFrame();
  FileList1->setFocus();
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  Guard([&] { FormKeyDown(e->key(), e->modifiers()); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (FolderListEvent(watched, e)) return true;
  if (watched == FileList1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    Guard([&] { FileList1KeyDown(k->key(), k->modifiers()); });
    return true;  // the list itself never sees a key
  }
  return QMainWindow::eventFilter(watched, e);
}

void TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ExecuteCut(Shift.testFlag(Qt::ShiftModifier) || Cut.AskSizeEveryCut);
      break;
    case Qt::Key_Home:
      BtnHOMEClick(BtnHOME);
      break;
    case Qt::Key_Left:
      FrameArrowKey(TArrowKey::Left, Shift);
      break;
    case Qt::Key_Right:
      FrameArrowKey(TArrowKey::Right, Shift);
      break;
    case Qt::Key_Up:
      FrameArrowKey(TArrowKey::Up, Shift);
      break;
    case Qt::Key_Down:
      FrameArrowKey(TArrowKey::Down, Shift);
      break;
    default:
      break;
  }
}

void TForm1::FrameArrowKey(TArrowKey key, Qt::KeyboardModifiers Shift) {
  const TShiftState held{Shift.testFlag(Qt::ShiftModifier), Shift.testFlag(Qt::ControlModifier),
                         Shift.testFlag(Qt::AltModifier)};
  const TArrowKeyResult r =
      ArrowKeyFrame(CutRect, WorkBitmap.Width(), WorkBitmap.Height(), View.ViewRect, key, held);
  if (!r.Redraw) return;
  CutRect = r.CutRect;
  RedrawFrame();
}

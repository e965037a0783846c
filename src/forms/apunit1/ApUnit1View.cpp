// TForm1: the fitted view of the working image, the cut frame, the mouse and the readouts.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QListWidget>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "platform/Canvas.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

// While a picture loads, each Shown* accessor answers for the load: pixels from its first look,
// but size, frame and name of the full picture. The view, the frame and the readouts all go
// through them, so both cases draw alike.
const TBitmap& TForm1::ShownPixels() const { return d->Loading ? d->Loading->Look() : d->WorkPicture.Bitmap(); }
int TForm1::ShownWidth() const { return d->Loading ? d->Loading->Width() : d->WorkPicture.Bitmap().Width(); }
int TForm1::ShownHeight() const { return d->Loading ? d->Loading->Height() : d->WorkPicture.Bitmap().Height(); }
const TRect& TForm1::ShownFrame() const { return d->Loading ? d->LoadingFrame : d->WorkPicture.Frame(); }
const std::string& TForm1::ShownName() const {
  return d->Loading ? d->Loading->FileName() : d->WorkPicture.Names().CurrentFileName;
}

// During a load the frame is kept in LoadingFrame, in the full picture's pixels, and the working
// picture's frame is left alone.
void TForm1::SetShownFrame(const TRect& frame) {
  if (d->Loading)
    d->LoadingFrame = frame;
  else
    d->WorkPicture.SetFrame(frame);
}

void TForm1::PaintBox1Paint() {
  // The buffer is resized on every paint, before the empty check, so it always matches the current
  // window.
  d->ViewBitmap.SetSize(frameGeometry().width(), frameGeometry().height());
  const TBitmap& picture = ShownPixels();
  if (picture.Empty()) return;
  TCanvas& vc = d->ViewBitmap.Canvas();
  // A first look is drawn stretched over the place of the full picture.
  const int W = ShownWidth(), H = ShownHeight();
  // The view rectangle comes from the full size, not the first look's, so the picture keeps its
  // place when the full decode replaces the look.
  d->View.ViewRect = FitViewRect(W, H, d->PaintBox1->Width(), d->PaintBox1->Height());
  const TRect& v = d->View.ViewRect;
  // Grey around the picture, which covers the rest.
  const int bw = d->ViewBitmap.Width(), bh = d->ViewBitmap.Height();
  vc.Brush.Style = bsSolid;
  vc.Brush.Color = clGray;
  // The four bands lie above, below, left of and right of the view. A band with no area is
  // skipped; for example, a picture that fills the width leaves the left and right bands empty.
  for (const TRect& band : {TRect{0, 0, bw, v.Top}, TRect{0, v.Bottom, bw, bh}, TRect{0, v.Top, v.Left, v.Bottom},
                            TRect{v.Right, v.Top, bw, v.Bottom}})
    if (band.Right > band.Left && band.Bottom > band.Top) vc.FillRect(band);
  // A 1:1 size is drawn directly. A first look, having fewer pixels than its view, takes the
  // stretch branch.
  if (v.Width() == picture.Width() && v.Height() == picture.Height())
    vc.Draw(v.Left, v.Top, picture);
  else vc.StretchDraw(v, picture);
  d->PaintBox1->Canvas().Draw(0, 0, d->ViewBitmap);
  d->PaintBox1->SetPicture(picture, v);  // a denser screen shows it at its own pixels
  DrawCutFrame();
  if (d->Loading) d->Loading->Begin();
  // Only a paint with a named picture ends the timing, so the start picture does not count. The
  // flag is cleared so only one quit is queued, and std::_Exit ends the process without
  // destructors or closeEvent.
  if (d->QuitAfterPaint && !ShownName().empty()) {
    d->QuitAfterPaint = false;
    QTimer::singleShot(0, this, [] {
      QCoreApplication::processEvents();  // the painted view out to the display
      std::_Exit(0);
    });
  }
}

// With resetFrame, the frame becomes the whole picture. With no pixels, the paint box is filled
// with the colour at its own pixel (0, 0), which blanks the view.
void TForm1::ShowPicture(bool resetFrame) {
  setWindowTitle(QString::fromStdString(d->TitlePrefix + ShownName()));
  if (resetFrame) SetShownFrame({0, 0, ShownWidth(), ShownHeight()});
  if (ShownPixels().Empty()) {
    TCanvas& c = d->PaintBox1->Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = c.Pixel(0, 0);
    c.FillRect(c.ClipRect());
    return;
  }
  // Repaint runs PaintBox1Paint, which also redraws the cut frame.
  d->PaintBox1->Repaint();
}

// Both conversions use the ViewRect stored by the last paint, so their results follow the picture
// as last drawn.
TRect TForm1::ImageToScreen(const TRect& r) const {
  return ::ImageToScreen(r, ShownWidth(), ShownHeight(), d->View.ViewRect);
}

TRect TForm1::ScreenToImage(const TRect& r) const {
  return ::ScreenToImage(r, ShownWidth(), ShownHeight(), d->View.ViewRect);
}

void TForm1::DrawCutFrame() {
  // A negative Left or Bottom counts as no frame and is reset to the whole picture.
  if (ShownFrame().Left < 0 || ShownFrame().Bottom < 0) SetShownFrame({0, 0, ShownWidth(), ShownHeight()});
  const TRect& frame = ShownFrame();
  d->View.CutScreenRect = ImageToScreen(frame);
  TCanvas& c = d->PaintBox1->Canvas();
  c.Pen = {clRed, psSolid, 1};
  // Inside the loop below, d is the offset, 0 then 1, which makes a red outline two pixels thick
  // just outside the cut rectangle. For example, CutScreenRect {10, 10, 50, 30} gives outlines
  // from (9, 9) to (50, 30) and from (8, 8) to (51, 31).
  const int x1 = d->View.CutScreenRect.Left - 1, y1 = d->View.CutScreenRect.Top - 1;
  const int x2 = d->View.CutScreenRect.Right, y2 = d->View.CutScreenRect.Bottom;
  // The ellipse is doubled the same way, with a clear brush so the picture inside stays visible.
  // The old brush style is restored afterwards.
  if (d->CbxEllip->isChecked()) {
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
  const PictureInfo& info = d->Loading ? d->Loading->Info() : d->WorkPicture.Info();
  d->lbPictureSize->setText(QString::fromStdString(StatusLineText(ShownWidth(), ShownHeight(), frame, info.ShotDate)));
}

void TForm1::RedrawFrame() {
  d->PaintBox1->Canvas().Draw(0, 0, d->ViewBitmap);
  DrawCutFrame();
}

// The hourglass is centred; for example, a 400 × 300 box and a 64 × 64 glass give (168, 118).
void TForm1::ShowHourGlass() {
  const int x = (d->PaintBox1->Width() - d->ImgHourGlass.Width()) / 2;
  const int y = (d->PaintBox1->Height() - d->ImgHourGlass.Height()) / 2;
  d->PaintBox1->Canvas().Draw(x, y, d->ImgHourGlass);
  d->PaintBox1->repaint();
}

void TForm1::PaintBox1MouseDown(Qt::MouseButton button, int X, int Y) {
  if (button == Qt::LeftButton) {
    // A left press anchors a new frame at the point clamped into the view. FreshPress holds the
    // old frame until the drag is large enough.
    d->View.Anchor = ClampToView(X, Y, d->View.ViewRect);
    d->View.FreshPress = true;
    SetScreenCursor(crDrag);
  } else if (button == Qt::RightButton) {
    const TRect& s = d->View.CutScreenRect;
    // A right press inside the cut rectangle (right and bottom edges excluded) starts a move. A
    // press outside it stores −1, which the move branch ignores.
    d->View.MoveStart = (s.Left <= X && X < s.Right && s.Top <= Y && Y < s.Bottom) ? TPoint{X, Y} : TPoint{-1, -1};
    d->View.MoveFrame = d->View.CutScreenRect;
    SetScreenCursor(crSizeAll);
  }
}

void TForm1::PaintBox1MouseUp(Qt::MouseButton, int, int) { SetScreenCursor(crDefault); }

void TForm1::PaintBox1MouseMove(Qt::MouseButtons buttons, int X, int Y) {
  if (buttons & Qt::LeftButton) {
    const TPoint p = ClampToView(X, Y, d->View.ViewRect);
    // Until the pointer is 32 or more pixels from the anchor on one axis, nothing changes. For
    // example, with the anchor at (100, 100), (120, 125) is ignored and (100, 140) starts the
    // frame; after that every move redraws.
    if (d->View.FreshPress && std::abs(d->View.Anchor.X - p.X) < 32 && std::abs(d->View.Anchor.Y - p.Y) < 32) return;
    d->View.FreshPress = false;
    d->View.CutScreenRect = DragFrame(d->View.Anchor, p, d->View.ViewRect, d->Cut.SrcRatioW, d->Cut.SrcRatioH);
    SetShownFrame(ScreenToImage(d->View.CutScreenRect));
    RedrawFrame();
    // The colour readout then uses the clamped point.
    X = p.X;
    Y = p.Y;
  } else if ((buttons & Qt::RightButton) && d->View.MoveStart.X >= 0) {
    const int dx = X - d->View.MoveStart.X, dy = Y - d->View.MoveStart.Y;
    const TRect& m = d->View.MoveFrame;
    // The offset is applied to the frame as it was at the press, so moves do not accumulate.
    d->View.CutScreenRect = {m.Left + dx, m.Top + dy, m.Right + dx, m.Bottom + dy};
    const TRect& frame = ShownFrame();
    SetShownFrame(
        PinFrame(ScreenToImage(d->View.CutScreenRect), frame.Width(), frame.Height(), ShownWidth(), ShownHeight()));
    RedrawFrame();
  }
  ColourReadoutAt(X, Y);
}

void TForm1::ColourReadoutAt(int X, int Y) {
  const TRect at = ScreenToImage({X, Y, X, Y});
  const int ix = at.Left, iy = at.Top;
  TColor c = 0;
  const TBitmap& picture = ShownPixels();
  const int W = ShownWidth(), H = ShownHeight();
  // Rows 0 and H − 1 and points outside the picture read as black (0).
  if (ix >= 0 && ix < W && iy > 0 && iy < H - 1 && !picture.Empty()) {
    // A first look holds the picture's pixels at a fraction of their number.
    const int px = int(int64_t(ix) * picture.Width() / W), py = int(int64_t(iy) * picture.Height() / H);
    const uint8_t* p = picture.ScanLine(py) + px * picture.BytesPerPixel();
    c = RGB(p[kR], p[kG], p[kB]);
  }
  const ColourReadout r = ReadoutFor(c);
  d->LbR->setText(QString::fromStdString(r.R));
  d->LbG->setText(QString::fromStdString(r.G));
  d->LbB->setText(QString::fromStdString(r.B));
  d->LbY->setText(QString::fromStdString(r.Y));
  SetColour(d->PnlColorMon, c);
}

void TForm1::BtnHOMEClick(QObject*) {
  SetShownFrame({0, 0, ShownWidth(), ShownHeight()});
  d->PaintBox1->Canvas().Draw(0, 0, d->ViewBitmap);
  if (d->CbxEllip->isChecked()) d->CbxEllip->setChecked(false);  // runs CbxEllipClick
  DrawCutFrame();
}

void TForm1::CbxEllipClick(QObject*) {
  RedrawFrame();
  d->FileList1->setFocus();
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  Guard([&] { FormKeyDown(e->key(), e->modifiers()); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // FolderListEvent is asked first. Key presses on the list are then handled here and consumed.
  if (FolderListEvent(watched, e)) return true;
  if (watched == d->FileList1 && e->type() == QEvent::KeyPress) {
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
      // Enter cuts. Holding Shift, or the setting that asks every time, makes the cut ask for a
      // size first.
      ExecuteCut(Shift.testFlag(Qt::ShiftModifier) || d->Cut.AskSizeEveryCut);
      break;
    case Qt::Key_Home:
      BtnHOMEClick(d->BtnHOME);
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
  const TArrowKeyResult r = ArrowKeyFrame(ShownFrame(), ShownWidth(), ShownHeight(), d->View.ViewRect, key, held);
  // When the arrow key changes nothing that needs drawing, both the frame and the view stay as
  // they are.
  if (!r.Redraw) return;
  SetShownFrame(r.CutRect);
  RedrawFrame();
}

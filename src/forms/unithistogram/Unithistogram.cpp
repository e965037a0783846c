/*
 * The histogram window is non-modal: a 256-pixel bar chart, a sunken separator and the grey
 * picture filling the rest. Run copies the picture and computes the histogram, which also writes
 * luminance into the copy, then shows the window. Painting stretches the grey from the copy.
 * Closing a visible window runs FormClose, which hands the copy to the callback and then drops it.
 */
#include "forms/unithistogram/Unithistogram.h"

#include <QFrame>
#include <utility>

#include "platform/Canvas.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

namespace {
// One pixel column per level; the picture gets 1274 − 265 = 1009 pixels of width.
constexpr int kClientWidth = 1274, kClientHeight = 624;
constexpr int kHistogramWidth = 256, kSeparatorWidth = 9;
}  // namespace

TfmHistogram::TfmHistogram(QWidget* parent) : QDialog(parent) {
  setObjectName("fmHistogram");
  setWindowTitle("fmHistogram");
  setFixedSize(kClientWidth, kClientHeight);

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setAccessibleName("輝度ヒストグラム");
  PaintBox1->setGeometry(0, 0, kHistogramWidth, kClientHeight);
  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAccessibleName("仕切り");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(kHistogramWidth, 0, kSeparatorWidth, kClientHeight);

  PaintBox2 = new TPaintBox(this);
  PaintBox2->setObjectName("PaintBox2");
  PaintBox2->setAccessibleName("グレー画像");
  PaintBox2->setAccessibleDescription("クリックで描き直す");
  const int left = kHistogramWidth + kSeparatorWidth;
  PaintBox2->setGeometry(left, 0, kClientWidth - left, kClientHeight);
  PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
  PaintBox2->OnMouseUp = [this](Qt::MouseButton button, int x, int y) {
    // A click counts only when the left button is released inside the box.
    if (button == Qt::LeftButton && PaintBox2->rect().contains(x, y)) PaintBox2Click(PaintBox2);
  };

  CentreOnScreen(this);
}

void TfmHistogram::done(int r) {
  // Only a visible window's closing hands back the picture and clears the copy.
  if (isVisible()) Guard([this] { FormClose(); });
  QDialog::done(r);
}

void TfmHistogram::Run(const TBitmap& picture, std::function<void(TBitmap& grey)> closed) {
  // A Run while the window is open replaces the copy and the callback; the earlier callback is
  // dropped without being called.
  work_.Assign(picture);
  closed_ = std::move(closed);
  // The histogram is computed before show(), so the first paint already has it.
  FormShow();
  show();
  raise();
  activateWindow();
}

void TfmHistogram::FormShow() {
  histogram_ = MakeHistogram(work_, RandomBits);
  PaintBox1->Repaint();
  PaintBox2->Repaint();
}

void TfmHistogram::FormClose() {
  // std::exchange empties closed_ before the call, so each callback runs at most once. work_ is
  // reset afterwards, whether or not the callback took it.
  if (const auto closed = std::exchange(closed_, nullptr)) closed(work_);
  work_ = TBitmap();  // the copy is not kept while the window is closed
}

void TfmHistogram::PaintBox1Paint() {
  TCanvas& c = PaintBox1->Canvas();
  const int h = PaintBox1->Height();
  c.Brush.Style = bsSolid;
  c.Brush.Color = clBlack;
  c.FillRect({0, 0, PaintBox1->Width(), h});
  c.Pen.Style = psSolid;
  c.Pen.Color = RGB(255, 255, 0);
  for (int i = 0; i < 256; ++i) {
    c.MoveTo(i, h - 1);
    // Each bar rises from the bottom row: a level equal to the peak spans the full height h.
    c.LineTo(i, h - BarHeight(histogram_.Smoothed[i], histogram_.PeakValue, h) - 1);
  }
}

void TfmHistogram::PaintBox2Paint() {
  if (work_.Empty()) return;
  // The grey is rewritten from the fourth byte at every paint, so a click's repaint redraws the
  // same picture.
  PaintStretchedGrey(work_, histogram_.LowLevel);
  // The picture is stretched to the box's size without keeping its aspect ratio.
  PaintBox2->Canvas().StretchDraw({0, 0, PaintBox2->Width(), PaintBox2->Height()}, work_);
}

void TfmHistogram::PaintBox2Click(QObject*) { PaintBox2->Repaint(); }

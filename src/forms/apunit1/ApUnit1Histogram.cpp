// TForm1: the histogram window's hand-over — it is shown on the working image and, when it
// closes, hands back its grey picture, which becomes one history step.
#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/unithistogram/Unithistogram.h"

void TForm1::Panel3DblClick(QObject*) {
  d->fmHistogram->Run(Work().Bitmap(), [this](TBitmap& grey) { HistogramClosed(grey); });
  ShowPicture(false);
}

void TForm1::HistogramClosed(TBitmap& grey) {
  // Quitting closes the window after the main window has deleted this run's history files.
  if (!isVisible()) return;
  // The step is recorded here, where the picture changes: one taken at the showing would hold
  // the picture before the grey, and redo could never bring the grey one back.
  // The window was not modal: a picture made larger meanwhile may have left the frame outside
  // the grey one.
  const TRect& f = Work().Frame();
  const bool frameFits = f.Left >= 0 && f.Top >= 0 && f.Right <= grey.Width() && f.Bottom <= grey.Height();
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect&) { bmp.Swap(grey); },
                         frameFits ? TFrameAfter::Kept : TFrameAfter::Whole));
}

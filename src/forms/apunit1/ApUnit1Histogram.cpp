// TForm1: the histogram window's hand-over — it is shown on the working image and, when it
// closes, has written its grey picture there, which becomes one history step.
#include "forms/apunit1/ApUnit1.h"
#include "forms/unithistogram/Unithistogram.h"

void TForm1::Panel3DblClick(QObject*) {
  fmHistogram->Target = &WorkBitmap;
  fmHistogram->show();
  fmHistogram->raise();
  fmHistogram->activateWindow();
  ShowPicture(false);
}

void TForm1::HistogramClosed() {
  // Quitting closes the window after the main window has deleted this run's history files.
  if (!isVisible()) return;
  // The step is recorded here, where the picture changes: one taken at the showing would hold
  // the picture before the grey, and redo could never bring the grey one back.
  // The window was not modal: a picture made larger meanwhile may have left the frame outside
  // the grey one.
  const bool frameFits = CutRect.Left >= 0 && CutRect.Top >= 0 && CutRect.Right <= WorkBitmap.Width() &&
                         CutRect.Bottom <= WorkBitmap.Height();
  PushUndo(!frameFits);
  ShowPicture(!frameFits);
}

// TForm1: the trapezoid cut window's hand-over — the button under the effects (the hidden menu
// item DaikeiCut runs it too) cuts the pending frame first, then sizes the window to the picture
// and the main window; the picture it returns on OK is one history step, framed whole.
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/unitdaikei/Unitdaikei.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::BuildDaikeiCommands() {
  d->CmdDaikeiCut = MakeButton<TSpeedButton>(d->Panel3, "CmdDaikeiCut", "台形を切抜く...", "斜め撮影画を正面画に変換する");
  d->CmdDaikeiCut->setGeometry(4, d->CmdColorEffect->geometry().bottom() + 3, 121, 26);
  connect(d->CmdDaikeiCut, &QToolButton::clicked, this, Handler(this, &TForm1::CmdDaikeiCutClick, d->CmdDaikeiCut));
  d->DaikeiCut = d->Folder1->addAction("台形切り出し...(&D)");
  d->DaikeiCut->setObjectName("DaikeiCut");
  d->DaikeiCut->setVisible(false);
  connect(d->DaikeiCut, &QAction::triggered, this, Handler(this, &TForm1::CmdDaikeiCutClick, d->DaikeiCut));
}

void TForm1::CmdDaikeiCutClick(QObject*) {
  if (!d->fmDaikei) return;
  ExecuteCut(d->Cut.AskSizeEveryCut);
  // Twice the picture and room for the controls, within the main window; centred a little above
  // the middle of the screen. Sizes are outer ones; the window manager frames the tool window as
  // it frames this one, whose frame is known (the tool window's is not before its first showing).
  const QSize frame = frameGeometry().size() - size();
  const TBitmap& picture = Work().Bitmap();
  const int w = std::min(2 * picture.Width() + 400, frameGeometry().width() - 100);
  const int h = std::min(2 * picture.Height() + 100, frameGeometry().height() - 80);
  d->fmDaikei->resize(w - frame.width(), h - frame.height());  // no smaller than its smallest size
  const QSize outer = d->fmDaikei->size() + frame;
  const QSize area = screen()->geometry().size();
  d->fmDaikei->move((area.width() - outer.width()) / 2, (area.height() - 48 - outer.height()) / 2);
  if (std::optional<TBitmap> straightened = d->fmDaikei->Run(picture)) {
    // Recorded with the frame it is shown with: the old frame need not fit the new picture.
    Show(Work().ApplyWhole([&](TBitmap& bmp, TRect&) { bmp.Swap(*straightened); }, TFrameAfter::Whole));
  } else {
    d->PaintBox1->Repaint();
  }
}

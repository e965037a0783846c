// TForm1: the trapezoid cut window's hand-over — the button under the effects (the hidden menu
// item DaikeiCut runs it too) cuts the pending frame first, then sizes the window to the picture
// and the main window; OK is one history step with the new picture's whole frame.
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdaikei/Unitdaikei.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::BuildDaikeiCommands() {
  CmdDaikeiCut = MakeButton<TSpeedButton>(Panel3, "CmdDaikeiCut", "台形を切抜く...", "斜め撮影画を正面画に変換する");
  CmdDaikeiCut->setGeometry(4, CmdColorEffect->geometry().bottom() + 3, 121, 26);
  connect(CmdDaikeiCut, &QToolButton::clicked, this, Handler(this, &TForm1::CmdDaikeiCutClick, CmdDaikeiCut));
  DaikeiCut = Folder1->addAction("台形切り出し...(&D)");
  DaikeiCut->setObjectName("DaikeiCut");
  DaikeiCut->setVisible(false);
  connect(DaikeiCut, &QAction::triggered, this, Handler(this, &TForm1::CmdDaikeiCutClick, DaikeiCut));
}

void TForm1::CmdDaikeiCutClick(QObject*) {
  if (!fmDaikei) return;
  ExecuteCut(Cut.AskSizeEveryCut);
  // Twice the picture and room for the controls, within the main window; centred a little above
  // the middle of the screen. Sizes are outer ones; the window manager frames the tool window as
  // it frames this one, whose frame is known (the tool window's is not before its first showing).
  const QSize frame = frameGeometry().size() - size();
  const int w = std::min(2 * WorkBitmap.Width() + 400, frameGeometry().width() - 100);
  const int h = std::min(2 * WorkBitmap.Height() + 100, frameGeometry().height() - 80);
  fmDaikei->resize(w - frame.width(), h - frame.height());  // no smaller than its smallest size
  const QSize outer = fmDaikei->size() + frame;
  const QSize area = screen()->geometry().size();
  fmDaikei->move((area.width() - outer.width()) / 2, (area.height() - 48 - outer.height()) / 2);
  fmDaikei->Picture = &WorkBitmap;
  if (TheUi().ShowModal(*fmDaikei) == mrOk) {
    // Recorded with the frame it is shown with: the old frame need not fit the new picture.
    PushUndo(true);
    ShowPicture(true);
  } else {
    PaintBox1->Repaint();
  }
}

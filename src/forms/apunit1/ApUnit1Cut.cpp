// TForm1: the ratio and output-size commands with their labels, and the cut command. The pixel
// work of the cut is CutToFrame (model/ApUnit1CutWork).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1CutWork.h"
#include "forms/unitcut/Unitcut.h"
#include "forms/unitcut/model/UnitcutSize.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"

namespace {
QString SizeLabel(int w, int h, bool starsForZero) {
  auto side = [&](int v) { return v == 0 && starsForZero ? QString("**") : QString::number(v); };
  return "W" + side(w) + "：H" + side(h);
}
int NumberIn(const QLineEdit* e) { return ReadSizeNumber(e->text().toStdString()); }
}  // namespace

void TForm1::BtnSrcCutSizeClick(QObject* Sender) {
  FormCut->setWindowTitle("切り取りサイズの縦横比");
  FormCut->EditW->setText(QString::number(Cut.SrcRatioW));
  FormCut->EditH->setText(QString::number(Cut.SrcRatioH));
  FormCut->cbxAnyTime->hide();
  if (Sender && TheUi().ShowModal(*FormCut) == mrOk) {
    Cut.SrcRatioW = NumberIn(FormCut->EditW);
    Cut.SrcRatioH = NumberIn(FormCut->EditH);
    CutRect = FitFrameToRatio(CutRect, Cut.SrcRatioW, Cut.SrcRatioH, WorkBitmap.Width(), WorkBitmap.Height());
    RedrawFrame();
  }
  const bool ratio = int64_t(Cut.SrcRatioW) * Cut.SrcRatioH != 0;
  lbSrcCutSize->setText(ratio ? SizeLabel(Cut.SrcRatioW, Cut.SrcRatioH, false) : QString("比率の指定なし"));
}

void TForm1::lbSrcCutSizeClick(QObject*) {
  Cut.SrcRatioW = Cut.SrcRatioH = 0;
  lbSrcCutSize->setText("比率の指定なし");
}

void TForm1::BtnDstCutSizeClick(QObject* Sender) {
  if (Sender) {
    FormCut->setWindowTitle("切取り後のサイズ");
    FormCut->EditW->setText(QString::number(Cut.DstWidth));
    FormCut->EditH->setText(QString::number(Cut.DstHeight));
    FormCut->cbxAnyTime->setChecked(Cut.AskSizeEveryCut);
    FormCut->cbxAnyTime->show();
    if (TheUi().ShowModal(*FormCut) == mrOk) {
      Cut.DstWidth = NumberIn(FormCut->EditW);
      Cut.DstHeight = NumberIn(FormCut->EditH);
      Cut.AskSizeEveryCut = FormCut->cbxAnyTime->isChecked();
    }
  }
  const bool size = Cut.DstWidth != 0 || Cut.DstHeight != 0;
  lbDstCutSize->setText(size ? SizeLabel(Cut.DstWidth, Cut.DstHeight, true) : QString("サイズ指定なし"));
}

void TForm1::lbDstCutSizeClick(QObject*) {
  Cut.DstWidth = Cut.DstHeight = 0;
  lbDstCutSize->setText("サイズ指定なし");
}

void TForm1::CmdCutExecClick(QObject*) { ExecuteCut(Cut.AskSizeEveryCut); }

void TForm1::ExecuteCut(bool askSize) {
  if (askSize) BtnDstCutSizeClick(BtnDstCutSize);
  THourGlassCursor hourGlass;
  if (CutAndResize()) {
    PushUndo(true);
    CbxEllip->setChecked(false);
    ShowPicture(true);
  }
}

bool TForm1::CutAndResize() {
  return CutToFrame(WorkBitmap, CutRect, Cut.DstWidth, Cut.DstHeight, CbxEllip->isChecked());
}

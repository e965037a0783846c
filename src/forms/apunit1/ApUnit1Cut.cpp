// TForm1: the cut ratio, the output size and the cut itself.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "forms/apunit1/ApUnit1.h"
#include "imgtools/Imgtools.h"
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
    const int W = WorkBitmap.Width(), H = WorkBitmap.Height();
    if (Cut.SrcRatioW > 0) {
      CutRect.Right = CutRect.Left + std::min(Cut.SrcRatioW, W);
      if (const int e = CutRect.Right - W; e > 0) {
        CutRect.Left -= e;
        CutRect.Right -= e;
      }
    }
    if (Cut.SrcRatioH > 0) {
      CutRect.Bottom = CutRect.Top + std::min(Cut.SrcRatioH, H);
      if (const int e = CutRect.Bottom - H; e > 0) {
        CutRect.Top -= e;
        CutRect.Bottom -= e;
      }
    }
    if (Cut.SrcRatioW < 1 && Cut.SrcRatioH < 1) CutRect = {0, 0, W, H};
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
  const int W = WorkBitmap.Width(), H = WorkBitmap.Height();
  const TRect whole{0, 0, W, H};
  // The frame made by the mouse lies inside the picture; keys and commands keep it there too,
  // but a damaged frame must not read outside the picture.
  const TRect r{std::clamp(CutRect.Left, 0, W), std::clamp(CutRect.Top, 0, H), std::clamp(CutRect.Right, 0, W),
                std::clamp(CutRect.Bottom, 0, H)};
  // Negative sizes typed into the dialog count as not given.
  const int dstW = std::max(Cut.DstWidth, 0), dstH = std::max(Cut.DstHeight, 0);
  bool changed = false;
  if (r.Width() > 0 && r.Height() > 0) {
    if (dstW == 0 && dstH == 0) {
      if (!(r == whole)) {
        TBitmap part;
        CopyFramed(part, WorkBitmap, r);
        WorkBitmap.Swap(part);
        changed = true;
      }
    } else {
      int ow = dstW, oh = dstH;
      if (ow == 0) ow = int(int64_t(W) * dstH / H);
      if (oh == 0) oh = int(int64_t(H) * dstW / W);
      if (!(r == whole && ow == W && oh == H)) {
        TBitmap part;
        CopyFramed(part, WorkBitmap, r);
        WorkBitmap.SetSize(ow, oh);
        ResampleInto(WorkBitmap, 0, 0, ow, oh, part);
        changed = true;
      }
    }
  }
  if (CbxEllip->isChecked()) {
    FillOutsideEllipse(WorkBitmap, 0x00FFFFFF);
    changed = true;
  }
  return changed;
}

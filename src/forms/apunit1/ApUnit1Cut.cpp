// TForm1: the ratio and output-size commands with their labels, and the cut command. The pixel
// work of the cut is CutToFrame (model/ApUnit1CutWork).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunit1/model/ApUnit1CutWork.h"
#include "forms/unitcut/Unitcut.h"
#include "forms/unitcut/model/UnitcutSize.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"

namespace {
// A zero side becomes "**" only when starsForZero is set. For example, (800, 0, true) gives
// "W800：H**" and (800, 0, false) gives "W800：H0". Ratio labels pass false; size labels pass true.
QString SizeLabel(int w, int h, bool starsForZero) {
  auto side = [&](int v) { return v == 0 && starsForZero ? QString("**") : QString::number(v); };
  return "W" + side(w) + "：H" + side(h);
}
}  // namespace

void TForm1::BtnSrcCutSizeClick(QObject* Sender) {
  // A null sender skips the dialog and only refreshes the label, as SetCutSettings does. A
  // cancelled dialog also leaves the ratio and frame unchanged.
  if (Sender) {
    if (const auto e = d->FormCut->Run("切り取りサイズの縦横比", d->Cut.SrcRatioW, d->Cut.SrcRatioH)) {
      d->Cut.SrcRatioW = e->W;
      d->Cut.SrcRatioH = e->H;
      // The frame needs the picture's size only, not its pixels.
      SetShownFrame(FitFrameToRatio(ShownFrame(), e->W, e->H, ShownWidth(), ShownHeight()));
      RedrawFrame();
    }
  }
  // The product is taken in 64 bits so large sides cannot overflow. A ratio counts only when both
  // sides are non-zero: 4 and 3 gives "W4：H3", while 4 and 0 gives "比率の指定なし".
  const bool ratio = int64_t(d->Cut.SrcRatioW) * d->Cut.SrcRatioH != 0;
  d->lbSrcCutSize->setText(ratio ? SizeLabel(d->Cut.SrcRatioW, d->Cut.SrcRatioH, false) : QString("比率の指定なし"));
}

void TForm1::SetCutSettings(const TCutSettings& cut) {
  d->Cut = cut;
  // Both calls pass a null sender, so they only relabel from the new settings without opening the
  // dialogs.
  BtnSrcCutSizeClick(nullptr);
  BtnDstCutSizeClick(nullptr);
}

void TForm1::lbSrcCutSizeClick(QObject*) {
  d->Cut.SrcRatioW = d->Cut.SrcRatioH = 0;
  d->lbSrcCutSize->setText("比率の指定なし");
}

void TForm1::BtnDstCutSizeClick(QObject* Sender) {
  if (Sender) {
    if (const auto e = d->FormCut->Run("切取り後のサイズ", d->Cut.DstWidth, d->Cut.DstHeight, d->Cut.AskSizeEveryCut)) {
      d->Cut.DstWidth = e->W;
      d->Cut.DstHeight = e->H;
      d->Cut.AskSizeEveryCut = e->AnyTime;
    }
  }
  // Either side alone is a size: 0 by 600 shows "W**：H600".
  const bool size = d->Cut.DstWidth != 0 || d->Cut.DstHeight != 0;
  d->lbDstCutSize->setText(size ? SizeLabel(d->Cut.DstWidth, d->Cut.DstHeight, true) : QString("サイズ指定なし"));
}

void TForm1::lbDstCutSizeClick(QObject*) {
  d->Cut.DstWidth = d->Cut.DstHeight = 0;
  d->lbDstCutSize->setText("サイズ指定なし");
}

void TForm1::CmdCutExecClick(QObject*) { ExecuteCut(d->Cut.AskSizeEveryCut); }

void TForm1::ExecuteCut(bool askSize) {
  // Passing the button as sender opens the size dialog. If it is cancelled, the cut still runs
  // with the previous size.
  if (askSize) BtnDstCutSizeClick(d->BtnDstCutSize);
  THourGlassCursor hourGlass;
  const TChange c = Work().Cut(d->Cut.DstWidth, d->Cut.DstHeight, d->CbxEllip->isChecked());
  // A cut that changed nothing leaves the ellipse check box as it was. After a real cut the check
  // box is cleared.
  if (!c.Any()) return;
  d->CbxEllip->setChecked(false);
  Show(c);
}

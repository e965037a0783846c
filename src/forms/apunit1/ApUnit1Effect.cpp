// TForm1: the colour curve window's hand-over — the button under the effects gives it the
// working image, the frame, the ellipse box and Alt; OK is one history step, the frame stays.
#include <QCheckBox>
#include <QFrame>

#include "forms/apunit1/ApUnit1.h"
#include "forms/uniteffect/Uniteffect.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::BuildColorEffectCommand() {
  CmdColorEffect = MakeButton<TSpeedButton>(Panel3, "CmdColorEffect", "色あい調整...", "");
  CmdColorEffect->setGeometry(4, CmdColor1bit->geometry().bottom() + 11, 121, 26);
  connect(CmdColorEffect, &QToolButton::clicked, this, Handler(this, &TForm1::CmdColorEffectClick, CmdColorEffect));
}

void TForm1::CmdColorEffectClick(QObject*) {
  if (!fmEffect) return;
  fmEffect->Target = {&WorkBitmap, CutRect, CbxEllip->isChecked(), TheUi().Modifiers().Alt};
  if (TheUi().ShowModal(*fmEffect) == mrOk) {
    PushUndo(false);
    ShowPicture(false);
  } else {
    PaintBox1->Repaint();
  }
}

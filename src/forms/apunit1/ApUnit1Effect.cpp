// TForm1: the colour curve window's hand-over — the button under the effects shows it the
// working image, the frame, the ellipse box and Alt; the curves of OK are one history step,
// the frame stays.
#include <QCheckBox>
#include <QFrame>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/uniteffect/Uniteffect.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::BuildColorEffectCommand() {
  d->CmdColorEffect = MakeButton<TSpeedButton>(d->Panel3, "CmdColorEffect", "色あい調整...", "");
  d->CmdColorEffect->setGeometry(4, d->CmdColor1bit->geometry().bottom() + 11, 121, 26);
  connect(d->CmdColorEffect, &QToolButton::clicked, this, Handler(this, &TForm1::CmdColorEffectClick, d->CmdColorEffect));
}

void TForm1::CmdColorEffectClick(QObject*) {
  if (!d->fmEffect) return;
  const bool ellipse = d->CbxEllip->isChecked(), outside = TheUi().Modifiers().Alt;
  const std::optional<TToneTables> tables = d->fmEffect->Run({&Work().Bitmap(), Work().Frame(), ellipse, outside});
  if (!tables) {
    d->PaintBox1->Repaint();
    return;
  }
  THourGlassCursor hourGlass;
  Show(Work().ApplyEffect([&](const EffectArgs& a) { ApplyCurves(a, *tables); }, ellipse, outside));
}

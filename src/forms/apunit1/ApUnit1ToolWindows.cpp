// TForm1: the tool windows it owns, created once after it in their fixed order.
#include <QFrame>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunitver2/Apunitver2.h"
#include "forms/unitdaikei/Unitdaikei.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unitdateenter/Unitdateenter.h"
#include "forms/uniteffect/Uniteffect.h"
#include "forms/unithelp/Unithelp.h"
#include "forms/unithistogram/Unithistogram.h"
#include "forms/unittosmall/Unittosmall.h"
#include "platform/widgets/DoubleClick.h"

// fmWebUpdate has its place after fmEffect, but FormCreate makes it before all of them.
void TForm1::CreateToolWindows() {
  d->fmHelp = new TfmHelp(d->Startup.ProgramFile, this);
  d->fmDaikei = new TfmDaikei(this);
  d->fmEffect = new TfmEffect(this);
  d->fmToSmall = new TfmToSmall(this);
  d->fmDateChange = new TfmDateChange(this);
  d->fmDateEnter = new TfmDateEnter(this);
  d->fmHistogram = new TfmHistogram(this);
  OnDoubleClick(d->Panel3, [this] { Panel3DblClick(d->Panel3); });
  d->FormVer2 = new TFormVer2(this);
}

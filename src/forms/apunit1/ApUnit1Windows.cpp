/*
 * Builds the main window's tool windows, each given the main window as parent, and stores them in
 * its members. It then wires two signals: a double click on Panel3 calls Panel3DblClick, and the
 * histogram's Closed signal reaches HistogramClosed.
 */
#include "forms/apunit1/ApUnit1Windows.h"

#include <QFrame>

#include "forms/apunit1/ApUnit1.h"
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
void CreateToolWindows(TForm1& Form1) {
  Form1.fmHelp = new TfmHelp(Form1.ProgramFile(), &Form1);
  Form1.fmDaikei = new TfmDaikei(&Form1);
  Form1.fmEffect = new TfmEffect(&Form1);
  Form1.fmToSmall = new TfmToSmall(&Form1);
  Form1.fmDateChange = new TfmDateChange(&Form1);
  Form1.fmDateEnter = new TfmDateEnter(&Form1);
  Form1.fmHistogram = new TfmHistogram(&Form1);
  OnDoubleClick(Form1.Panel3, [&Form1] { Form1.Panel3DblClick(Form1.Panel3); });
  // Connected only after fmHistogram is made; connecting earlier would use an unset pointer.
  QObject::connect(Form1.fmHistogram, &TfmHistogram::Closed, &Form1, &TForm1::HistogramClosed);
  Form1.FormVer2 = new TFormVer2(&Form1);
}

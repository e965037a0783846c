#include "forms/apunit1/ApUnit1Windows.h"

#include <QFrame>

#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unitdateenter/Unitdateenter.h"
#include "forms/unithistogram/Unithistogram.h"
#include "forms/unittosmall/Unittosmall.h"
#include "platform/widgets/DoubleClick.h"

void CreateToolWindows(TForm1& Form1) {
  Form1.fmToSmall = new TfmToSmall(&Form1);
  Form1.fmDateChange = new TfmDateChange(&Form1);
  Form1.fmDateEnter = new TfmDateEnter(&Form1);
  Form1.fmHistogram = new TfmHistogram(&Form1);
  OnDoubleClick(Form1.Panel3, [&Form1] { Form1.Panel3DblClick(Form1.Panel3); });
  QObject::connect(Form1.fmHistogram, &TfmHistogram::Closed, &Form1, &TForm1::HistogramClosed);
}

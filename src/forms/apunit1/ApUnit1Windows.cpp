#include "forms/apunit1/ApUnit1Windows.h"

#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unittosmall/Unittosmall.h"

void CreateToolWindows(TForm1& Form1) {
  Form1.fmToSmall = new TfmToSmall(&Form1);
  Form1.fmDateChange = new TfmDateChange(&Form1);
}

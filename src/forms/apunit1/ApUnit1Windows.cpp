#include "forms/apunit1/ApUnit1Windows.h"

#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdaikei/Unitdaikei.h"
#include "forms/uniteffect/Uniteffect.h"

void CreateToolWindows(TForm1& Form1) {
  Form1.fmDaikei = new TfmDaikei(&Form1);
  Form1.fmEffect = new TfmEffect(&Form1);
}

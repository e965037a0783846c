#include "forms/apunit1/ApUnit1Windows.h"

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunitver2/Apunitver2.h"
#include "forms/unithelp/Unithelp.h"

// fmWebUpdate has its place after fmEffect, but FormCreate makes it before all of them.
void CreateToolWindows(TForm1& Form1) {
  Form1.fmHelp = new TfmHelp(Form1.ProgramFile(), &Form1);
  Form1.FormVer2 = new TFormVer2(&Form1);
}

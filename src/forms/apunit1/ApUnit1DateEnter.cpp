// TForm1: the shot-date entry window's hand-over — it edits the picture's shot date in place,
// and the status line shows the result.
#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdateenter/Unitdateenter.h"
#include "platform/Ui.h"

void TForm1::ShotDateEnterClick(QObject*) {
  fmDateEnter->Target = &Info.ShotDate;
  TheUi().ShowModal(*fmDateEnter);
  DrawCutFrame();
}

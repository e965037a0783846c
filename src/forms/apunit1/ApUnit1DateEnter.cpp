// TForm1: the shot-date entry window's hand-over — it edits the picture's shot date, and the
// status line shows the result.
#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/unitdateenter/Unitdateenter.h"

void TForm1::ShotDateEnterClick(QObject*) {
  if (const std::optional<std::string> text = d->fmDateEnter->Run(Work().Info().ShotDate))
    Show(Work().SetShotDate(*text));
  DrawCutFrame();
}

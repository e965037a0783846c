// How the scripted Ui shows a dialog in the window tests: shown for real, then the test's script.
#include <QApplication>
#include <QDialog>

#include "support/ScriptedUi.h"

int RunScriptedModal(ScriptedUi& ui, QDialog& dialog) {
  ui.ModalShown.push_back(dialog.objectName().toStdString());
  dialog.setResult(mrNone);
  dialog.show();
  QApplication::processEvents();
  int result = mrCancel;
  if (!ui.Modals.empty()) {
    auto script = std::move(ui.Modals.front());
    ui.Modals.pop_front();
    result = script(dialog);
  }
  dialog.hide();
  return result;
}

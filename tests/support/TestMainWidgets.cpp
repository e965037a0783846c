// Main of the window test programs: offscreen Qt widgets, dialogs shown through the scripted Ui.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/Accessibility.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

int RunScriptedModal(ScriptedUi& ui, QDialog& dialog);

int main(int argc, char** argv) {
  PrepareTestEnvironment();
  QApplication app(argc, argv);
  PrepareTestFonts();
  InstallAccessibility();  // as the program does
  ScriptedUi::ModalRunner = RunScriptedModal;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

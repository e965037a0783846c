// Program entry: the application object, the windows in their fixed order, the message loop.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMessageBox>
#include <exception>
#include <iostream>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1CommandLine.h"
#include "platform/Canvas.h"
#include "platform/QuitSignals.h"
#include "platform/widgets/Accessibility.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/QtUi.h"

namespace {
// Events of Qt's own widgets may still throw through a handler we did not wrap.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
      ShowException(ex);
      return false;
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display.
  if (const auto status = AnswerInfoOptions({argv + 1, argv + argc}, std::cout)) return *status;
  TApplication app(argc, argv);
  // Named for the desktop without a display name: X11 window managers would see every caption
  // with the display name appended to it.
  app.setApplicationName("Kestrelframe");
  app.setDesktopFileName("kestrelframe");
  // The whole interface is Japanese, so the standard dialogs and buttons are too.
  QTranslator qtTexts;
  if (qtTexts.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) app.installTranslator(&qtTexts);
  InstallFontSubstitutions();
  InstallAccessibility();
  QtUi ui;
  SetUi(&ui);
  // Logout, kill and Ctrl+C end the program as File > 終了 does: every event loop ends (an open
  // dialog's too, so the command behind it finishes), then the window closes as it always does.
  TQuitSignals quitSignals([](int) { QCoreApplication::exit(0); });
  try {
    TStartup startup;
    startup.ProgramFile = QCoreApplication::applicationFilePath().toStdString();
    TStartArguments start = ReadStartArguments({argv + 1, argv + argc});
    if (!start.Error.empty()) {
      std::cerr << start.Error;
      return 2;
    }
    startup.Args = std::move(start.Args);
    TForm1 Form1(startup);
    Form1.CreateToolWindows();
    Form1.show();
    const int status = app.exec();
    Form1.close();
    return status;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Kestrelframe", QString::fromStdString(e.what()));
    return 1;
  }
}

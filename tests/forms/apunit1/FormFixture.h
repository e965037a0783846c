// A main window started in a private data home with the scripted Ui, at a fixed size.
#pragma once
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Windows.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

class FormEnv {
 public:
  // The clipboard starts empty: a picture left there by an earlier test would be pasted as the
  // window is first shown.
  FormEnv() {
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    QGuiApplication::clipboard()->clear();
  }

  std::string DataFolderFor(const std::string& base) const { return dataHome.Path() + "/TARNLIB/" + base + "/"; }
  std::string SettingsFor(const std::string& base) const { return DataFolderFor(base) + base + ".INI"; }

  // Starts the program as if it were installed as programDir/base.
  std::unique_ptr<TForm1> Start(std::vector<std::string> args = {}, const std::string& base = "kestrelframe") {
    auto form = std::make_unique<TForm1>(TStartup{programDir.File(base), std::move(args)});
    CreateToolWindows(*form);
    form->setWindowState(Qt::WindowNoState);
    form->resize(1213, 874);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    return form;
  }

  TempDir dataHome, programDir, pictures;
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
};

// Replaces the working image by a w × h picture of one colour and shows it.
inline void ShowPlainPicture(TForm1& f, int w, int h, TColor c) {
  f.WorkBitmap.Canvas().Brush.Color = c;
  f.WorkBitmap.SetSize(0, 0);
  f.WorkBitmap.SetSize(w, h);
  f.ShowPicture(true);
  QApplication::processEvents();
}

// One mouse event at p in w, with the buttons held during it.
inline void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Press at the first point, move through the others with the button held, release at the last.
inline void Drag(QWidget* w, Qt::MouseButton button, std::initializer_list<QPoint> path) {
  auto it = path.begin();
  Mouse(w, QEvent::MouseButtonPress, *it, button, button);
  for (++it; it != path.end(); ++it) Mouse(w, QEvent::MouseMove, *it, Qt::NoButton, button);
  Mouse(w, QEvent::MouseButtonRelease, *(path.end() - 1), button, Qt::NoButton);
}

// A main window started in a private data home with the scripted Ui, at a fixed size.
#pragma once
#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1Version.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"
#include "support/Mouse.h"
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
    form->CreateToolWindows();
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

// The main window's control of that object name, not one of a tool window; fails the test when
// there is none.
template <class T>
T* Control(const QObject& form, const char* name) {
  for (T* c : form.findChildren<T*>(name)) {
    bool inToolWindow = false;
    for (QObject* p = c->parent(); p && p != &form; p = p->parent())
      inToolWindow |= qobject_cast<QDialog*>(p) != nullptr;
    if (!inToolWindow) return c;
  }
  ADD_FAILURE() << "the main window has no " << name;
  return nullptr;
}

// The window's cut settings with some fields changed, as the cut-size dialog changes them.
template <class F>
void ChangeCut(TForm1& f, F change) {
  TCutSettings cut = f.CutSettings();
  change(cut);
  f.SetCutSettings(cut);
}

// The reopen menu's item i ("fmenu" + i).
inline QAction* ReopenItem(const TForm1& f, int i) {
  return Control<QAction>(f, ("fmenu" + std::to_string(i)).c_str());
}

// Takes picture as the working picture, under the name the window had, framed whole as the
// history's only state, and shows it.
inline void ShowPicture(TForm1& f, TBitmap picture) {
  TLoadedPicture p;
  p.Bitmap.Swap(picture);
  f.Show(f.Work().Take(std::move(p), "", TTakeWay::Started));
  QApplication::processEvents();
}

// The same with a w × h picture of one colour.
inline void ShowPlainPicture(TForm1& f, int w, int h, TColor c) {
  TBitmap p;
  p.Canvas().Brush.Color = c;
  p.SetSize(w, h);
  ShowPicture(f, std::move(p));
}

// The main window's caption for a picture of that name.
inline std::string Title(const std::string& name) { return TitlePrefixFor(VersionTextFrom(kVersionHistory)) + name; }

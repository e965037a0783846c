// TForm1: the Help menu — the guide, the version history and the version check with its result.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunitver2/Apunitver2.h"
#include "forms/unithelp/Unithelp.h"
#include "forms/webupdate/Webupdate.h"
#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Ui.h"
#include "platform/widgets/Guard.h"

void TForm1::BuildHelpMenu() {
  Tutorial1 = MenuItem(Help1, "Tutorial1", "使い方", &TForm1::Tutorial1Click);
  MyHistory = MenuItem(Help1, "MyHistory", "更新履歴", &TForm1::MyHistoryClick);
  DownLoad = MenuItem(Help1, "DownLoad", "最新のダウンロード", &TForm1::DownLoadClick);
}

namespace {
void ShowModeless(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

void TForm1::Tutorial1Click(QObject*) { ShowModeless(fmHelp); }

void TForm1::MyHistoryClick(QObject*) { ShowModeless(FormVer2); }

void TForm1::DownLoadClick(QObject*) {
  fmWebUpdate->CurrentVersion = VersionText;
  const int result = fmWebUpdate->RunUpdateCheck(false);
  QApplication::processEvents();
  if (result == urStarted) close();
  else if (result == urFailed) TheUi().ShellOpen(ProductPageUrl());
}

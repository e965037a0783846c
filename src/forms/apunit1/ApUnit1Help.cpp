// TForm1: the Help menu — the guide, the version history and the version check with its result.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunitver2/Apunitver2.h"
#include "forms/unithelp/Unithelp.h"
#include "forms/webupdate/Webupdate.h"
#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Ui.h"
#include "platform/widgets/Guard.h"

void TForm1::BuildHelpMenu() {
  d->Tutorial1 = MenuItem(d->Help1, "Tutorial1", "使い方", &TForm1::Tutorial1Click);
  d->MyHistory = MenuItem(d->Help1, "MyHistory", "更新履歴", &TForm1::MyHistoryClick);
  d->DownLoad = MenuItem(d->Help1, "DownLoad", "最新のダウンロード", &TForm1::DownLoadClick);
}

namespace {
// Raising and activating after show brings a window that is already open to the front, not just
// keeps it visible.
void ShowModeless(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

void TForm1::Tutorial1Click(QObject*) { ShowModeless(d->fmHelp); }

void TForm1::MyHistoryClick(QObject*) { ShowModeless(d->FormVer2); }

// This check runs with false, where the download mode in FormCreate passes true. It is given the
// version text to compare against.
void TForm1::DownLoadClick(QObject*) {
  const int result = d->fmWebUpdate->RunUpdateCheck(d->VersionText, false);
  QApplication::processEvents();
  // When the update has started, the main window closes. When the check failed, the product page
  // opens in the shell instead. Any other result leaves the window as it is.
  if (result == urStarted) close();
  else if (result == urFailed) TheUi().ShellOpen(ProductPageUrl());
}

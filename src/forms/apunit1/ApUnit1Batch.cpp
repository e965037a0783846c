// TForm1: the hand-over to the batch windows — the menu items that open them with a copy of the
// folder list's entries, and the list refilled after a run.
#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unittosmall/Unittosmall.h"
#include "platform/Ui.h"
#include "platform/widgets/Guard.h"

void TForm1::BuildBatchMenus() {
  d->N9 = MenuItem(nullptr, "N9", "画像の一括縮小...", &TForm1::N9Click);
  d->PopupMenu1->insertAction(d->N5, d->N9);
  d->N7 = MenuItem(nullptr, "N7", "撮影時刻の変更...", &TForm1::N7Click);
  d->N7->setVisible(false);  // the shot-time change is not offered in the menu
  d->PopupMenu1->addAction(d->N7);
  d->ToSmall = MenuItem(nullptr, "ToSmall", "画像の一括縮小...", &TForm1::N9Click);
  d->Folder1->addAction(d->ToSmall);
}

void TForm1::ShowBatchWindow(TBatchWindow* window) {
  if (!window) return;
  const int result = window->Run(d->Entries);
  // The files changed under the list: names, sizes and thumbnails are read afresh.
  if (result == mrOk || result == mrAbort) RefillAfterRename(true);
}

void TForm1::N9Click(QObject*) { ShowBatchWindow(d->fmToSmall); }

void TForm1::N7Click(QObject*) { ShowBatchWindow(d->fmDateChange); }

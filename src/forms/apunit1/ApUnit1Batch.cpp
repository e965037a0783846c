// TForm1: the hand-over to the batch windows — the menu items that open them with a copy of the
// folder list's entries, and the list refilled after a run.
#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "forms/apunit1/ApUnit1.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unittosmall/Unittosmall.h"
#include "platform/Ui.h"
#include "platform/widgets/Guard.h"

void TForm1::BuildBatchMenus() {
  N9 = MenuItem(nullptr, "N9", "画像の一括縮小...", &TForm1::N9Click);
  PopupMenu1->insertAction(N5, N9);
  N7 = MenuItem(nullptr, "N7", "撮影時刻の変更...", &TForm1::N7Click);
  N7->setVisible(false);  // the shot-time change is not offered in the menu
  PopupMenu1->addAction(N7);
  ToSmall = MenuItem(nullptr, "ToSmall", "画像の一括縮小...", &TForm1::N9Click);
  Folder1->addAction(ToSmall);
}

void TForm1::ShowBatchWindow(TBatchWindow* window) {
  if (!window) return;
  window->FileList.clear();
  for (int i = 0; i < FileList1->count(); ++i) window->FileList.push_back(FileList1->item(i)->text().toStdString());
  const int result = TheUi().ShowModal(*window);
  // The files changed under the list: names, sizes and thumbnails are read afresh.
  if (result == mrOk || result == mrAbort) RefillAfterRename(true);
}

void TForm1::N9Click(QObject*) { ShowBatchWindow(fmToSmall); }

void TForm1::N7Click(QObject*) { ShowBatchWindow(fmDateChange); }

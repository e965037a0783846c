// The desktop's save dialog through the Ui service: a name typed without extension gets the
// chosen filter's extension, and the program's own question is the only one about overwriting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/widgets/QtUi.h"
#include "support/TestFiles.h"

namespace {
// Chooses the filter and types the name into the dialog once it is up, as a user would.
// A question of the dialog's own is noted and answered No, and the dialog then cancelled.
struct User {
  int filterIndex = 1;
  QString typed;
  bool askedByTheDialog = false;
  bool done = false;
  int ticks = 0;

  void Watch(QTimer& timer) {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (++ticks > 250) {  // five seconds: whatever is still up is cancelled, so the test ends
        if (QWidget* modal = QApplication::activeModalWidget()) qobject_cast<QDialog*>(modal)->reject();
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          askedByTheDialog = true;
          box->done(QMessageBox::No);
          return;
        }
      }
      if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        if (done) {
          dlg->reject();
          return;
        }
        done = true;
        dlg->selectNameFilter(dlg->nameFilters()[filterIndex - 1]);
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, typed);
        // Queued: a question the dialog asks then runs its own loop, and this timer must go on.
        QMetaObject::invokeMethod(edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); }, Qt::QueuedConnection);
      }
    });
    timer.start(20);
  }
};
}  // namespace

TEST(QtUiSaveDialog, TypedNameGetsTheChosenFiltersExtension) {
  TempDir dir;
  WriteText(dir.File("old.bmp"), "old");
  const std::string filter = "ビットマップ (*.bmp)|*.bmp|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif";
  struct Case {
    int filterIndex;
    const char* typed;
    std::string expected;
  } cases[] = {
      {1, "photo", dir.File("photo.BMP")},
      {2, "photo", dir.File("photo.JPG")},
      {3, "photo", dir.File("photo.GIF")},
      {2, "photo.jpeg", dir.File("photo.jpeg")},
      {1, "old.bmp", dir.File("old.bmp")},
  };
  QtUi ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" with filter ") + std::to_string(c.filterIndex));
    User user{c.filterIndex, c.typed};
    QTimer timer;
    user.Watch(timer);
    TFileDialog d{"", dir.Path(), filter, "", "BMP", 1};
    ASSERT_TRUE(ui.SaveDialog(d));
    EXPECT_EQ(d.FileName, c.expected);
    EXPECT_EQ(d.FilterIndex, c.filterIndex);
    EXPECT_FALSE(user.askedByTheDialog);
  }
}

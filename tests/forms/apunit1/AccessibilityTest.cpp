// The windows as a screen reader meets them through the accessibility tree: labels read their
// values, pop-up menus hang from the root while shown, list rows say what a file is, and the
// view and every menu item have names.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "FormFixture.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"

namespace {

QString NameOf(QObject* o) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// Whether the application's accessible root lists o among its children.
bool UnderTheRoot(QObject* o) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* child = root->child(i); child && child->object() == o) return true;
  return false;
}

// Every menu item under iface, as "menu path: name" for those without a name.
void ItemsWithoutName(QAccessibleInterface* iface, const QString& path, QStringList& nameless, int depth = 0) {
  if (!iface || depth > 6) return;
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child) continue;
    const QString name = child->text(QAccessible::Name);
    if (child->role() == QAccessible::MenuItem && name.isEmpty())
      nameless << path + ": item " + QString::number(i) + " (" + child->object()->objectName() + ")";
    ItemsWithoutName(child, path + "/" + name, nameless, depth + 1);
  }
}

}  // namespace

TEST(Accessibility, EveryLabelReadsWhatItShows) {
  FormEnv env;
  auto form = env.Start();
  int checked = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->text().isEmpty()) continue;  // a picture, or nothing shown
    ++checked;
    EXPECT_EQ(NameOf(label), label->text()) << label->objectName().toStdString() << " in "
                                            << label->window()->objectName().toStdString();
  }
  EXPECT_GT(checked, 20);
  // The trapezoid window's angle is a value; its caption describes it.
  QLabel* angle = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "lbAngle") angle = qobject_cast<QLabel*>(w);
  ASSERT_NE(angle, nullptr);
  angle->setText("12.5°");
  EXPECT_EQ(NameOf(angle), "12.5°");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(angle)->text(QAccessible::Description), "回転角度");
}

TEST(Accessibility, PopupMenusHangFromTheRootWhileShown) {
  FormEnv env;
  auto form = env.Start();
  for (const char* name : {"PopupMenu1", "Paint1PopupMenu"}) {
    SCOPED_TRACE(name);
    QMenu* menu = Control<QMenu>(*form, name);
    EXPECT_FALSE(UnderTheRoot(menu));
    menu->popup(form->mapToGlobal(QPoint(300, 300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_TRUE(UnderTheRoot(menu));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(iface->childCount(), menu->actions().size());
    // The root and the menu agree about where it hangs.
    EXPECT_EQ(iface->parent()->object(), qApp);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
    EXPECT_EQ(root->child(root->indexOfChild(iface)), iface);
    menu->close();
    EXPECT_FALSE(UnderTheRoot(menu));
  }
  // A menu of the menu bar keeps hanging from its item only.
  QMenu* file = Control<QMenu>(*form, "File1");
  file->popup(form->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
  EXPECT_FALSE(UnderTheRoot(file));
  file->close();
}

TEST(Accessibility, ListRowsSayTheNameWithKindSizeAndDate) {
  FormEnv env;
  const std::string dir = env.pictures.Path() + "/";
  files::CreateDir(dir + "sub");
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(32, 24);
  PictureInfo info;
  std::snprintf(info.ShotDate, sizeof info.ShotDate, "%s", "2022:09:26 10:11:12");
  ASSERT_TRUE(WriteJpegWithExif(b, info, dir + "photo.jpg"));
  WriteFlatPicture(dir + "plain.bmp", clRed, 40, 30);
  auto form = env.Start({dir + "photo.jpg"});
  auto* list = Control<QListWidget>(*form, "FileList1");
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list)->tableInterface();
  ASSERT_NE(table, nullptr);
  auto row = [&](int r) { return table->cellAt(r, 0)->text(QAccessible::Name).toStdString(); };
  ASSERT_EQ(list->count(), 3);
  // Before the thumbnails: name and kind, never the entry ("@/tmp/…/photo.jpg").
  EXPECT_EQ(row(0), "sub、フォルダー");
  EXPECT_EQ(row(1), "photo.jpg、JPEG 画像");
  EXPECT_EQ(row(2), "plain.bmp、BMP 画像");
  Control<QTimer>(*form, "Timer100")->stop();
  for (int i = 0; i < 10; ++i) form->Timer100Timer();
  EXPECT_EQ(row(0), "sub、フォルダー");
  EXPECT_EQ(row(1).rfind("photo.jpg、JPEG 画像、32×24、サムネイル付き、撮影 2022:09:26 10:11:12", 0), 0u) << row(1);
  EXPECT_EQ(row(2).rfind("plain.bmp、BMP 画像、40×30、撮影 ", 0), 0u) << row(2);
  EXPECT_EQ(list->item(1)->text().toStdString(), "@" + dir + "photo.jpg") << "the entry itself stays as it is";
}

TEST(Accessibility, TheViewAndEveryMenuItemHaveNames) {
  FormEnv env;
  auto form = env.Start();
  EXPECT_FALSE(NameOf(Control<TPaintBox>(*form, "PaintBox1")).isEmpty());
  QStringList nameless;
  ItemsWithoutName(QAccessible::queryAccessibleInterface(form->menuBar()), "menu bar", nameless);
  for (const char* popup : {"PopupMenu1", "Paint1PopupMenu"})
    ItemsWithoutName(QAccessible::queryAccessibleInterface(Control<QMenu>(*form, popup)), popup, nameless);
  EXPECT_TRUE(nameless.isEmpty()) << nameless.join("\n").toStdString();
  // The reopen list's unused places among them.
  EXPECT_FALSE(ReopenItem(*form, 5)->isVisible());
  EXPECT_EQ(NameOf(ReopenItem(*form, 5)), "（空き）");
}

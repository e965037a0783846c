// The main window on a small screen: it shrinks to 1024 × 700 less a title bar, the command
// panel keeps every control in place, and the view and the folder list give way.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include "FormFixture.h"

namespace {
// Where w stands in the window.
QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
}  // namespace

TEST(WindowSize, ShrinksToA1024By700ScreenWithEveryControlInPlace) {
  FormEnv env;
  auto form = env.Start();
  ShowPlainPicture(*form, 640, 480, clWhite);
  // 700 less a window manager's title bar.
  const QSize small(1024, 670);
  const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
  EXPECT_LE(least.width(), small.width());
  EXPECT_LE(least.height(), small.height());

  form->resize(small);
  QApplication::processEvents();
  ASSERT_EQ(form->size(), small);
  const QRect window = form->rect();
  auto* panel = Control<QFrame>(*form, "Panel3");
  EXPECT_TRUE(window.contains(InWindow(panel)));
  int controls = 0;
  for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!c->isVisible()) continue;
    ++controls;
    EXPECT_TRUE(panel->rect().contains(c->geometry())) << c->objectName().toStdString();
  }
  EXPECT_GT(controls, 15);
  for (const char* name : {"PnlBottom", "PnlRight", "Panel2"})
    EXPECT_TRUE(window.contains(InWindow(Control<QFrame>(*form, name)))) << name;
  EXPECT_TRUE(window.contains(InWindow(Control<QLabel>(*form, "lbPictureSize"))));
  EXPECT_EQ(InWindow(Control<QFrame>(*form, "PnlBottom")).bottom(), window.bottom());
  // The list shows the whole rows that fit, at least one, and the bar below them.
  auto* list = Control<QListWidget>(*form, "FileList1");
  EXPECT_GE(list->viewport()->height(), 68);
  EXPECT_EQ(list->viewport()->height() % 68, 0);
  EXPECT_TRUE(window.contains(InWindow(list)));
  EXPECT_TRUE(window.contains(InWindow(Control<QFrame>(*form, "Panel4"))));
  const int rowsSmall = list->viewport()->height() / 68;

  // Back to the designed size, the list grows again.
  form->resize(1213, 874);
  QApplication::processEvents();
  EXPECT_GT(list->viewport()->height() / 68, rowsSmall);
}

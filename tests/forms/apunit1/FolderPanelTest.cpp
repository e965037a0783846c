// The folder list's panel beside the view: its width in the user's hands, and the keys that reach
// the list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QListWidget>

#include "FormFixture.h"

namespace {
class FolderPanel : public testing::Test {
 protected:
  void SetUp() override {
    form = env.Start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ShowPlainPicture(*form, 640, 480, clWhite);
    for (const char* e : {"@/p/a.jpg", "@/p/b.jpg", "@/p/c.jpg", "@/p/d.jpg", "@/p/e.jpg"})
      Control<QListWidget>(*form, "FileList1")->addItem(e);
    Control<QListWidget>(*form, "FileList1")->setCurrentRow(2);
  }
  void SetFrame(const TRect& r) {
    form->Work().SetFrame(r);
    form->RedrawFrame();
  }
  // A key pressed on whatever holds the keyboard focus now.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
  }

  FormEnv env;
  std::unique_ptr<TForm1> form;
};
}  // namespace

TEST_F(FolderPanel, HomeSelectsTheWholePictureAlsoWhenTheListHasTheFocus) {
  // Start-up leaves the focus in the list.
  EXPECT_EQ(QApplication::focusWidget(), Control<QListWidget>(*form, "FileList1"));
  SetFrame({10, 20, 110, 70});
  Press(Qt::Key_Home);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 640, 480}));
  EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->currentRow(), 2);

  // A click on "楕円領域" hands the focus to the list again.
  form->setFocus();
  SetFrame({10, 20, 110, 70});
  QTest::mouseClick(Control<QCheckBox>(*form, "CbxEllip"), Qt::LeftButton);
  ASSERT_TRUE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), Control<QListWidget>(*form, "FileList1"));
  Press(Qt::Key_Home);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 640, 480}));
  EXPECT_FALSE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());
}

TEST_F(FolderPanel, TheListStepsOnPageKeysOnlyAndPassesEveryOtherKeyOn) {
  struct Case {
    const char* name;
    int key;
    int from, to;  // selected entry before and after
  } cases[] = {
      {"Page Down steps one entry", Qt::Key_PageDown, 2, 3},
      {"Page Up steps one entry", Qt::Key_PageUp, 2, 1},
      {"Page Up stays on the first", Qt::Key_PageUp, 0, 0},
      {"Page Down stays on the last", Qt::Key_PageDown, 4, 4},
      {"Page Down with nothing selected takes the first", Qt::Key_PageDown, -1, 0},
      {"Home", Qt::Key_Home, 2, 2},
      {"End", Qt::Key_End, 2, 2},
      {"Down", Qt::Key_Down, 2, 2},
      {"Up", Qt::Key_Up, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control<QListWidget>(*form, "FileList1")->setCurrentRow(c.from);
    Control<QListWidget>(*form, "FileList1")->setFocus();
    Press(c.key);
    EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->currentRow(), c.to);
  }

  // Enter from the list cuts the framed part.
  Control<QListWidget>(*form, "FileList1")->setFocus();
  SetFrame({10, 20, 110, 70});
  Press(Qt::Key_Return);
  EXPECT_EQ(form->Work().Bitmap().Width(), 100);
  EXPECT_EQ(form->Work().Bitmap().Height(), 50);
}

TEST_F(FolderPanel, TheUserDragsTheListWidthBetween2And320) {
  EXPECT_EQ(Control<QFrame>(*form, "PnlRight")->width(), 246);
  struct Case {
    const char* name;
    int dx;     // of the drag at the panel's left edge
    int width;  // of the panel afterwards
  } cases[] = {
      {"wider", -50, 296},
      {"at most 320", -200, 320},
      {"narrower", 100, 220},
      {"at least 2", 600, 2},
      {"back from the narrowest", -100, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Control<QFrame>(*form, "PnlRight")->width(),
              view = Control<TPaintBox>(*form, "PaintBox1")->width();
    // Just left of the panel, where a handle lets the user take its edge.
    const QPoint edge = Control<QFrame>(*form, "PnlRight")
                            ->mapTo(form.get(), QPoint(-2, Control<QFrame>(*form, "PnlRight")->height() / 2));
    QWidget* handle = form->childAt(edge);
    ASSERT_NE(handle, nullptr);
    // The handle moves under the pointer, so the points are fixed on the screen.
    const QPoint start = form->mapToGlobal(edge);
    auto send = [handle](QEvent::Type type, QPoint screen, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(handle->mapFromGlobal(screen)), QPointF(screen), button, held, Qt::NoModifier);
      QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(c.dx / 2, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(c.dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(c.dx, 0), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(Control<QFrame>(*form, "PnlRight")->width(), c.width);
    // The view takes what the panel gives up.
    EXPECT_EQ(Control<TPaintBox>(*form, "PaintBox1")->width() - view, before - c.width);
  }

  // A larger window widens the view, not the panel.
  form->resize(1300, 874);
  QApplication::processEvents();
  EXPECT_EQ(Control<QFrame>(*form, "PnlRight")->width(), 102);
}

// The undo and redo commands of the main window: buttons, menu items, the restored state and the
// files deleted at close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include "FormFixture.h"
#include "platform/Files.h"

TEST(UndoCommands, UndoAndRedoThroughTheWindow) {
  FormEnv env;
  // Tick 255 appears as 000000FF in the undo file names checked below.
  env.ui.Tick = 255;
  auto form = env.Start();
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdReDo")->isEnabled());
  // Flush is needed before looking for the files, since they are written in the background; step
  // 001 is the start picture.
  form->Work().History().Flush();  // the files are written behind the window
  EXPECT_TRUE(files::FileExists(env.DataFolderFor("kestrelframe") + "Undo000000FF_001.$x$"));

  // One change: a cut of the framed part.
  form->Work().Renamed("/pictures/first.jpg");
  form->Work().SetFrame({10, 20, 110, 70});
  // Cutting 10..110 × 20..70 leaves a 100 × 50 picture and writes step 002.
  form->ExecuteCut(false);
  EXPECT_EQ(form->Work().Bitmap().Width(), 100);
  form->Work().History().Flush();
  EXPECT_TRUE(files::FileExists(env.DataFolderFor("kestrelframe") + "Undo000000FF_002.$x$"));
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  form->Work().Renamed("/pictures/renamed.jpg");

  QTest::mouseClick(Control<QToolButton>(*form, "CmdUnDo"), Qt::LeftButton);
  // Undo brings back the 420-wide start picture with the frame it had before the cut, and the file
  // name it had then, which was empty.
  EXPECT_EQ(form->Work().Bitmap().Width(), 420);
  EXPECT_EQ(form->Work().Frame(), (TRect{10, 20, 110, 70}));
  EXPECT_EQ(form->Work().Names().CurrentFileName, "");
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdReDo")->isEnabled());

  QTest::mouseClick(Control<QToolButton>(*form, "CmdReDo"), Qt::LeftButton);
  EXPECT_EQ(form->Work().Bitmap().Width(), 100);
  // Redo brings the cut back with a frame over all of its 100 × 50 pixels and the name recorded
  // with the step.
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 100, 50}));
  EXPECT_EQ(form->Work().Names().CurrentFileName, "/pictures/first.jpg");
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdReDo")->isEnabled());

  // The menu items are brought up to date when the Edit menu is clicked, so Edit1Click is called
  // before reading them.
  form->Edit1Click(nullptr);
  EXPECT_TRUE(Control<QAction>(*form, "MenuUndo1")->isEnabled());
  EXPECT_FALSE(Control<QAction>(*form, "MenuRedo1")->isEnabled());

  // Closing deletes this run's files.
  form->close();
  EXPECT_FALSE(files::FileExists(env.DataFolderFor("kestrelframe") + "Undo000000FF_001.$x$"));
  EXPECT_FALSE(files::FileExists(env.DataFolderFor("kestrelframe") + "Undo000000FF_002.$x$"));
}

TEST(UndoCommands, ShortcutsKeepWorkingAfterTheEditMenuShowedThemDisabled) {
  FormEnv env;
  auto form = env.Start();
  // Key clicks only reach the window once it is active, hence the wait.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  // The Edit menu opened and closed while neither step is possible.
  QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  EXPECT_FALSE(Control<QAction>(*form, "MenuUndo1")->isEnabled());
  EXPECT_FALSE(Control<QAction>(*form, "MenuRedo1")->isEnabled());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  // The first Escape closes the popup, the second leaves the menu bar, so the later keys go to the
  // window.
  QTest::keyClick(form.get(), Qt::Key_Escape);  // leaves the menu bar

  form->Work().SetFrame({10, 20, 110, 70});
  form->ExecuteCut(false);
  ASSERT_EQ(form->Work().Bitmap().Width(), 100);
  EXPECT_TRUE(Control<QAction>(*form, "MenuUndo1")->isEnabled());

  // Ctrl+Z must still undo although the menu last showed the item disabled.
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->Work().Bitmap().Width(), 420);
  EXPECT_FALSE(Control<QAction>(*form, "MenuUndo1")->isEnabled());
  EXPECT_TRUE(Control<QAction>(*form, "MenuRedo1")->isEnabled());

  // Ctrl+Alt+Z redoes the cut.
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(form->Work().Bitmap().Width(), 100);
  EXPECT_TRUE(Control<QAction>(*form, "MenuUndo1")->isEnabled());
  EXPECT_FALSE(Control<QAction>(*form, "MenuRedo1")->isEnabled());
}

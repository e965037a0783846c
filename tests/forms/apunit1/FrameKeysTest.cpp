// The arrow keys and Home on the cut frame, pressed for real on the main window: the eight rows,
// the limits that leave the view untouched, and the steps on a reduced view.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>

#include "FormFixture.h"
#include "support/Pixels.h"

namespace {

// Fixture for the frame keys. Each test shows its own picture on the started window before
// pressing anything.
class FrameKeys : public testing::Test {
 protected:
  void SetUp() override { form = env.Start(); }

  // A mark in the view's grey margin, which only a redraw of the view wipes out.
  void Mark() { Control<TPaintBox>(*form, "PaintBox1")->Canvas().SetPixel(1, 1, clLime); }
  // True only while nothing has repainted pixel (1, 1) since Mark. A key that leaves the view
  // alone keeps the mark; a key that redraws wipes it.
  bool Marked() { return Control<TPaintBox>(*form, "PaintBox1")->Canvas().Pixel(1, 1) == clLime; }

  // Declared before form, so env is built first and destroyed last: the window goes before its
  // data home, temp folders and scripted Ui.
  FormEnv env;
  std::unique_ptr<TForm1> form;
};

}  // namespace

// Every case starts from {10, 20, 110, 70}, which is 100 × 50. A plain arrow moves only the right
// or bottom edge by one. Ctrl moves the whole frame by one and keeps its size: Ctrl+← gives {9,
// 20, 109, 70}.
TEST_F(FrameKeys, EightRowsOnAOneToOneView) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TRect want;
  } cases[] = {
      {"← narrows", Qt::Key_Left, Qt::NoModifier, {10, 20, 109, 70}},
      {"→ widens", Qt::Key_Right, Qt::NoModifier, {10, 20, 111, 70}},
      {"↑ shortens", Qt::Key_Up, Qt::NoModifier, {10, 20, 110, 69}},
      {"↓ lengthens", Qt::Key_Down, Qt::NoModifier, {10, 20, 110, 71}},
      {"Ctrl+← moves left", Qt::Key_Left, Qt::ControlModifier, {9, 20, 109, 70}},
      {"Ctrl+→ moves right", Qt::Key_Right, Qt::ControlModifier, {11, 20, 111, 70}},
      {"Ctrl+↑ moves up", Qt::Key_Up, Qt::ControlModifier, {10, 19, 110, 69}},
      {"Ctrl+↓ moves down", Qt::Key_Down, Qt::ControlModifier, {10, 21, 110, 71}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Work().SetFrame({10, 20, 110, 70});
    // The redraw comes before Mark, so a missing mark afterwards can only come from the key press.
    form->RedrawFrame();
    Mark();
    QTest::keyClick(form.get(), c.key, c.mods);
    EXPECT_EQ(Str(form->Work().Frame()), Str(c.want));
    EXPECT_FALSE(Marked());  // redrawn
    // The view's screen rectangle must follow the new frame as well, not only the picture's frame.
    EXPECT_EQ(Str(form->View().CutScreenRect), Str(form->ImageToScreen(c.want)));
  }
}

// Each frame sits at a limit that its key would cross. The left edge is already 0, or the width is
// 1, or the right edge is 640 or the bottom is 480 (the picture's size). End belongs to no row.
// The frame stays as it was, and the surviving mark shows there was no redraw.
TEST_F(FrameKeys, AtALimitNothingChangesAndNothingIsRedrawn) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  struct Case {
    const char* name;
    TRect frame;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"Ctrl+← at the left edge", {0, 20, 100, 70}, Qt::Key_Left, Qt::ControlModifier},
      {"← on a frame one pixel wide", {10, 20, 11, 70}, Qt::Key_Left, Qt::NoModifier},
      {"→ at the right edge", {10, 20, 640, 70}, Qt::Key_Right, Qt::NoModifier},
      {"Ctrl+↓ at the bottom", {10, 400, 110, 480}, Qt::Key_Down, Qt::ControlModifier},
      {"a key without a row", {10, 20, 110, 70}, Qt::Key_End, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Work().SetFrame(c.frame);
    form->RedrawFrame();
    Mark();
    QTest::keyClick(form.get(), c.key, c.mods);
    EXPECT_EQ(Str(form->Work().Frame()), Str(c.frame));
    EXPECT_TRUE(Marked());
  }
}

// The picture is 4 · aw + 1 pixels wide, which the assertion ties to the view rectangle's width. A
// plain → widens 401 to 405. Shift makes it 406, a single pixel. Ctrl+Shift moves both edges by
// one, giving {1, 0, 407, 201}.
TEST_F(FrameKeys, OnAViewReducedFourTimesOnePressWidensByFourPixelsAndShiftByOne) {
  // A picture 4 · (view width) + 1 pixels wide is drawn at exactly a quarter across.
  const int aw = Control<TPaintBox>(*form, "PaintBox1")->Width() - 13;
  ShowPlainPicture(*form, 4 * aw + 1, 401, clWhite);
  ASSERT_EQ(form->View().ViewRect.Right - form->View().ViewRect.Left - 1, aw);
  form->Work().SetFrame({0, 0, 401, 201});
  QTest::keyClick(form.get(), Qt::Key_Right);
  EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 405, 201}));
  QTest::keyClick(form.get(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 406, 201}));
  QTest::keyClick(form.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Str(form->Work().Frame()), Str({1, 0, 407, 201}));
}

// Home frames the whole 640 × 480 picture and also unchecks CbxEllip.
TEST_F(FrameKeys, HomeSelectsTheWholePictureAndArrowsWorkFromTheFolderList) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  Control<QCheckBox>(*form, "CbxEllip")->setChecked(true);
  form->Work().SetFrame({10, 20, 110, 70});
  QTest::keyClick(form.get(), Qt::Key_Home);
  EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 640, 480}));
  EXPECT_FALSE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());

  form->Work().SetFrame({10, 20, 110, 70});
  // Sent to the folder list, Ctrl+↓ still moves the frame down by one, so the list passes this key
  // on to the window.
  QTest::keyClick(Control<QListWidget>(*form, "FileList1"), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Str(form->Work().Frame()), Str({10, 21, 110, 71}));
}

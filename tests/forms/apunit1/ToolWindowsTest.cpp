// The trapezoid cut and the colour curves from the main window: their buttons and the hidden menu
// item, the hand-overs (the pending cut first, the window's size and place; the picture, frame,
// ellipse box and Alt), and what OK and Cancel leave in the picture and the history.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "FormFixture.h"
#include "forms/unitdaikei/Unitdaikei.h"
#include "forms/uniteffect/Uniteffect.h"
#include "support/Pixels.h"

namespace {

class ToolWindows : public testing::Test {
 protected:
  void SetUp() override { form = env.Start(); }

  void Show(int w, int h, const TRect& frame, bool ellipse = false) {
    TBitmap shown;
    Make(shown, w, h, Photo);
    ShowPicture(*form, std::move(shown));
    Control<QCheckBox>(*form, "CbxEllip")->setChecked(ellipse);
    form->Work().SetFrame(frame);
    form->RedrawFrame();
  }

  FormEnv env;
  std::unique_ptr<TForm1> form;
};

}  // namespace

// The two tool buttons must sit in Panel3 in this order, each starting lower than the control
// above it ends, with the colour-effect button directly under CmdColor1bit.
TEST_F(ToolWindows, ButtonsUnderTheEffectsAndTheHiddenMenuItem) {
  struct Case {
    TSpeedButton* button;
    const char *caption, *hint;
  } cases[] = {{Control<TSpeedButton>(*form, "CmdColorEffect"), "色あい調整...", ""},
               {Control<TSpeedButton>(*form, "CmdDaikeiCut"), "台形を切抜く...", "斜め撮影画を正面画に変換する"}};
  // The running bottom edge starts at CmdColor1bit and moves down one button per case, which
  // checks both the order and that the buttons do not overlap.
  int below = Control<TSpeedButton>(*form, "CmdColor1bit")->geometry().bottom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.button->parentWidget(), Control<QFrame>(*form, "Panel3"));
    EXPECT_TRUE(c.button->isVisible());
    EXPECT_GT(c.button->y(), below);
    below = c.button->geometry().bottom();
    EXPECT_EQ(c.button->accessibleName().toStdString(), c.caption);
    EXPECT_EQ(c.button->toolTip().toStdString(), c.hint);
    // This is an assert because the icon is read just below, and a button without a glyph would
    // leave nothing to sample.
    ASSERT_TRUE(c.button->HasGlyph());
    // Light yellow up face: red and green high, blue held back.
    const QImage up = c.button->icon().pixmap(QSize(c.button->width() - 4, c.button->height() - 3)).toImage();
    const QRgb band = up.pixel(3, 2);
    EXPECT_GT(qRed(band), 180);
    EXPECT_GT(qGreen(band), 180);
    EXPECT_LT(qBlue(band), qRed(band) - 40);
  }
  // 720 − 53 − 33 − 30 = 604, so the lower button may end no further down than panel row 604.
  EXPECT_LE(below, 720 - 53 - 33 - 30) << "within the smallest window";
  EXPECT_EQ(Control<QAction>(*form, "DaikeiCut")->text().toStdString(), "台形切り出し...(&D)");
  // The menu item exists in the Folder1 menu but is hidden, so only its trigger (as in the cancel
  // test below) reaches it.
  EXPECT_FALSE(Control<QAction>(*form, "DaikeiCut")->isVisible());
  EXPECT_EQ(Control<QMenu>(*form, "Folder1")->title().toStdString(), "フォルダー・一括操作(&T)");
  EXPECT_TRUE(Control<QMenu>(*form, "Folder1")->actions().contains(Control<QAction>(*form, "DaikeiCut")));
  // Both tool windows are owned by the main form, and the trapezoid one is still its own top-level
  // window.
  EXPECT_EQ(Control<TfmDaikei>(*form, "fmDaikei")->parent(), form.get());
  EXPECT_EQ(Control<TfmEffect>(*form, "fmEffect")->parent(), form.get());
  EXPECT_TRUE(Control<TfmDaikei>(*form, "fmDaikei")->isWindow());
}

TEST_F(ToolWindows, TrapezoidCutsFirstThenStraightensAndRecordsOneStep) {
  // The frame 20..220 × 10..160 gives a 200 × 150 cut.
  Show(300, 200, {20, 10, 220, 160});
  TBitmap cut, want;
  TDaikeiQuad corners;
  TRect rect;
  // The handler runs when fmDaikei is shown, so it sees the main picture at that moment, which is
  // already the cut, and records the corners and the picture rectangle that OK will use.
  env.ui.Modals.push_back([&](QDialog& d) {
    auto& fm = static_cast<TfmDaikei&>(d);
    cut.Assign(form->Work().Bitmap());
    fm.SbtnSmall->click();
    // want starts as a copy of the cut, so StraightenQuad below can rebuild the expected result
    // from the same corners and rectangle.
    want.Assign(cut);
    corners = fm.Corners.P;
    rect = fm.View.PictureRect();
    fm.BitBtn1->click();
    return d.result();
  });
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdDaikeiCut"), Qt::LeftButton);
  ASSERT_EQ(env.ui.ModalShown, std::vector<std::string>{"fmDaikei"});
  EXPECT_EQ(cut.Width(), 200) << "the frame was cut out first";
  EXPECT_EQ(cut.Height(), 150);
  ASSERT_TRUE(StraightenQuad(want, corners, rect, kStraightenWeak));
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want));
  // Position 3 is two steps past the start picture, where the cancel test below stops at 2 after
  // the cut alone.
  EXPECT_EQ(form->Work().History().Pos(), 3) << "the cut and the trapezoid";
  // After OK the frame covers the whole straightened picture.
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, want.Width(), want.Height()}));
  // Undo gives the cut picture back, redo the straightened one with its whole frame.
  form->CmdUnDoClick(nullptr);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), cut));
  form->CmdReDoClick(nullptr);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, want.Width(), want.Height()}));
}

TEST_F(ToolWindows, TrapezoidWindowIsSizedFromThePictureAndTheMainWindow) {
  // Outer sizes, frames included; the main window is 1213 × 874 inside its frame.
  const QSize outer = form->frameGeometry().size(), frame = outer - form->size();
  struct Case {
    const char* name;
    int w, h;
    QSize size;
  } cases[] = {
      {"a large picture: the main window less 100 × 80", 600, 400, outer - QSize(100, 80)},
      {"a small one: twice the picture and room, at least the smallest window", 100, 80, QSize(884, 601) + frame},
      {"in between", 300, 260, QSize(1000, 620)},
  };
  const QSize screen = form->screen()->geometry().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each picture is shown with a frame over all of it, so the cut hands over the picture
    // unchanged and only its size drives the window.
    Show(c.w, c.h, {0, 0, c.w, c.h});
    QRect shown;
    env.ui.Modals.push_back([&](QDialog& d) {
      shown = d.frameGeometry();
      // Cancelling at once keeps the picture unchanged for the next case; only the geometry shown
      // is kept.
      return int(mrCancel);
    });
    QTest::mouseClick(Control<TSpeedButton>(*form, "CmdDaikeiCut"), Qt::LeftButton);
    EXPECT_EQ(shown.size(), c.size);
    // The offscreen platform shifts a window shown again by its frame's left edge.
    EXPECT_NEAR(shown.x(), (screen.width() - c.size.width()) / 2, frame.width() / 2);
    // The window is centred vertically over the screen less 48 rows: for the 1000 × 620 case that
    // is (height − 48 − 620) / 2.
    EXPECT_EQ(shown.y(), (screen.height() - 48 - c.size.height()) / 2);
  }
}

TEST_F(ToolWindows, TrapezoidCancelKeepsTheCutAndTheMenuItemAsksForTheSizeFirst) {
  Show(300, 200, {20, 10, 220, 160});
  // With AskSizeEveryCut set, the menu item first shows the FormCut size dialog before the
  // trapezoid window.
  ChangeCut(*form, [](TCutSettings& cut) { cut.AskSizeEveryCut = true; });
  // This handler cancels FormCut; the picture is still 200 × 150 afterwards, so the cut goes ahead
  // with the frame as it stands.
  env.ui.Modals.push_back([](QDialog& d) { return d.objectName() == "FormCut" ? int(mrCancel) : -1; });
  env.ui.Modals.push_back([](QDialog& d) {
    // BitBtn2 closes the trapezoid window without straightening.
    static_cast<TfmDaikei&>(d).BitBtn2->click();
    return d.result();
  });
  Control<QAction>(*form, "DaikeiCut")->trigger();
  EXPECT_EQ(env.ui.ModalShown, (std::vector<std::string>{"FormCut", "fmDaikei"}));
  EXPECT_EQ(form->Work().Bitmap().Width(), 200);
  EXPECT_EQ(form->Work().Bitmap().Height(), 150);
  // Position 2 shows that the cut was recorded but nothing for the cancelled trapezoid.
  EXPECT_EQ(form->Work().History().Pos(), 2) << "only the cut";
}

TEST_F(ToolWindows, CurvesGetThePictureFrameEllipseAndAltAndOkRecordsOneStep) {
  // The 120 × 90 picture is 4 : 3, and the frame 20..100 × 10..50 is 80 × 40, i.e. 2 : 1, with the
  // ellipse box ticked.
  Show(120, 90, {20, 10, 100, 50}, true);
  // Alt is held while the button is clicked and released after the window closes, so only the
  // opening of the curves window sees it.
  env.ui.Held.Alt = true;
  env.ui.Modals.push_back([&](QDialog& d) {
    auto& fm = static_cast<TfmEffect&>(d);
    // With Alt the preview shows the whole 4 : 3 picture, not the 2 : 1 frame.
    const TBitmap& source = fm.Preview.Source();
    EXPECT_NEAR(double(source.Width()) / source.Height(), 4.0 / 3, 0.05);
    // The negative curve inverts every channel, so the expected result below is each pixel XOR
    // 0xFFFFFF inside the shape.
    fm.BtnCurveNega->click();
    fm.BitBtn1->click();
    return d.result();
  });
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdColorEffect"), Qt::LeftButton);
  env.ui.Held.Alt = false;
  const FrameShapeTest shape = FrameShapeSetup({20, 10, 100, 50}, true, true);
  // Pixels inside the frame's ellipse must be inverted and all others unchanged, compared on the
  // low 24 colour bits only.
  EXPECT_TRUE(PixelsAre(
      form->Work().Bitmap(),
      [&](int x, int y) { return FrameShape(shape, x, y) ? Photo(x, y) ^ 0xFFFFFF : Photo(x, y); }, 0x00FFFFFF));
  EXPECT_EQ(form->Work().History().Pos(), 2);
  // The colour curves leave the frame where it was, where the trapezoid cut replaces it with the
  // whole picture.
  EXPECT_EQ(form->Work().Frame(), (TRect{20, 10, 100, 50})) << "the frame is kept";

  env.ui.Modals.push_back([](QDialog& d) {
    static_cast<TfmEffect&>(d).BtnCurveNega->click();
    // Cancel after choosing the negative curve must leave both the pixels and the history as they
    // were.
    static_cast<TfmEffect&>(d).BitBtn2->click();
    return d.result();
  });
  TBitmap before;
  before.Assign(form->Work().Bitmap());
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdColorEffect"), Qt::LeftButton);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), before));
  EXPECT_EQ(form->Work().History().Pos(), 2) << "Cancel records nothing";
}

// The view, the frame and the mouse, driven through real mouse events on the paint box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "FormFixture.h"
#include "support/Pixels.h"

namespace {
// Each test starts a fresh main window and finds its paint box, which receives the mouse events.
class ViewMouse : public testing::Test {
 protected:
  void SetUp() override {
    form = env.Start();
    pb = Control<TPaintBox>(*form, "PaintBox1");
  }
  // Screen point of picture pixel (x, y) on a 1:1 view.
  QPoint At(int x, int y) const { return {form->View().ViewRect.Left + x, form->View().ViewRect.Top + y}; }

  FormEnv env;
  std::unique_ptr<TForm1> form;
  TPaintBox* pb = nullptr;
};
}  // namespace

TEST_F(ViewMouse, StartPictureIsShownFittedWithTheFrameOverIt) {
  EXPECT_EQ(form->Work().Bitmap().Width(), 420);
  EXPECT_EQ(form->Work().Bitmap().Height(), 354);
  EXPECT_EQ(Str(form->Work().Frame()), "0,0,420,354");
  // The start picture of 420 × 354 is placed where FitViewRect puts it for the paint box's size,
  // with the frame over the whole picture.
  EXPECT_EQ(Str(form->View().ViewRect), Str(FitViewRect(420, 354, pb->Width(), pb->Height())));
  // The picture's pixels are on screen 1:1, and the red frame lies just outside them.
  TCanvas& c = pb->Canvas();
  const TRect v = form->View().ViewRect;
  // The screen pixel and the bitmap pixel are compared on their low 24 colour bits.
  EXPECT_EQ(c.Pixel(v.Left + 200, v.Top + 300) & 0xFFFFFF,
            PixelToColor(reinterpret_cast<const uint32_t*>(form->Work().Bitmap().ScanLine(300))[200]));
  // The frame is two red pixels wide just outside the picture; ViewRect's Right and Bottom are
  // exclusive, so Right − 1 + d is the first column past the picture.
  for (int d = 1; d <= 2; ++d) {
    EXPECT_EQ(c.Pixel(v.Left - d, v.Top + 100), clRed) << d;
    EXPECT_EQ(c.Pixel(v.Right - 1 + d, v.Top + 100), clRed) << d;
    EXPECT_EQ(c.Pixel(v.Left + 100, v.Top - d), clRed) << d;
    EXPECT_EQ(c.Pixel(v.Left + 100, v.Bottom - 1 + d), clRed) << d;
  }
  // The third pixel out is the grey background.
  EXPECT_EQ(c.Pixel(v.Left - 3, v.Top + 100), clGray);
}

TEST_F(ViewMouse, LargePictureIsFittedKeepingItsProportions) {
  // A 4000 × 1000 picture is limited by the width, leaving 6 pixels on each side.
  ShowPlainPicture(*form, 4000, 1000, clWhite);
  const TRect v = form->View().ViewRect;
  EXPECT_EQ(v.Left, 6);
  EXPECT_EQ(v.Right, pb->Width() - 6);
  // The height follows the ratio between the last-pixel spans, 3999 : 999; a paint box 813 wide,
  // for example, gives 800 × 999 / 3999 = 199, so the view is 200 rows tall.
  EXPECT_EQ(v.Bottom - v.Top - 1, (pb->Width() - 13) * 999 / 3999);
}

TEST_F(ViewMouse, ShortDragKeepsTheFrame) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  form->Work().SetFrame({10, 20, 110, 70});
  form->RedrawFrame();
  // The pointer moves at most about 31 pixels from the press and back; a drag this short leaves
  // the old frame in place.
  Drag(pb, Qt::LeftButton, {At(300, 300), At(331, 320), At(290, 269)});
  EXPECT_EQ(Str(form->Work().Frame()), "10,20,110,70");
}

TEST_F(ViewMouse, LeftDragDrawsANewFrame) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  Drag(pb, Qt::LeftButton, {At(100, 100), At(300, 250)});
  // Right and Bottom are one past the release pixel: releasing at (300, 250) gives 301, 251.
  EXPECT_EQ(Str(form->Work().Frame()), "100,100,301,251");
  // Dragging past the picture clamps to it.
  Drag(pb, Qt::LeftButton, {At(600, 400), At(900, 700)});
  // Releasing past the picture clamps the far corner to the picture size, 640 × 480.
  EXPECT_EQ(Str(form->Work().Frame()), "600,400,640,480");
  EXPECT_EQ(Control<QLabel>(*form, "lbPictureSize")->text().toStdString(),
            "画像サイズ(幅,高)= (640, 480)    指定範囲 X,Y (幅,高)= 600, 400 (40, 80)  ");
}

TEST_F(ViewMouse, RatioDragUpLeftKeepsTheBottomRightAtTheAnchor) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  ChangeCut(*form, [](TCutSettings& cut) {
    cut.SrcRatioW = 4;
    cut.SrcRatioH = 3;
  });
  // With a 4 : 3 ratio the frame stays anchored at the press, ending at 501, 401. The 150-row
  // reach sets the size: 150 × 4 / 3 = 200 columns, so the left edge is 500 − 200 = 300, not 200.
  Drag(pb, Qt::LeftButton, {At(500, 400), At(200, 250)});
  const TRect r = form->Work().Frame();
  EXPECT_EQ(r.Right, 501);
  EXPECT_EQ(r.Bottom, 401);
  EXPECT_EQ((r.Right - r.Left - 1) * 3, (r.Bottom - r.Top - 1) * 4) << Str(r);
  EXPECT_EQ(Str(r), "300,250,501,401");
}

TEST_F(ViewMouse, RightDragMovesTheFramePinnedAtTheEdges) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  form->Work().SetFrame({100, 100, 300, 200});
  form->RedrawFrame();
  // A right drag moves the frame by the pointer's offset, +20, +10, keeping its 200 × 100 size.
  Drag(pb, Qt::RightButton, {At(150, 150), At(170, 160)});
  EXPECT_EQ(Str(form->Work().Frame()), "120,110,320,210");
  // Dragging far to the left stops the frame at column 0 with its size kept.
  Drag(pb, Qt::RightButton, {At(150, 150), At(-400, 150)});
  EXPECT_EQ(Str(form->Work().Frame()), "0,110,200,210");
  // The press at (50, 150) is inside the frame as it now stands; dragging far right stops it at
  // 640 − 200 = 440.
  Drag(pb, Qt::RightButton, {At(50, 150), At(2000, 150)});
  EXPECT_EQ(Str(form->Work().Frame()), "440,110,640,210");
}

TEST_F(ViewMouse, RightPressOutsideTheFrameMovesNothing) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  form->Work().SetFrame({100, 100, 300, 200});
  form->RedrawFrame();
  // The press at (400, 400) is outside the frame 100..300 × 100..200, so the rest of the drag
  // moves nothing.
  Drag(pb, Qt::RightButton, {At(400, 400), At(300, 300), At(10, 10)});
  EXPECT_EQ(Str(form->Work().Frame()), "100,100,300,200");
}

TEST_F(ViewMouse, ReadoutFollowsThePointerButNotOnTheFirstAndLastRows) {
  TBitmap white;
  MakeFlat(white, 64, 48, Pix(255, 255, 255));
  // A single cyan pixel in column 0 shows that the first column is read.
  SetPx(white, 0, 10, Pix(0, 255, 255));  // cyan
  ShowPicture(*form, std::move(white));
  struct Case {
    int x, y;
    const char *r, *g, *b, *y_;
  } cases[] = {
      {5, 5, "R255", "G255", "B255", "Y255"}, {0, 10, "R000", "G255", "B255", "Y175"},
      {5, 0, "R000", "G000", "B000", "Y000"}, {5, 47, "R000", "G000", "B000", "Y000"},
      {-3, 5, "R000", "G000", "B000", "Y000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Mouse(pb, QEvent::MouseMove, At(c.x, c.y), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Control<QLabel>(*form, "LbR")->text().toStdString(), c.r);
    EXPECT_EQ(Control<QLabel>(*form, "LbG")->text().toStdString(), c.g);
    EXPECT_EQ(Control<QLabel>(*form, "LbB")->text().toStdString(), c.b);
    EXPECT_EQ(Control<QLabel>(*form, "LbY")->text().toStdString(), c.y_);
  }
  Mouse(pb, QEvent::MouseMove, At(5, 0), Qt::NoButton, Qt::NoButton);
  // The colour monitor panel follows the same reading: black on the first row, cyan over the cyan
  // pixel.
  EXPECT_EQ(Control<QFrame>(*form, "PnlColorMon")->palette().color(QPalette::Window), QColor(0, 0, 0));
  Mouse(pb, QEvent::MouseMove, At(0, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Control<QFrame>(*form, "PnlColorMon")->palette().color(QPalette::Window), QColor(0, 255, 255));
}

TEST_F(ViewMouse, SelectAllResetsTheFrameAndTheEllipse) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  form->Work().SetFrame({10, 20, 110, 70});
  Control<QCheckBox>(*form, "CbxEllip")->setChecked(true);
  // BtnHOME sets the frame to the whole picture and unticks the ellipse box.
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnHOME"), Qt::LeftButton);
  EXPECT_EQ(Str(form->Work().Frame()), "0,0,640,480");
  EXPECT_FALSE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());
}

TEST_F(ViewMouse, EllipseBoxDrawsTheInscribedEllipse) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  // The frame 100..301 × 100..201 is 201 × 101 pixels.
  form->Work().SetFrame({100, 100, 301, 201});
  QTest::mouseClick(Control<QCheckBox>(*form, "CbxEllip"), Qt::LeftButton);
  ASSERT_TRUE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());
  // Ten rows below the top the ellipse crosses the row twice, well inside the frame's sides.
  TCanvas& c = pb->Canvas();
  const int y = At(0, 110).y();
  std::vector<int> red;
  // The scan runs from picture column 102 to 298, inside the frame's red sides, so every red pixel
  // found belongs to the ellipse.
  for (int x = At(102, 0).x(); x < At(299, 0).x(); ++x)
    if (c.Pixel(x, y) == clRed) red.push_back(x - At(0, 0).x());
  ASSERT_FALSE(red.empty());
  // The two crossings lie left of 160 and right of 240, with the ellipse's inside, such as column
  // 200, still white.
  EXPECT_LT(red.front(), 160);
  EXPECT_GT(red.back(), 240);
  EXPECT_EQ(c.Pixel(At(200, 110).x(), y), clWhite);
  // Unticking takes the ellipse away again.
  QTest::mouseClick(Control<QCheckBox>(*form, "CbxEllip"), Qt::LeftButton);
  // After unticking, the first crossing found before is white again.
  EXPECT_EQ(c.Pixel(At(0, 0).x() + red.front(), y), clWhite);
}

TEST_F(ViewMouse, OnePixelWidePictureCanBeShownAndFramed) {
  ShowPlainPicture(*form, 1, 300, clWhite);
  // A one-pixel-wide picture still gets a view one column wide.
  EXPECT_EQ(form->View().ViewRect.Right - form->View().ViewRect.Left, 1);
  Drag(pb, Qt::LeftButton, {At(0, 10), At(0, 200)});
  // The drag from row 10 to row 200 in column 0 gives a frame one column wide, ending one past the
  // release row.
  EXPECT_EQ(Str(form->Work().Frame()), "0,10,1,201");
  Mouse(pb, QEvent::MouseMove, At(0, 50), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Control<QLabel>(*form, "LbY")->text().toStdString(), "Y255");
}

TEST_F(ViewMouse, HourGlassIsDrawnCentredOnTheView) {
  form->ShowHourGlass();
  // The 64 × 64 hour glass is centred on the paint box, not on the picture.
  const int x = (pb->Width() - 64) / 2, y = (pb->Height() - 64) / 2;
  TCanvas& c = pb->Canvas();
  // Samples every 9 rows and 7 columns must match the hour-glass picture.
  for (int dy = 0; dy < 64; dy += 9)
    for (int dx = 0; dx < 64; dx += 7)
      ASSERT_EQ(c.Pixel(x + dx, y + dy), PixelToColor(Px(form->HourGlassPicture(), dx, dy))) << dx << "," << dy;
  // A repaint of the view takes it away again.
  form->ShowPicture(false);
  // Processing events lets the repaint from ShowPicture reach the canvas before it is read.
  QApplication::processEvents();
  const TRect v = form->View().ViewRect;
  // The hour glass's square must lie inside the start picture, so the pixel at its corner is
  // expected to be the picture's pixel again.
  ASSERT_TRUE(x > v.Left && y > v.Top && x + 64 < v.Right && y + 64 < v.Bottom);  // over the start picture
  EXPECT_EQ(c.Pixel(x, y), PixelToColor(Px(form->Work().Bitmap(), x - v.Left, y - v.Top)));
}

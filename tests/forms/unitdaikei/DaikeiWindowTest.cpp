// The trapezoid cut window on the offscreen platform: the corners on the picture at opening and
// kept for a picture of the same size, clicks, drags and arrow keys on the real view, wider and
// narrower, the angle label, Cancel and OK.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>

#include "forms/unitdaikei/Unitdaikei.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpeedButton.h"
#include "support/Mouse.h"
#include "support/Pixels.h"
#include "support/ScriptedUi.h"

namespace {
// The view is 884 − 176 = 708 × 601; a 400 × 300 picture stands 1.65 times enlarged in
// (24, 53, 684, 548) with "大", 1.18 times in (118, 123, 590, 477) with "小".
constexpr TRect kLarge{24, 53, 684, 548}, kSmall{118, 123, 590, 477};

std::string Angle(const TfmDaikei& f) { return f.lbAngle->text().toStdString(); }

// Which of the four corner buttons are down, in order.
std::array<bool, 4> Down(const TfmDaikei& f) {
  std::array<bool, 4> d{};
  for (int i = 0; i < 4; ++i) d[i] = f.SpeedButtons[i]->isChecked();
  return d;
}

TColor ViewAt(TfmDaikei& f, int x, int y) { return f.PaintBox1->Canvas().Pixel(x, y); }

class DaikeiWindow : public testing::Test {
 protected:
  void SetUp() override { Make(picture, 400, 300, Photo); }
  // Runs the window on the picture with body while it is shown; what it returned.
  std::optional<TBitmap> Run(std::function<void()> body) {
    // Queues a modal script that sizes the window, waits until it is exposed and runs body. A
    // result still at mrNone is turned into mrCancel so the modal ends.
    ui.Modals.push_back([this, body](QDialog& d) {
      form.resize(884, 601);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
      QApplication::processEvents();
      body();
      return d.result() == mrNone ? int(mrCancel) : d.result();
    });
    // form.Run returns the straightened picture after OK, and nothing after Cancel or Escape.
    return form.Run(picture);
  }
  // Press and release at one point with no tick between, so the window counts it as a click.
  void Click(QPoint p) {
    Mouse(form.PaintBox1, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(form.PaintBox1, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  // Keys go to the focus widget, which is the hidden Edit1 while the window runs.
  void Key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  TBitmap picture;
  TfmDaikei form;
};
}  // namespace

TEST_F(DaikeiWindow, OpensWithTheCornersOnThePictureAndTheEditBoxHoldingTheKeys) {
  Run([&] {
    EXPECT_EQ(form.windowTitle().toStdString(), "<TARN:Quillbarrow> 台形切り出し");
    EXPECT_EQ(form.PaintBox1->size(), QSize(708, 601));
    // 400 × 300 at 1.65 times is 660 × 495: from (24, 53) to (684, 548).
    EXPECT_EQ(form.View.PictureRect(), kLarge);
    EXPECT_EQ(form.Corners.P, CornersOn(kLarge));
    EXPECT_EQ(Angle(form), "0.00");
    EXPECT_EQ(form.RgDispSize->ItemIndex(), 0);
    EXPECT_EQ(form.RgHosei->ItemIndex(), 1) << "弱";
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
    // Edit1 sits left of the window, so it holds focus without being seen.
    EXPECT_LT(form.Edit1->geometry().right(), 0) << "out of view";
    // The picture, the red outline on its edge pixels, a blue dot on each corner.
    EXPECT_EQ(ViewAt(form, 10, 10), clBlack);
    // (354, 53) is on the top edge, halfway across. (683, 547) is the last pixel of the picture,
    // where corner 2's dot sits.
    EXPECT_EQ(ViewAt(form, 354, 53), clRed);
    EXPECT_EQ(ViewAt(form, 683, 547), clBlue);
    // View pixel (100, 100) maps back to picture pixel (46, 28): (100 − 24) / 1.65 and (100 − 53)
    // / 1.65, truncated.
    EXPECT_EQ(ViewAt(form, 100, 100), PixelToColor(Photo(int((100 - 24) / 1.65), int((100 - 53) / 1.65))));
  });
}

TEST_F(DaikeiWindow, AClickMovesTheNearestCornerAndMakesItsButtonTheOnlyOneDown) {
  Run([&] {
    form.SpeedButtons[0]->setChecked(true);
    form.SpeedButtons[1]->setChecked(true);
    // Corner 2, at the bottom right, is nearest to (600, 500).
    Click({600, 500});
    TDaikeiQuad want = CornersOn(kLarge);
    want[2] = {600, 500};
    EXPECT_EQ(form.Corners.P, want);
    EXPECT_EQ(Down(form), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(ViewAt(form, 600, 500), clBlue);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);

    // Held for 500 ms: no click.
    Mouse(form.PaintBox1, QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
    // The scripted clock moves 500 ms between press and release.
    ui.Tick += 500;
    Mouse(form.PaintBox1, QEvent::MouseButtonRelease, {50, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form.Corners.P, want);

    // The arrow keys move the corner whose button is down, one pixel each.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    // Two lefts and one up take corner 2 from (600, 500) to (598, 499).
    EXPECT_EQ(form.Corners.P[2], (TPointF{598, 499}));
    form.SpeedButtons[0]->setChecked(true);
    // With buttons 0 and 2 both down, Down moves both corners. Corner 0 goes from (24, 53) to (24,
    // 54).
    Key(Qt::Key_Down);
    EXPECT_EQ(form.Corners.P[2], (TPointF{598, 500}));
    EXPECT_EQ(form.Corners.P[0], (TPointF{24, 54}));
    // Other keys are swallowed: nothing is typed into the hidden box.
    Key(Qt::Key_A);
    Key(Qt::Key_Space);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_TRUE(form.isVisible());
  });
}

TEST_F(DaikeiWindow, ADragTurnsTheQuadrilateralButNotNearItsCentre) {
  Run([&] {
    Click({685, 53});  // corner 1 one pixel further right: the centre is (354, 300)
    const TDaikeiQuad before = form.Corners.P;
    const QPoint c(354, 300);
    // Within 19 pixels of the centre nothing turns.
    Drag(form.PaintBox1, Qt::LeftButton, {c + QPoint(15, 0), c + QPoint(0, 15), c + QPoint(-15, 5), c + QPoint(3, -18)});
    EXPECT_EQ(form.Corners.P, before);
    EXPECT_EQ(Angle(form), "0.00");
    // From right of the centre to above it: a quarter turn against the clock.
    Drag(form.PaintBox1, Qt::LeftButton, {c + QPoint(100, 0), c + QPoint(110, 0), c + QPoint(0, -110)});
    EXPECT_EQ(Angle(form), "-90.00");
    // A quarter turn about (354, 300) takes (x, y) to (354 + (y − 300), 300 − (x − 354)). Corner 3
    // at (24, 547) goes to (601, 630).
    EXPECT_NEAR(form.Corners.P[3].X, 354 + (547 - 300), 1e-9);
    EXPECT_NEAR(form.Corners.P[3].Y, 300 - (24 - 354), 1e-9);
    EXPECT_NEAR(form.Corners.P[1].X, 354 + (53 - 300), 1e-9);
    EXPECT_NEAR(form.Corners.P[1].Y, 300 - (685 - 354), 1e-9);
    EXPECT_EQ(Down(form), (std::array<bool, 4>{false, true, false, false})) << "a drag is no click";
    // The view keeps the picture it stretched at opening throughout the drag.
    EXPECT_EQ(form.View.Stretches(), 1) << "the picture is not stretched again while dragging";
  });
}

TEST_F(DaikeiWindow, WiderThenNarrowerGivesTheCornersBack) {
  Run([&] {
    const TDaikeiQuad before = form.Corners.P;
    QTest::mouseClick(form.SbtnLarge, Qt::LeftButton);
    // Wider scales each corner by 10/9 about x 353.5, the midpoint of 24 and 683. Corner 0 moves
    // to about −12.1.
    EXPECT_NEAR(form.Corners.P[0].X, 353.5 + (24 - 353.5) * 10 / 9, 1e-9);
    // Narrower scales by 9/10, which undoes the 10/9 exactly.
    QTest::mouseClick(form.SbtnSmall, Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(form.Corners.P[i].X, before[i].X, 1e-9);
      EXPECT_NEAR(form.Corners.P[i].Y, before[i].Y, 1e-9);
    }
  });
}

TEST_F(DaikeiWindow, DisplaySizeAndSelectAllPutTheCornersOnThePicture) {
  Run([&] {
    Click({600, 500});
    form.RgDispSize->Item(1)->click();  // "小"
    // The small view is 472 × 354 (400 × 300 at 1.18), and the corners return to it.
    EXPECT_EQ(form.View.PictureRect(), kSmall);
    EXPECT_EQ(form.Corners.P, CornersOn(kSmall));
    Click({300, 200});
    // BtnHOME puts the clicked-away corners back on the picture.
    QTest::mouseClick(form.BtnHOME, Qt::LeftButton);
    EXPECT_EQ(form.Corners.P, CornersOn(kSmall));
    form.RgDispSize->Item(0)->click();
    EXPECT_EQ(form.Corners.P, CornersOn(kLarge));
  });
}

TEST_F(DaikeiWindow, ReopeningKeepsTheCornersForAPictureOfTheSameSizeOnly) {
  TDaikeiQuad edited;
  Run([&] {
    Click({600, 500});
    edited = form.Corners.P;
  });
  // Same size, content transposed: the corners are kept but the new pixels are drawn.
  Make(picture, 400, 300, [](int x, int y) { return Photo(y, x); });
  Run([&] {
    EXPECT_EQ(form.Corners.P, edited);
    EXPECT_EQ(ViewAt(form, 100, 100), PixelToColor(Photo(int((100 - 53) / 1.65), int((100 - 24) / 1.65))))
        << "the new picture is shown";
  });
  Make(picture, 300, 400, Photo);
  Run([&] {
    // A 300 × 400 picture of a new size is shown at about 1.38 times, and its corners are reset
    // onto it.
    EXPECT_EQ(form.View.PictureRect(), (TRect{147, 24, 561, 577}));
    EXPECT_EQ(form.Corners.P, CornersOn({147, 24, 561, 577}));
  });
}

TEST_F(DaikeiWindow, CancelAndEscapeLeaveThePictureUntouchedAndReturnNothing) {
  TBitmap before;
  before.Assign(picture);
  // Cancel after moving a corner gives nothing back.
  const std::optional<TBitmap> cancelled = Run([&] {
    Click({600, 500});
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(form.result(), mrCancel);
  });
  EXPECT_FALSE(cancelled.has_value());
  const std::optional<TBitmap> escaped = Run([&] {
    Key(Qt::Key_Escape);
    EXPECT_EQ(form.result(), mrCancel);
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_FALSE(escaped.has_value());
  EXPECT_TRUE(SamePixels(picture, before));
}

TEST_F(DaikeiWindow, OkReturnsTheStraightenedQuadrilateral) {
  TBitmap want;
  TDaikeiQuad corners;
  TBitmap before;
  before.Assign(picture);
  const std::optional<TBitmap> got = Run([&] {
    Click({600, 500});
    form.RgHosei->Item(3)->click();  // "強"
    want.Assign(picture);
    corners = form.Corners.P;
    // The expected picture is a copy straightened with the same corners, view rectangle and strong
    // correction.
    ASSERT_TRUE(StraightenQuad(want, corners, kLarge, kStraightenStrong));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(form.Corners.P, corners);
  });
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(SamePixels(*got, want));
  EXPECT_TRUE(SamePixels(picture, before)) << "the picture handed in stays as it was";
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(DaikeiWindow, EnterInTheHiddenBoxIsOk) {
  const std::optional<TBitmap> got = Run([&] {
    Key(Qt::Key_Return);
    // QTRY waits until the window has taken the result.
    QTRY_COMPARE(form.result(), int(mrOk));
  });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Width(), 400);
  EXPECT_EQ(got->Height(), 285) << "straightened: about 0.95 of the height";
}

TEST_F(DaikeiWindow, ATooSmallQuadrilateralIsRefusedAndTheWindowStays) {
  Run([&] {
    TBitmap before;
    before.Assign(picture);
    // Seventy narrower steps shrink the quadrilateral by 0.9^70, about 0.0006 of its size.
    for (int i = 0; i < 70; ++i) QTest::mouseClick(form.SbtnSmall, Qt::LeftButton);  // under one picture pixel
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(ui.Messages.size(), 1u);
    // A single message refuses it, and the window stays open.
    EXPECT_EQ(ui.Messages[0].Text, "切り出し範囲が小さすぎます。");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(SamePixels(picture, before));
  });
}

TEST_F(DaikeiWindow, EveryControlHasANameForScreenReaders) {
  Run([&] {
    for (QWidget* w : form.findChildren<QWidget*>()) {
      // Skips widgets whose object name starts with "qt_".
      if (w->objectName().startsWith("qt_")) continue;
      // The name a screen reader reads: the accessible name, else a label's own text.
      const QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_EQ(form.BtnHOME->accessibleName().toStdString(), "全体を選択");
    EXPECT_EQ(form.BtnHOME->toolTip().toStdString(), "切り出し範囲を全体にする");
    // Each corner button carries a painted glyph.
    for (TSpeedButton* b : form.SpeedButtons) EXPECT_TRUE(b->HasGlyph());
  });
}

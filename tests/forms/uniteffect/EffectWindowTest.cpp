// The colour curve window on the offscreen platform: presets, memory and the negative through
// its buttons, drags on the real graphs (one channel or all three), the preview with and without
// the inverted flag, OK and Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "forms/uniteffect/Uniteffect.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"
#include "support/Mouse.h"
#include "support/Pixels.h"
#include "support/ScriptedUi.h"

namespace {
using L = TCurveLevels;
// The frame covers x 50 to 149 and y 25 to 74 of the 200 × 100 picture, a 100 × 50 area, as the
// inside test further down assumes.
constexpr TRect kFrame{50, 25, 150, 75};
// The levels of the straight curve after one Brighter step, as CurvesTest also expects.
constexpr L kBright{0, 46, 76, 106, 136, 166, 196, 226, 255};

// Each pixel's colour is derived from its coordinates, so a previewed pixel can be traced back to
// its source position.
uint32_t Grey3(int x, int y) { return Pix((x * 3 + y) & 255, (x + y * 2) & 255, (x * 2 + 5) & 255); }

class EffectWindow : public testing::Test {
 protected:
  void SetUp() override { Make(picture, 200, 100, Grey3); }
  // Runs the window on the picture with body while it is shown; the tables it returned.
  std::optional<TToneTables> Run(std::function<void()> body, TRect frame = kFrame, bool ellipse = false,
                                 bool inverted = false) {
    // Waits until the dialog is on screen and its pending events are handled before running body.
    // A dialog still at mrNone afterwards is reported as mrCancel.
    scripted.ui.Modals.push_back([body](QDialog& d) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      QApplication::processEvents();
      body();
      return d.result() == mrNone ? int(mrCancel) : d.result();
    });
    return form.Run({&picture, frame, ellipse, inverted});
  }
  // The picture with the tables applied as the main window applies them.
  void Applied(TBitmap& out, const TToneTables& tables, TRect frame, bool ellipse, bool inverted) {
    // Works on a copy, so the fixture's picture can later be checked as untouched.
    out.Assign(picture);
    ApplyCurves({out, frame, ellipse, inverted}, tables);
  }
  // The preview as shown on screen.
  uint32_t Shown(int x, int y) { return ColorToPixel(form.Image1->Canvas().Pixel(x, y)); }
  // Drags point j of a graph up by dy pixels.
  void DragPoint(int channel, int j, int dy) {
    // A default TCurveGraph supplies the graph layout, placing the press on the point's current
    // dot. The drag goes halfway, then the full distance; screen y grows downward, so a positive
    // dy raises the level, e.g. 20 lifts point 4 from 128 to 148.
    const TCurveGraph g;
    const int x = g.LevelX(kCurveInput[j]), y = g.LevelY(form.Curves.Y[channel][j]);
    Drag(form.Images[channel], Qt::LeftButton, {{x, y}, {x, y - dy / 2}, {x, y - dy}});
  }

  ScopedScriptedUi scripted;
  TBitmap picture;
  TfmEffect form;
};
}  // namespace

// The 100 × 50 frame fits the 557 × 497 panel at most 4 times, giving 400 × 200. Centred, its
// offsets are (557 - 400) / 2 = 78 and (497 - 200) / 2 = 148 after truncation.
TEST_F(EffectWindow, OpensWithTheFramedPartEnlargedAndCentredAndTheCurvesStraight) {
  Run([&] {
    EXPECT_EQ(form.windowTitle().toStdString(), "fmEffect");
    EXPECT_EQ(form.size(), QSize(886, 497));
    EXPECT_EQ(form.PanelI->size(), QSize(557, 497));
    // 100 × 50 enlarged 4 times (at most), centred.
    EXPECT_EQ(form.Image1->geometry(), QRect(78, 148, 400, 200));
    EXPECT_EQ(Shown(0, 0), Grey3(50, 25));
    EXPECT_EQ(Shown(399, 199), Grey3(149, 74));
    for (const L& y : form.Curves.Y) EXPECT_EQ(y, kCurveInput);
    const TPoint dot = TCurveGraph{}.Dot(4, 128);
    EXPECT_EQ(form.Images[kCurveG]->Canvas().Pixel(dot.X, dot.Y), clWhite);
  });
}

TEST_F(EffectWindow, RowButtonsActOnTheirOwnChannel) {
  Run([&] {
    QTest::mouseClick(form.BtnCurveBright[kCurveR], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveR], kBright);
    EXPECT_EQ(form.Curves.Y[kCurveG], kCurveInput);
    QTest::mouseClick(form.BtnCurveDark[kCurveG], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveG], (L{0, 30, 60, 90, 120, 150, 180, 210, 255}));
    // Thirty more Darker clicks drive every inner point to 0, while the end points keep 0 and 255.
    for (int i = 0; i < 30; ++i) QTest::mouseClick(form.BtnCurveDark[kCurveG], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveG], (L{0, 0, 0, 0, 0, 0, 0, 0, 255})) << "never below 0";
    // The preview follows: red through the brighter table, green through the darkened one.
    const TToneTable r = CurveTable(kBright), g = CurveTable(form.Curves.Y[kCurveG]);
    const uint32_t p = Grey3(50, 25);
    // Red passes through the brighter table and green through the darkened one, while blue is
    // unchanged.
    EXPECT_EQ(Shown(0, 0), Pix(r[(p >> 16) & 255], g[(p >> 8) & 255], p & 255));
    QTest::mouseClick(form.BtnCurveNormal[kCurveG], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveG], kCurveInput);
  });
}

TEST_F(EffectWindow, MemoryRecallAndNegative) {
  Run([&] {
    // Recall before any Store gives an all-zero blue curve, so every previewed blue byte is 0.
    QTest::mouseClick(form.BtnCurveReMemo[kCurveB], Qt::LeftButton);  // RM before any M
    EXPECT_EQ(form.Curves.Y[kCurveB], (L{}));
    EXPECT_EQ(Shown(5, 5) & 0xFF, 0u) << "blue all gone";

    QTest::mouseClick(form.BtnCurveBright[kCurveR], Qt::LeftButton);
    QTest::mouseClick(form.BtnCurveMemory[kCurveR], Qt::LeftButton);
    // The negative acts on all three channels and replaces what the row buttons had set. At 4
    // times enlargement, preview x 7 comes from source x 50 + 7 / 4 = 51.
    QTest::mouseClick(form.BtnCurveNega, Qt::LeftButton);
    for (const L& y : form.Curves.Y) EXPECT_EQ(y, (L{255, 223, 191, 159, 127, 95, 63, 31, 0}));
    EXPECT_EQ(Shown(7, 3), Grey3(50 + 7 / 4, 25) ^ 0xFFFFFF);
    QTest::mouseClick(form.BtnToOriginal, Qt::LeftButton);
    for (const L& y : form.Curves.Y) EXPECT_EQ(y, kCurveInput);
  });
  // The memory lasts beyond a closing; the curves start straight at every opening.
  Run([&] {
    for (const L& y : form.Curves.Y) EXPECT_EQ(y, kCurveInput);
    QTest::mouseClick(form.BtnCurveReMemo[kCurveR], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveR], kBright);
  });
}

TEST_F(EffectWindow, ADragOnAGraphMovesOnePointOfItsCurve) {
  Run([&] {
    DragPoint(kCurveR, 4, 20);
    // 128 + 20 = 148.
    EXPECT_EQ(form.Curves.Y[kCurveR][4], 148);
    EXPECT_EQ(form.Curves.Y[kCurveG], kCurveInput);
    const TPoint dot = TCurveGraph{}.Dot(4, 148);
    EXPECT_EQ(form.Images[kCurveR]->Canvas().Pixel(dot.X, dot.Y), clWhite);
    // Released: the preview shows the new red table.
    const TToneTable r = CurveTable(form.Curves.Y[kCurveR]);
    const uint32_t p = Grey3(60, 30);
    // Preview (40, 20) at 4 times enlargement maps to source (60, 30); only its red byte goes
    // through the new table.
    EXPECT_EQ(Shown(40, 20), (p & 0x00FFFF) | uint32_t(r[(p >> 16) & 255]) << 16);
    // Dragged far down, the point stops at 0.
    DragPoint(kCurveR, 4, -400);
    EXPECT_EQ(form.Curves.Y[kCurveR][4], 0);
  });
}

// With CbxRGB checked, the red and green rows are disabled and the blue row acts on all three. A
// drag on any graph then moves the point on every curve, so point 2 goes from 64 + 30 to 94.
TEST_F(EffectWindow, RgbTogetherDragsAllThreeAndLeavesOnlyTheBlueRowsButtons) {
  Run([&] {
    form.CbxRGB->click();
    for (int c : {kCurveR, kCurveG}) {
      EXPECT_FALSE(form.BtnCurveBright[c]->isEnabled());
      EXPECT_FALSE(form.BtnCurveMemory[c]->isEnabled());
    }
    EXPECT_TRUE(form.BtnCurveBright[kCurveB]->isEnabled());
    DragPoint(kCurveR, 2, 30);
    for (const L& y : form.Curves.Y) EXPECT_EQ(y[2], 94);
    // All three graphs show it.
    const TPoint dot = TCurveGraph{}.Dot(2, 94);
    for (TPaintBox* g : form.Images) EXPECT_EQ(g->Canvas().Pixel(dot.X, dot.Y), clWhite);
    QTest::mouseClick(form.BtnCurveBright[kCurveB], Qt::LeftButton);
    EXPECT_EQ(form.Curves.Y[kCurveR], form.Curves.Y[kCurveB]);
    EXPECT_EQ(form.Curves.Y[kCurveG][1], 46);
    form.CbxRGB->click();
    EXPECT_TRUE(form.BtnCurveBright[kCurveR]->isEnabled());
    DragPoint(kCurveG, 2, 10);
    // After unchecking, a drag moves the green curve alone, 10 above the red value left from the
    // joint drag.
    EXPECT_EQ(form.Curves.Y[kCurveG][2], form.Curves.Y[kCurveR][2] + 10);
  });
}

TEST_F(EffectWindow, WithTheInvertedFlagTheWholePictureIsPreviewedAndChangedOutsideTheFrame) {
  // With the inverted flag, the whole picture is previewed. 278.5 truncates to 278, centred at
  // (497 - 278) / 2 = 109.
  const std::optional<TToneTables> tables = Run(
      [&] {
        // 200 × 100 at min(557 / 200, 497 / 100) = 2.785: 557 × 278.
        EXPECT_EQ(form.Image1->geometry(), QRect(0, 109, 557, 278));
        QTest::mouseClick(form.BtnCurveNega, Qt::LeftButton);
        // The frame scaled into the preview: (139, 69, 417, 208), outlined in red.
        EXPECT_EQ(Shown(139, 100), Pix(255, 0, 0));
        EXPECT_EQ(Shown(416, 207), Pix(255, 0, 0));
        EXPECT_EQ(Shown(10, 10), Grey3(3, 3) ^ 0xFFFFFF) << "outside: negated";
        EXPECT_EQ(Shown(278, 139), Grey3(100, 50)) << "inside: as it was";
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(form.result(), mrOk);
      },
      kFrame, false, true);
  ASSERT_TRUE(tables.has_value());
  TBitmap out;
  Applied(out, *tables, kFrame, false, true);
  // Applying the returned tables with the inverted flag negates only what lies outside the frame.
  EXPECT_TRUE(PixelsAre(out, [](int x, int y) {
    const bool inside = x >= 50 && x < 150 && y >= 25 && y < 75;
    return inside ? Grey3(x, y) : Grey3(x, y) ^ 0xFFFFFF;
  }));
}

TEST_F(EffectWindow, OkGivesTheCurvesAndCancelNothing) {
  // Cancel returns no tables, even after the curves were changed.
  const std::optional<TToneTables> cancelled = Run([&] {
    QTest::mouseClick(form.BtnCurveNega, Qt::LeftButton);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(form.result(), mrCancel);
  });
  EXPECT_FALSE(cancelled.has_value());

  const std::optional<TToneTables> tables = Run(
      [&] {
        QTest::mouseClick(form.BtnCurveNega, Qt::LeftButton);
        // With the ellipse, the preview centre lies inside the shape and its corner outside, so
        // only the centre is negated.
        EXPECT_EQ(Shown(200, 100), Grey3(100, 50) ^ 0xFFFFFF) << "the ellipse's middle";
        EXPECT_EQ(Shown(2, 2), Grey3(50, 25)) << "its corner";
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
      },
      kFrame, true, false);
  ASSERT_TRUE(tables.has_value());
  TBitmap out;
  Applied(out, *tables, kFrame, true, false);
  // FrameShapeSetup and FrameShape give the per-pixel in-or-out test for the ellipse, used here as
  // the expected mask.
  const FrameShapeTest shape = FrameShapeSetup(kFrame, true, false);
  EXPECT_TRUE(PixelsAre(out, [&](int x, int y) {
    return FrameShape(shape, x, y) ? Grey3(x, y) ^ 0xFFFFFF : Grey3(x, y);
  }));
  EXPECT_TRUE(PixelsAre(picture, Grey3)) << "the picture handed in stays as it was";
}

TEST_F(EffectWindow, EveryControlHasANameForScreenReaders) {
  for (QWidget* w : form.findChildren<QWidget*>()) {
    // Children whose names start with "qt_" are skipped.
    if (w->objectName().startsWith("qt_")) continue;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
  EXPECT_EQ(form.BtnCurveBright[kCurveG]->accessibleName().toStdString(), "明るくする（G）");
  EXPECT_TRUE(form.BtnCurveNega->HasGlyph());
}

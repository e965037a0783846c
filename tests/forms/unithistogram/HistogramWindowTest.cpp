// The histogram window on the offscreen platform: its bars, the grey picture, a click, closing.
#include <gtest/gtest.h>

#include <QFrame>
#include <QTest>

#include "forms/unithistogram/Unithistogram.h"
#include "imgtools/Imgtools.h"
#include "jpegexif/Jpegexif.h"
#include "pictureio/Pictureio.h"
#include "platform/Canvas.h"
#include "platform/widgets/PaintBox.h"
#include "support/PictureHelpers.h"
#include "support/Pixels.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace {
// Every r of 0 … 15 once per 16 pixels, in order.
TRandomBits EveryOffsetInTurn() {
  // n counts the calls. Even calls give the nibbles 0 … 7 and odd calls give 8 … 15, each read
  // four bits per pixel, lowest first.
  return [n = 0]() mutable { return (n++ % 2) ? 0xFEDCBA98u : 0x76543210u; };
}

// Members are built in declaration order, so the scripted Ui exists before the form is made and is
// still there when the form is destroyed.
class HistogramWindow : public testing::Test {
 protected:
  // Shows the window on target as the main window does; at closing target takes the grey picture.
  void Show() {
    // The callback swaps the grey picture into target and counts the closing; any other closing
    // path leaves closed as it is.
    form.Run(target, [this](TBitmap& grey) {
      target.Swap(grey);
      ++closed;
    });
    // The wait lets the form paint both boxes before their canvases are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
  }
  // Whether every pixel of the grey picture's box shows this grey.
  testing::AssertionResult BoxIsGrey(int g) {
    // Every pixel of the box is read; the first one that differs fails, with its position and its
    // value in hex.
    TCanvas& c = form.PaintBox2->Canvas();
    for (int y = 0; y < form.PaintBox2->Height(); ++y)
      for (int x = 0; x < form.PaintBox2->Width(); ++x)
        if (c.Pixel(x, y) != RGB(g, g, g))
          return testing::AssertionFailure() << "(" << x << ", " << y << ") is 0x" << std::hex << c.Pixel(x, y);
    return testing::AssertionSuccess();
  }
  // Topmost yellow pixel of a column, or the box height when it has none; every pixel below it
  // is yellow and every one above black.
  int BarTop(int column) {
    TCanvas& c = form.PaintBox1->Canvas();
    const int h = form.PaintBox1->Height();
    int top = h;
    while (top > 0 && c.Pixel(column, top - 1) == clYellow) --top;
    // Each pixel above the bar must be black; a failure is recorded, but the top is still
    // returned.
    for (int y = 0; y < top; ++y) EXPECT_EQ(c.Pixel(column, y), clBlack) << column << "," << y;
    return top;
  }

  ScopedScriptedUi scripted;
  TBitmap target;
  int closed = 0;  // closings that handed back the grey picture
  TfmHistogram form;
};
}  // namespace

TEST_F(HistogramWindow, LaidOutAsAFixedDialog) {
  EXPECT_EQ(form.windowTitle().toStdString(), "fmHistogram");
  EXPECT_EQ(form.size(), QSize(1274, 624));
  // The minimum size equals the maximum, so the dialog cannot be resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  // The widths are 256 for the bars, one column per level, then 9 for the panel and 1009 for the
  // grey picture: 256 + 9 + 1009 = 1274.
  EXPECT_EQ(form.PaintBox1->geometry(), QRect(0, 0, 256, 624));
  EXPECT_EQ(form.Panel1->geometry(), QRect(256, 0, 9, 624));
  EXPECT_EQ(form.PaintBox2->geometry(), QRect(265, 0, 1009, 624));
  for (QWidget* w : {static_cast<QWidget*>(form.PaintBox1), static_cast<QWidget*>(form.Panel1),
                     static_cast<QWidget*>(form.PaintBox2)})
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

TEST_F(HistogramWindow, APlainPictureShowsItsBarsAndOneGrey) {
  MakeFlat(target, 16, 16, Grey(128));
  form.RandomBits = EveryOffsetInTurn();
  Show();
  // Grey 128 spread by −8 … +7 puts 16 pixels on each of levels 120 … 135. The root of 16 is 4,
  // and full eight-level windows average to 4.
  EXPECT_EQ(form.Histogram().PeakValue, 4u);
  // The peak 4 shifted right by 2 is 1. Level 118 is the first whose window (114 … 121) holds two
  // 4s, and 8 / 8 = 1.
  EXPECT_EQ(form.Histogram().LowLevel, 118);
  struct Case {
    int level, top;  // bar height = smoothed × 624 / 4
  } bars[] = {{0, 624}, {117, 624}, {118, 624 - 156}, {120, 624 - 312}, {124, 0}, {132, 0},
              {133, 624 - 468}, {137, 624 - 156}, {138, 624 - 156}, {139, 624}, {255, 624}};
  for (const Case& b : bars) EXPECT_EQ(BarTop(b.level), b.top) << "level " << b.level;
  // The grey is 2 × (128 − 118) + 128 = 148.
  EXPECT_TRUE(BoxIsGrey(2 * (128 - 118) + 128));
  EXPECT_EQ(Px(target, 0, 0), Grey(128));  // untouched until closing
}

TEST_F(HistogramWindow, AClickRedrawsTheSameGreyPicture) {
  MakeFlat(target, 16, 16, Grey(200));
  form.RandomBits = EveryOffsetInTurn();
  Show();
  // Grey 200 spreads over 192 … 207, so the low level is 190, and 2 × (200 − 190) + 128 = 148.
  ASSERT_TRUE(BoxIsGrey(148));
  form.PaintBox2->Canvas().Brush.Color = clRed;
  // The red patch spoils the box, so only a redraw can make it all grey again.
  form.PaintBox2->Canvas().FillRect({0, 0, 500, 300});
  QTest::mouseClick(form.PaintBox2, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_TRUE(BoxIsGrey(148));
}

TEST_F(HistogramWindow, ClosingWritesTheGreyPictureIntoTheTarget) {
  TBitmap original;
  PictureInfo info;
  LoadPicture(original, info, TestData("exif/exif-org/canon-ixus.jpg"));
  target.Assign(original);
  Show();
  // A real photo gives a spread histogram; the expected picture below is built with the low level
  // the window found.
  const int low = form.Histogram().LowLevel;
  EXPECT_GT(low, 0);
  // Escape closes the window, and closing hands the grey picture to the callback.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(target.Width(), original.Width());
  ASSERT_EQ(target.Height(), original.Height());
  TBitmap want;
  Make(want, original.Width(), original.Height(), [&](int x, int y) {
    const int luma = Luma(Px(original, x, y));
    const int g = StretchedGrey(luma, low);
    // Each pixel gets the stretched grey of its own luma, with the luma kept in the fourth byte.
    return Pix(g, g, g, luma);
  });
  EXPECT_TRUE(SamePixels(target, want));

  // The next showing starts from the picture as it is then.
  MakeFlat(target, 16, 16, Grey(30));
  form.RandomBits = EveryOffsetInTurn();
  Show();
  // Grey 30 spreads over 22 … 37, and the low level 20 follows as for 118 at grey 128.
  EXPECT_EQ(form.Histogram().LowLevel, 20);
  form.close();
  EXPECT_EQ(closed, 2);
  // 2 × (30 − 20) + 128 = 148, and the fourth byte holds the luma 30.
  EXPECT_EQ(Px(target, 15, 15), Pix(148, 148, 148, 30));
}

TEST_F(HistogramWindow, ClosedBeforeTheGreyWasPaintedGivesTheCopyWithLuminance) {
  MakeFlat(target, 8, 8, Pix(255, 0, 0));
  form.Run(target, [this](TBitmap& grey) { target.Swap(grey); });
  form.FormClose();  // counted but not painted
  // The colour stays red because no grey was painted; only the fourth byte gains the luma.
  EXPECT_EQ(Px(target, 3, 3), Pix(255, 0, 0, Luma(255, 0, 0)));
}

TEST_F(HistogramWindow, ShownAgainWhileOpenItStartsFromTheNewPicture) {
  MakeFlat(target, 16, 16, Grey(200));
  form.RandomBits = EveryOffsetInTurn();
  Show();
  const int first = form.Histogram().LowLevel;
  MakeFlat(target, 16, 16, Grey(30));
  form.RandomBits = EveryOffsetInTurn();
  Show();
  EXPECT_NE(form.Histogram().LowLevel, first);
  EXPECT_EQ(form.Histogram().LowLevel, 20);
  EXPECT_TRUE(BoxIsGrey(StretchedGrey(30, 20)));
  form.close();
  // The second Show replaces the first, so closing hands back one picture, made from grey 30.
  EXPECT_EQ(closed, 1) << "one closing, with the picture of the last showing";
  EXPECT_EQ(Px(target, 15, 15), Pix(148, 148, 148, 30));
}

TEST_F(HistogramWindow, ATinyPictureShowsNoBars) {
  MakeFlat(target, 3, 2, Grey(77));
  Show();
  // Six pixels give six counts in all, so any eight-level window of roots sums to at most 6, and 6
  // / 8 = 0.
  EXPECT_EQ(form.Histogram().PeakValue, 0u);
  for (int level : {0, 77, 80, 255}) EXPECT_EQ(BarTop(level), 624) << level;
  // With low level 0, 2 × 77 + 128 = 282 is held at 255.
  EXPECT_TRUE(BoxIsGrey(StretchedGrey(77, 0)));
}

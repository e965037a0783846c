// Painted speed buttons: the faces made from the button base, its caption and the state colours,
// seen on screen through a real press.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "designassist/Designassist.h"
#include "forms/common/FaceButtons.h"
#include "platform/widgets/SpeedButton.h"

namespace {
class FaceButtons : public testing::Test {
 protected:
  void SetUp() override {
    DrawButtonBase(base);
    parent.resize(200, 60);
    button = new TSpeedButton(&parent);
    button->setObjectName("CmdCutExec");
    button->setText("切取りの実行");
    button->setGeometry(4, 4, 121, 32);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  // The screen's colour in the middle of the top band of the face, left of the caption.
  QRgb TopBand() { return parent.grab(button->geometry()).toImage().pixel(2 + 3, 1 + 3); }

  TBitmap base;
  QWidget parent;
  TSpeedButton* button = nullptr;
};
}  // namespace

TEST_F(FaceButtons, UpAndPressedFacesAreTintedAndTheCaptionIsKeptForScreenReaders) {
  ASSERT_TRUE(PaintSpeedButton(button, &base, 0xAAFFFF));
  EXPECT_TRUE(button->HasGlyph());
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_EQ(button->accessibleName().toStdString(), "切取りの実行");
  EXPECT_EQ(button->iconSize(), QSize(117, 29));

  // Up: the grey base tinted light cyan (red held back, blue full).
  const QRgb up = TopBand();
  EXPECT_LE(qRed(up), 170);
  EXPECT_GT(qBlue(up), 200);

  // Pressed: the default light green (red and blue held back).
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(60, 16));
  const QRgb pressed = TopBand();
  EXPECT_LE(qRed(pressed), 170);
  EXPECT_LE(qBlue(pressed), 170);
  EXPECT_GT(qGreen(pressed), 200);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_EQ(TopBand(), up);

  // The caption is drawn into the face in navy.
  const QImage face = button->icon().pixmap(button->iconSize()).toImage();
  int navy = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      const QRgb p = face.pixel(x, y);
      navy += qBlue(p) > qRed(p) + 60 && qGreen(p) < 100;
    }
  EXPECT_GT(navy, 20);
}

TEST_F(FaceButtons, ATooSmallButtonKeepsItsCaption) {
  button->resize(5, 3);
  EXPECT_FALSE(PaintSpeedButton(button, &base, 0));
  EXPECT_FALSE(button->HasGlyph());
  EXPECT_EQ(button->text().toStdString(), "切取りの実行");
}

// On a screen of twice the pixel density (the scale2. tests) the face is painted at device
// pixels and shown as painted, not a face of button pixels scaled up.
TEST_F(FaceButtons, HiDpiTheFaceIsPaintedAndShownAtDevicePixels) {
  if (button->devicePixelRatioF() < 2) GTEST_SKIP() << "runs at a device pixel ratio of 2 (the scale2. tests)";
  ASSERT_TRUE(PaintSpeedButton(button, &base, 0xAAFFFF));
  EXPECT_EQ(button->iconSize(), QSize(117, 29));
  // The up face as the painter makes it at twice the size.
  TFaceButton painted;
  painted.Width = 121;
  painted.Height = 32;
  painted.Caption = "切取りの実行";
  painted.Font.Name = "ＭＳ Ｐゴシック";
  painted.Font.Height = -13;
  painted.Font.Color = clNavy;
  painted.Scale = 2;
  ASSERT_TRUE(PaintButtonFace(painted, &base, 0xAAFFFF, 0, 0, 0));
  ASSERT_EQ(painted.Glyph.Width(), 4 * 234);
  ASSERT_EQ(painted.Glyph.Height(), 58);
  const QImage shown = parent.grab(button->geometry()).toImage();
  ASSERT_EQ(shown.size(), QSize(242, 64));
  // The face stands centred, at (2, 2) of the button: (4, 4) in device pixels. Its white pixels
  // are the transparent ones.
  int compared = 0, different = 0;
  for (int y = 0; y < 58; ++y)
    for (int x = 0; x < 234; ++x) {
      const uint8_t* p = painted.Glyph.ScanLine(y) + x * painted.Glyph.BytesPerPixel();
      const QRgb want = qRgb(p[kR], p[kG], p[kB]) & 0xFFFFFF, got = shown.pixel(4 + x, 4 + y) & 0xFFFFFF;
      if (want == 0xFFFFFF) continue;
      ++compared;
      if (got != want && ++different <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") shown " << std::hex << got << " painted " << want;
    }
  EXPECT_GT(compared, 10000);
  EXPECT_EQ(different, 0);
}

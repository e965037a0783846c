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

// Speed buttons: the face each state shows, seen on screen through real presses.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "platform/Bitmap.h"
#include "platform/widgets/SpeedButton.h"
#include "support/PictureHelpers.h"

namespace {
constexpr TColor kKey = clWhite;  // the strip's bottom-left colour: shows the background
// kFaces is indexed by face number in the strip: face 0 up, 1 disabled, 2 pressed, 3 held down.
constexpr TColor kFaces[4] = {clRed, clGray, clLime, clBlue};  // up, disabled, pressed, held down
// Differs from the key and every face colour, so a pixel of this colour can only be the parent's
// background.
const QColor kBackground(255, 0, 255);

// n faces of 20 × 16 side by side, face i in kFaces[i] but for its first column in the key colour.
void Strip(TBitmap& strip, int n) {
  // The colour depends only on x. With n = 4 the strip is 80 wide: x = 45 is face 2 (lime), and x
  // = 40 is that face's first column in the key colour. Every row is alike, so the bottom-left
  // pixel is the key.
  Make(strip, 20 * n, 16, [](int x, int) { return ColorToPixel(x % 20 == 0 ? kKey : kFaces[x / 20]); });
}

// Turns a TColor into the opaque QRgb that a grabbed pixel is compared with.
QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class SpeedButtonFaces : public testing::Test {
 protected:
  void SetUp() override {
    parent.resize(100, 60);
    // Without autofill the Window colour of the palette would not be painted, and a transparent
    // pixel would not show magenta.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, kBackground);
    parent.setPalette(pal);
    button = new TSpeedButton(&parent);
    button->setText("caption");
    button->setGeometry(10, 10, 24, 19);  // a 20 × 16 face stands at (2, 1)
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  // What the screen shows at (x, y) of the button.
  QRgb Shown(int x, int y) { return parent.grab(button->geometry()).toImage().pixel(x, y); }
  // Button point (12, 9) is face point (10, 8), well inside a face and clear of its key column.
  QRgb Face() { return Shown(12, 9); }

  void Press() { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 9)); }
  void Release() { QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(12, 9)); }

  QWidget parent;
  TSpeedButton* button = nullptr;
};
}  // namespace

TEST_F(SpeedButtonFaces, EachStateShowsItsFace) {
  // Disabled wins over pressed and held down. With fewer than four faces, a state whose face is
  // missing shows face 0: three faces lack held down, two lack pressed, and one lacks both.
  struct Case {
    const char* name;
    int numGlyphs;
    bool checked, enabled, pressed;
    TColor shown;
  } cases[] = {
      {"up", 4, false, true, false, kFaces[0]},
      {"pressed", 4, false, true, true, kFaces[2]},
      {"held down", 4, true, true, false, kFaces[3]},
      {"pressed while held down", 4, true, true, true, kFaces[2]},
      {"disabled", 4, false, false, false, kFaces[1]},
      {"disabled while held down", 4, true, false, false, kFaces[1]},
      {"disabled cannot be pressed", 4, false, false, true, kFaces[1]},
      {"three faces: held down shows up", 3, true, true, false, kFaces[0]},
      {"three faces: pressed", 3, false, true, true, kFaces[2]},
      {"two faces: pressed shows up", 2, false, true, true, kFaces[0]},
      {"two faces: disabled", 2, false, false, false, kFaces[1]},
      {"one face: pressed shows up", 1, false, true, true, kFaces[0]},
      {"one face: held down shows up", 1, true, true, false, kFaces[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap strip;
    Strip(strip, c.numGlyphs);
    button->SetGlyph(strip, c.numGlyphs);
    // Checkable follows checked, so the unchecked cases run as plain push buttons on the same
    // button.
    button->setCheckable(c.checked);
    button->setChecked(c.checked);
    button->setEnabled(c.enabled);
    if (c.pressed) Press();
    // A disabled button ignores the press, so it is down only when both pressed and enabled.
    EXPECT_EQ(button->isDown(), c.pressed && c.enabled);
    EXPECT_EQ(Face(), Rgb(c.shown));
    // The key colour of the first column shows the background.
    EXPECT_EQ(Shown(2, 9), kBackground.rgb());
    // Releasing leaves the shared button up for the next case.
    if (c.pressed) Release();
  }
}

TEST_F(SpeedButtonFaces, APressShowsThePressedFaceUntilReleasedOrDraggedOff) {
  TBitmap strip;
  Strip(strip, 4);
  button->SetGlyph(strip, 4);
  // The icon is one face, not the whole 80-pixel strip.
  EXPECT_EQ(button->iconSize(), QSize(20, 16));
  int clicks = 0;
  QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });

  EXPECT_EQ(Face(), Rgb(kFaces[0]));
  Press();
  EXPECT_EQ(Face(), Rgb(kFaces[2]));
  Release();
  EXPECT_EQ(Face(), Rgb(kFaces[0]));
  EXPECT_EQ(clicks, 1);

  // Dragged off while held: the up face again, and no click.
  Press();
  // (60, 9) lies beyond the button's 24-pixel width, and the left button is still held.
  QMouseEvent away(QEvent::MouseMove, QPointF(60, 9), button->mapToGlobal(QPointF(60, 9)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(button, &away);
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(Face(), Rgb(kFaces[0]));
  // The release happens off the button, so the click count stays at 1.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 9));
  EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedButtonFaces, OneFaceIsGreyedWhenDisabled) {
  TBitmap strip;
  Strip(strip, 1);
  button->SetGlyph(strip, 1);
  button->setEnabled(false);
  const QRgb shown = Face();
  // One face has no disabled face of its own, so a greyed version must be shown instead of the
  // red.
  EXPECT_NE(shown, Rgb(kFaces[0]));
  // Red is 255,0,0, so |R−G| is 255. A grey has R close to G, and a gap under 40 counts as grey.
  EXPECT_LT(std::abs(qRed(shown) - qGreen(shown)), 40) << qRed(shown) << "," << qGreen(shown);
}

TEST_F(SpeedButtonFaces, WithoutAStripTheCaptionIsShown) {
  TBitmap empty;
  // A glyph count of 4 with an empty bitmap, and a full strip with a count of 0, must both leave
  // the button without a glyph.
  button->SetGlyph(empty, 4);
  Strip(empty, 4);
  button->SetGlyph(empty, 0);
  EXPECT_FALSE(button->HasGlyph());
  const QImage shown = parent.grab(button->geometry()).toImage();
  bool drawn = false;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) drawn |= shown.pixel(x, y) != kBackground.rgb();
  EXPECT_TRUE(drawn);
}

// The clipboard's picture in and out, in whatever format another program put it there.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/Clipboard.h"
#include "platform/QtBitmap.h"
#include "support/Pixels.h"

namespace {

// Every test here shares the one clipboard of the running application.
QClipboard& Board() { return *QGuiApplication::clipboard(); }

TEST(Clipboard, APictureGoesOutAndComesBackWithTheFourthByteZero) {
  TBitmap pic, back;
  Make(pic, 37, 21, [](int x, int y) { return Photo(x, y); });
  SetClipboardPicture(pic);
  EXPECT_TRUE(ClipboardHasPicture());
  ASSERT_TRUE(GetClipboardPicture(back));
  EXPECT_EQ(back.PixelFormat(), pf32bit);
  // The fourth byte comes back zero, so the expected colour is masked to its low 24 bits.
  EXPECT_TRUE(PixelsAre(back, [](int x, int y) { return Photo(x, y) & 0xFFFFFF; }));
}

TEST(Clipboard, NoPictureLeavesTheBitmapAlone) {
  TBitmap bmp;
  MakeFlat(bmp, 3, 2, Grey(7));
  struct Case {
    const char* name;
    QMimeData* data;
  } cases[] = {{"empty", new QMimeData}, {"text", new QMimeData}, {"PNG bytes that are no picture", new QMimeData}};
  cases[1].data->setText("画像");
  cases[2].data->setData("image/png", QByteArray("not a picture"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board().setMimeData(c.data);
    EXPECT_FALSE(GetClipboardPicture(bmp));
    // A failed read leaves the grey bitmap unchanged, whatever the clipboard held.
    EXPECT_TRUE(PixelsAre(bmp, [](int, int) { return Grey(7); }));
  }
  Board().clear();
  EXPECT_FALSE(ClipboardHasPicture());
}

TEST(Clipboard, PicturesOfOtherProgramsInTheirFormats) {
  // Alpha laid on white: 255 − a + c · a / 255.
  QImage argb(4, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, qRgba(200, 100, 50, 255));
  argb.setPixel(1, 0, qRgba(0, 0, 0, 0));
  // Red half covered: 255 - 128 + 255 · 128 / 255 = 255, green and blue 255 - 128 = 127.
  argb.setPixel(2, 0, qRgba(255, 0, 0, 128));
  // 255 - 51 + 0 = 204 on each channel.
  argb.setPixel(3, 0, qRgba(0, 0, 0, 51));
  QImage rgb888(2, 1, QImage::Format_RGB888);
  rgb888.setPixel(0, 0, qRgb(1, 2, 3));
  rgb888.setPixel(1, 0, qRgb(250, 251, 252));
  QImage indexed(3, 1, QImage::Format_Indexed8);
  // Entry 1 is fully transparent, so its pixel comes out white.
  indexed.setColorTable({qRgb(10, 20, 30), qRgba(90, 90, 90, 0)});
  indexed.setPixel(0, 0, 0);
  indexed.setPixel(1, 0, 1);
  indexed.setPixel(2, 0, 0);
  QImage grey(2, 1, QImage::Format_Grayscale8);
  grey.fill(77);
  struct Case {
    const char* name;
    QImage img;
    std::vector<uint32_t> want;
  } cases[] = {
      {"32-bit with alpha", argb, {Pix(200, 100, 50), Pix(255, 255, 255), Pix(255, 127, 127), Pix(204, 204, 204)}},
      {"24-bit", rgb888, {Pix(1, 2, 3), Pix(250, 251, 252)}},
      {"indexed with a transparent entry", indexed, {Pix(10, 20, 30), Pix(255, 255, 255), Pix(10, 20, 30)}},
      {"grey", grey, {Grey(77), Grey(77)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each image is offered both as a Qt image and as encoded PNG bytes under image/png, and both
    // must decode alike.
    for (const bool asPng : {false, true}) {
      SCOPED_TRACE(asPng ? "as PNG bytes" : "as an image");
      if (asPng) {
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(c.img.save(&buffer, "PNG"));
        auto* data = new QMimeData;
        data->setData("image/png", png);
        Board().setMimeData(data);
      } else {
        Board().setImage(c.img);
      }
      ASSERT_TRUE(ClipboardHasPicture());
      TBitmap bmp;
      ASSERT_TRUE(GetClipboardPicture(bmp));
      ASSERT_EQ(bmp.Width(), int(c.want.size()));
      // Only x is needed, since every image is one row high.
      EXPECT_TRUE(PixelsAre(bmp, [&](int x, int) { return c.want[x]; }));
    }
  }
  Board().clear();
}

}  // namespace

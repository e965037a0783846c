// The view on a screen of twice the pixel density (the scale2. tests): the picture drawn at
// device pixels, the frame and the hour glass over it as everywhere.
#include <gtest/gtest.h>

#include "FormFixture.h"

namespace {
// The picture's pixel columns alternate black and white: sampled at device pixels they still
// alternate; sampled at view pixels and scaled up, device columns come in equal pairs.
TBitmap Stripes(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 4) p[kB] = p[kG] = p[kR] = x % 2 ? 255 : 0;
  }
  return b;
}

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
}  // namespace

TEST(HiDpiView, ThePictureIsDrawnAtDevicePixelsUnderTheFrame) {
  FormEnv env;
  auto form = env.Start();
  auto* view = Control<TPaintBox>(*form, "PaintBox1");
  if (view->devicePixelRatioF() < 2) GTEST_SKIP() << "runs at a device pixel ratio of 2 (the scale2. tests)";
  ShowPicture(*form, Stripes(1601, 800));
  const TRect v = form->View().ViewRect;
  ASSERT_LT(v.Width(), 1601) << "the picture is reduced in the view";
  auto shown = [&] { return view->grab().toImage(); };
  QImage img = shown();
  ASSERT_EQ(img.width(), 2 * view->width());
  const int y = 2 * (v.Top + v.Height() / 2);
  int pairs = 0, split = 0;
  for (int x = 2 * v.Left + 4; x + 1 < 2 * v.Right - 4; x += 2, ++pairs) split += At(img, x, y) != At(img, x + 1, y);
  EXPECT_GT(split, pairs / 4) << "device pixel pairs of one colour: the view was scaled up";
  // The frame of the whole picture stands around it in red, two view pixels wide.
  EXPECT_EQ(At(img, 2 * (v.Left - 1), y), 0xFF0000u);
  EXPECT_EQ(At(img, 2 * v.Left - 4, y), 0xFF0000u);

  // A smaller frame: its lines over the picture, the picture again where the old lines were.
  form->Work().SetFrame({400, 200, 1200, 600});
  form->RedrawFrame();
  img = shown();
  const TRect f = form->View().CutScreenRect;
  EXPECT_EQ(At(img, 2 * (f.Left - 1), 2 * (f.Top + 10)), 0xFF0000u);
  EXPECT_NE(At(img, 2 * (v.Left - 1), y), 0xFF0000u);
  split = 0;
  for (int x = 2 * v.Left + 4; x < 2 * (f.Left - 3); x += 2) split += At(img, x, y) != At(img, x + 1, y);
  EXPECT_GT(split, (f.Left - v.Left) / 4);

  // The hour glass stands over the picture until the next paint.
  form->ShowPicture(false);
  form->ShowHourGlass();
  img = shown();
  const TBitmap& glass = form->HourGlassPicture();
  const int gx = (view->width() - glass.Width()) / 2, gy = (view->height() - glass.Height()) / 2;
  int same = 0;
  for (int j = 0; j < glass.Height(); ++j)
    for (int i = 0; i < glass.Width(); ++i) {
      const uint8_t* p = glass.ScanLine(j) + i * glass.BytesPerPixel();
      same += At(img, 2 * (gx + i), 2 * (gy + j)) == qRgb(p[kR], p[kG], p[kB]) - 0xFF000000u;
    }
  EXPECT_GT(same, glass.Width() * glass.Height() * 9 / 10);
}

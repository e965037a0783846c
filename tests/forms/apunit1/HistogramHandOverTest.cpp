// The histogram window from the main window: the double click on Panel3, and the grey picture
// written into the working image at closing as one history step.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "FormFixture.h"
#include "forms/unithistogram/Unithistogram.h"
#include "platform/Files.h"
#include "support/Pixels.h"

namespace {
// Every r of 0 … 15 once per 16 pixels, in order.
TRandomBits EveryOffsetInTurn() {
  return [n = 0]() mutable { return (n++ % 2) ? 0xFEDCBA98u : 0x76543210u; };
}

// A point of Panel3 that none of its controls covers.
QPoint BarePanel3(TForm1& f) {
  for (int y = Control<QFrame>(f, "Panel3")->height() - 1; y > 0; --y)
    if (!Control<QFrame>(f, "Panel3")->childAt(64, y)) return {64, y};
  ADD_FAILURE() << "Panel3 has no bare point";
  return {};
}

TColor ViewCentre(TForm1& f) {
  const TRect& v = f.View().ViewRect;
  return Control<TPaintBox>(f, "PaintBox1")->Canvas().Pixel((v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2);
}

class HistogramHandOver : public testing::Test {
 protected:
  void SetUp() override {
    form = env.Start();
    TBitmap grey;
    Make(grey, 64, 32, [](int, int) { return Grey(128); });
    ShowPicture(*form, std::move(grey));
    Control<TfmHistogram>(*form, "fmHistogram")->RandomBits = EveryOffsetInTurn();
  }
  // The double click on Panel3, and the window on the screen with both boxes painted.
  void Open() {
    QTest::mouseDClick(Control<QFrame>(*form, "Panel3"), Qt::LeftButton, {}, BarePanel3(*form));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Control<TfmHistogram>(*form, "fmHistogram")));
    QApplication::processEvents();
  }
  FormEnv env;
  std::unique_ptr<TForm1> form;
};
}  // namespace

TEST_F(HistogramHandOver, DoubleClickOnPanel3ShowsIt) {
  ASSERT_NE(Control<TfmHistogram>(*form, "fmHistogram"), nullptr);
  EXPECT_EQ(Control<TfmHistogram>(*form, "fmHistogram")->parent(), form.get());
  const int top = form->Work().History().Top();

  // A double click on one of the panel's own controls is not the panel's.
  auto* label = Control<QFrame>(*form, "Panel3")->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(Control<TfmHistogram>(*form, "fmHistogram")->isVisible());
  EXPECT_EQ(form->Work().History().Top(), top);

  Open();
  EXPECT_TRUE(Control<TfmHistogram>(*form, "fmHistogram")->isVisible());
  EXPECT_FALSE(Control<TfmHistogram>(*form, "fmHistogram")->isModal());
  EXPECT_EQ(form->Work().History().Top(), top);  // nothing has changed yet
  EXPECT_EQ(Control<TfmHistogram>(*form, "fmHistogram")->Histogram().LowLevel, 118);
  EXPECT_EQ(Px(form->Work().Bitmap(), 5, 5) & 0xFFFFFF, Grey(128));  // the grey comes only at closing
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 64, 32}));
}

TEST_F(HistogramHandOver, ClosingWritesTheGreyPictureAndTheViewShowsIt) {
  form->Work().SetFrame({4, 4, 20, 20});
  form->RedrawFrame();
  const int top = form->Work().History().Top();
  Open();
  EXPECT_EQ(ViewCentre(*form), RGB(128, 128, 128));

  Control<TfmHistogram>(*form, "fmHistogram")->close();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Px(form->Work().Bitmap(), x, y), Pix(148, 148, 148, 128)) << x << "," << y;
  EXPECT_EQ(ViewCentre(*form), RGB(148, 148, 148));
  EXPECT_EQ(form->Work().Frame(), (TRect{4, 4, 20, 20}));

  // One step: undo gives the picture before the grey, redo the grey one again.
  EXPECT_EQ(form->Work().History().Top(), top + 1);
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  QTest::mouseClick(Control<QToolButton>(*form, "CmdUnDo"), Qt::LeftButton);
  EXPECT_EQ(Px(form->Work().Bitmap(), 5, 5) & 0xFFFFFF, Grey(128));
  EXPECT_EQ(ViewCentre(*form), RGB(128, 128, 128));
  QTest::mouseClick(Control<QToolButton>(*form, "CmdReDo"), Qt::LeftButton);
  EXPECT_EQ(Px(form->Work().Bitmap(), 5, 5), Pix(148, 148, 148, 128));
  EXPECT_EQ(form->Work().Frame(), (TRect{4, 4, 20, 20}));
}

TEST_F(HistogramHandOver, APictureEnlargedMeanwhileLeavesNoFrameOutsideTheGreyOne) {
  Open();
  QTest::mouseClick(Control<TSpeedButton>(*form, "Cmd200p"), Qt::LeftButton);  // the window is not modal
  ASSERT_EQ(form->Work().Bitmap().Width(), 128);
  ASSERT_EQ(form->Work().Frame(), (TRect{0, 0, 128, 64}));

  Control<TfmHistogram>(*form, "fmHistogram")->close();
  EXPECT_EQ(form->Work().Bitmap().Width(), 64);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 64, 32}));
  EXPECT_EQ(ViewCentre(*form), RGB(148, 148, 148));
  // The step keeps the frame it is shown with, so redo brings back one that fits.
  QTest::mouseClick(Control<QToolButton>(*form, "CmdUnDo"), Qt::LeftButton);
  ASSERT_EQ(form->Work().Bitmap().Width(), 128);
  QTest::mouseClick(Control<QToolButton>(*form, "CmdReDo"), Qt::LeftButton);
  EXPECT_EQ(form->Work().Bitmap().Width(), 64);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 64, 32}));
}

TEST_F(HistogramHandOver, QuittingWithTheWindowOpenLeavesNoHistoryFile) {
  Open();
  // The main window closes first; quitting then closes every window left.
  form->close();
  Control<TfmHistogram>(*form, "fmHistogram")->close();
  EXPECT_FALSE(Control<TfmHistogram>(*form, "fmHistogram")->isVisible());
  EXPECT_TRUE(files::FindFiles(env.DataFolderFor("kestrelframe"), "Undo*").empty());
}

TEST_F(HistogramHandOver, ADoubleClickWhileItIsOpenStartsAgainFromThePictureAsItIsThen) {
  Open();
  ASSERT_EQ(Control<TfmHistogram>(*form, "fmHistogram")->Histogram().LowLevel, 118);
  // The window is not modal: the picture becomes darker meanwhile.
  TBitmap dark;
  Make(dark, 64, 32, [](int, int) { return Grey(30); });
  ShowPicture(*form, std::move(dark));
  Control<TfmHistogram>(*form, "fmHistogram")->RandomBits = EveryOffsetInTurn();
  Open();
  EXPECT_EQ(Control<TfmHistogram>(*form, "fmHistogram")->Histogram().LowLevel, 20);
  Control<TfmHistogram>(*form, "fmHistogram")->close();
  EXPECT_EQ(Px(form->Work().Bitmap(), 5, 5), Pix(148, 148, 148, 30)) << "the grey of the dark picture";
}

// Cut sizes and the cut: the size commands, their labels and the cut of the framed part.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FormFixture.h"
#include "forms/unitcut/Unitcut.h"
#include "platform/Files.h"
#include "support/Pixels.h"

namespace {
// Shows a picture whose pixel (x, y) has R = x & 255, G = y & 255, B = 7.
void Gradient(TForm1& f, int w, int h) {
  // Each pixel's colour holds its own coordinates modulo 256, so the picture has no flat areas.
  // Sizes are what these tests read from it.
  TBitmap b;
  // Make fills every pixel from the lambda, and x & 255 wraps. In a 1000-wide picture, columns 44
  // and 300 (300 & 255 = 44) get the same red.
  Make(b, w, h, [](int x, int y) { return Pix(x & 255, y & 255, 7); });
  // The bitmap is moved into the form, so b is not used after this line.
  ShowPicture(f, std::move(b));
}

// Answers the next dialog with these numbers and OK.
void AnswerDialog(ScriptedUi& ui, const char* w, const char* h, bool anyTime = false) {
  // The script is only queued here. It runs when the form next opens a modal dialog, so a test
  // must call this before the click that opens the dialog. The capture is by value because the
  // lambda outlives this call.
  ui.Modals.push_back([=](QDialog& d) {
    // The cast assumes the next modal is the cut dialog. The tests only queue this script before
    // clicks that open it.
    auto& cut = static_cast<TFormCut&>(d);
    cut.EditW->setText(w);
    cut.EditH->setText(h);
    cut.cbxAnyTime->setChecked(anyTime);
    // After the OK click the lambda returns the dialog's result, and that result is what the
    // scripted modal hands back to the form.
    QTest::mouseClick(cut.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
}
}  // namespace

// Each case sets a frame, an output width and the ellipse box, then runs one cut. It checks the
// output size, whether a history step and the undo button appeared, and that the box ends up
// unticked.
TEST(Cut, UsesTheOutputSizeAndUnticksTheEllipseBox) {
  // dstW is the output width, and 0 means none is set. outW and outH are the expected result.
  // recorded says whether a history step is expected.
  struct Case {
    const char* name;
    TRect frame;
    int dstW;
    bool ellipse;
    int outW, outH;
    bool recorded;
  } cases[] = {
      {"width only follows the picture's proportions", {0, 0, 1000, 750}, 640, false, 640, 480, true},
      {"ellipse over the whole picture: cut, the box unticked", {0, 0, 1000, 750}, 0, true, 1000, 750, true},
      {"no size, whole frame: nothing", {0, 0, 1000, 750}, 0, false, 1000, 750, false},
  };
  // FormEnv gives the form a scripted UI, so no real dialog waits for input.
  FormEnv env;
  auto form = env.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture is reloaded for each case, so an earlier case's cut never carries over.
    Gradient(*form, 1000, 750);
    // In all three cases the frame is the whole 1000 × 750 picture, so any size change comes from
    // DstWidth alone.
    form->Work().SetFrame(c.frame);
    // Only DstWidth is changed here; every other cut setting keeps its start value.
    ChangeCut(*form, [&](TCutSettings& cut) { cut.DstWidth = c.dstW; });
    Control<QCheckBox>(*form, "CbxEllip")->setChecked(c.ellipse);
    // This is the history position before the cut. A recorded cut must raise it by exactly one.
    const int top = form->Work().History().Top();
    form->ExecuteCut(false);
    // In the first case, width 640 keeps the 4:3 shape, so the height is 640 × 750 / 1000 = 480.
    // In the third case the size stays 1000 × 750.
    EXPECT_EQ(form->Work().Bitmap().Width(), c.outW);
    EXPECT_EQ(form->Work().Bitmap().Height(), c.outH);
    // The comparison is written as a bool so the third case can expect the history not to move by
    // one.
    EXPECT_EQ(form->Work().History().Top() == top + 1, c.recorded);
    // The undo button's enabled state follows whether the cut recorded a step.
    EXPECT_EQ(Control<QToolButton>(*form, "CmdUnDo")->isEnabled(), c.recorded);
    // Even in the third case, where nothing is cut, the ellipse box ends unticked.
    EXPECT_FALSE(Control<QCheckBox>(*form, "CbxEllip")->isChecked());
    // Afterwards the cut rectangle on screen covers the whole output picture, mapped through
    // ImageToScreen.
    EXPECT_EQ(form->View().CutScreenRect, form->ImageToScreen({0, 0, c.outW, c.outH}));
  }
}

TEST(CutSizes, RatioCommandSizesAndSlidesTheFrame) {
  FormEnv env;
  auto form = env.Start();
  Gradient(*form, 640, 480);
  // The frame sits near the right edge of the 640-wide picture, so a 320-wide frame would not fit
  // at x = 500.
  form->Work().SetFrame({500, 100, 600, 200});
  AnswerDialog(env.ui, "320", "240");
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  // ModalShown lists the names of the dialogs opened, in order.
  EXPECT_EQ(env.ui.ModalShown.back(), "FormCut");
  EXPECT_EQ(Control<TFormCut>(*form, "FormCut")->windowTitle().toStdString(), "切り取りサイズの縦横比");
  // A ratio of 320:240 makes the frame 320 × 240. At left 500 it would end at 820, past 640, so it
  // slides left to 320..640. The top stays at 100 and the bottom becomes 100 + 240 = 340.
  EXPECT_EQ(form->Work().Frame(), (TRect{320, 100, 640, 340}));
  EXPECT_EQ(Control<QLabel>(*form, "lbSrcCutSize")->text().toStdString(), "W320：H240");

  // 4 and 0: no ratio in force, but the frame was set 4 pixels wide.
  AnswerDialog(env.ui, "4", "0");
  // A height of 0 leaves no ratio in force, and the label shows the no-ratio text.
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  EXPECT_EQ(Control<QLabel>(*form, "lbSrcCutSize")->text().toStdString(), "比率の指定なし");
  EXPECT_EQ(form->Work().Frame().Right - form->Work().Frame().Left, 4);

  // Cancel keeps everything.
  ChangeCut(*form, [](TCutSettings& cut) {
    // A ratio is set directly so that the cancelled dialog below has something to keep.
    cut.SrcRatioW = 4;
    cut.SrcRatioH = 3;
  });
  // No script is queued for this dialog. The test relies on that counting as Cancel, so SrcRatioW
  // stays 4.
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  EXPECT_EQ(form->CutSettings().SrcRatioW, 4);

  // Clicking the ratio label clears both ratio numbers.
  QTest::mouseClick(Control<QLabel>(*form, "lbSrcCutSize"), Qt::LeftButton);
  EXPECT_EQ(form->CutSettings().SrcRatioW, 0);
  EXPECT_EQ(form->CutSettings().SrcRatioH, 0);
  EXPECT_EQ(Control<QLabel>(*form, "lbSrcCutSize")->text().toStdString(), "比率の指定なし");
}

TEST(CutSizes, OutputSizeCommandAndItsLabel) {
  FormEnv env;
  auto form = env.Start();
  // Before any size is set, the label shows the no-size text.
  EXPECT_EQ(Control<QLabel>(*form, "lbDstCutSize")->text().toStdString(), "サイズ指定なし");
  // The empty height box and anyTime = true also tick the dialog's ask-every-time box.
  AnswerDialog(env.ui, "640", "", true);
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnDstCutSize"), Qt::LeftButton);
  EXPECT_EQ(Control<TFormCut>(*form, "FormCut")->windowTitle().toStdString(), "切取り後のサイズ");
  EXPECT_EQ(form->CutSettings().DstWidth, 640);
  // The empty height box is stored as 0.
  EXPECT_EQ(form->CutSettings().DstHeight, 0);
  EXPECT_TRUE(form->CutSettings().AskSizeEveryCut);
  // A side stored as 0 is shown as ** in the label.
  EXPECT_EQ(Control<QLabel>(*form, "lbDstCutSize")->text().toStdString(), "W640：H**");
  QTest::mouseClick(Control<QLabel>(*form, "lbDstCutSize"), Qt::LeftButton);
  EXPECT_EQ(Control<QLabel>(*form, "lbDstCutSize")->text().toStdString(), "サイズ指定なし");
  EXPECT_TRUE(form->CutSettings().AskSizeEveryCut);
}

TEST(CutSizes, EnterCutsAndShiftEnterAsksFirst) {
  FormEnv env;
  auto form = env.Start();
  Gradient(*form, 640, 480);
  form->Work().SetFrame({0, 0, 320, 240});
  // Plain Return cuts to the frame at once, without a dialog.
  QTest::keyClick(form.get(), Qt::Key_Return);
  EXPECT_TRUE(env.ui.ModalShown.empty());
  EXPECT_EQ(form->Work().Bitmap().Width(), 320);

  AnswerDialog(env.ui, "100", "0");
  // Shift+Return opens the output-size dialog before cutting. The answer 100 × 0 sets the width
  // only.
  QTest::keyClick(form.get(), Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_EQ(env.ui.ModalShown.size(), 1u);
  EXPECT_EQ(form->Work().Bitmap().Width(), 100);
  // The 320 × 240 cut keeps its 4:3 shape at width 100, so the height is 100 × 240 / 320 = 75.
  EXPECT_EQ(form->Work().Bitmap().Height(), 75);

  // With "ask every cut" the cut button asks too, and a cancelled dialog still cuts.
  ChangeCut(*form, [](TCutSettings& cut) {
    cut.AskSizeEveryCut = true;
    cut.DstWidth = 0;
  });
  form->Work().SetFrame({0, 0, 50, 50});
  // No script is queued, so this second modal is cancelled. The cut still runs at the frame's own
  // 50-pixel width.
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdCutExec"), Qt::LeftButton);
  EXPECT_EQ(env.ui.ModalShown.size(), 2u);
  EXPECT_EQ(form->Work().Bitmap().Width(), 50);
}

namespace {
// Types the numbers into the boxes key by key and presses OK.
void TypeIntoDialog(ScriptedUi& ui, const char* w, const char* h) {
  // Unlike AnswerDialog, this types key by key, so each box's own limits on what it accepts take
  // effect.
  ui.Modals.push_back([=](QDialog& d) {
    auto& cut = static_cast<TFormCut&>(d);
    // Each box is cleared before typing, so the typed digits never mix with the value it showed.
    for (auto [box, text] : {std::pair{cut.EditW, w}, {cut.EditH, h}}) {
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Delete);
      // keyClicks sends one key per character, so a character the box refuses is dropped rather
      // than clamped.
      QTest::keyClicks(box, text);
    }
    QTest::mouseClick(cut.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
}
}  // namespace

TEST(CutSizes, NegativeNumbersTypedCountAsZero) {
  FormEnv env;
  auto form = env.Start();
  Gradient(*form, 640, 480);
  // The typed "-4" is expected to be stored as width 0, while the height 3 is kept.
  TypeIntoDialog(env.ui, "-4", "3");
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  EXPECT_EQ(form->CutSettings().SrcRatioW, 0);
  EXPECT_EQ(form->CutSettings().SrcRatioH, 3);
  // With a width of 0 no ratio is in force, so the label shows the no-ratio text even though H is
  // 3.
  EXPECT_EQ(Control<QLabel>(*form, "lbSrcCutSize")->text().toStdString(), "比率の指定なし");

  // The frame drawn afterwards is not held to any ratio, so it follows the mouse.
  const TRect v = form->View().ViewRect;
  Drag(Control<TPaintBox>(*form, "PaintBox1"), Qt::LeftButton,
       {QPoint(v.Left + 10, v.Top + 10), QPoint(v.Left + 200, v.Top + 60)});
  EXPECT_LT(form->Work().Frame().Left, form->Work().Frame().Right);
  EXPECT_LT(form->Work().Frame().Top, form->Work().Frame().Bottom);
  // The drag is 190 by 50 screen pixels. A free frame is therefore well over twice as wide as it
  // is tall, which a frame held to a 0:3 shape would not be.
  EXPECT_GT(form->Work().Frame().Right - form->Work().Frame().Left,
            2 * (form->Work().Frame().Bottom - form->Work().Frame().Top));

  TypeIntoDialog(env.ui, "-640", "480");
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnDstCutSize"), Qt::LeftButton);
  EXPECT_EQ(form->CutSettings().DstWidth, 0);
  EXPECT_EQ(form->CutSettings().DstHeight, 480);
  // The width typed as -640 becomes 0, so the label shows ** for W.
  EXPECT_EQ(Control<QLabel>(*form, "lbDstCutSize")->text().toStdString(), "W**：H480");
}

TEST(CutSizes, NumbersTooLongForTheBoxesAreLimitedNotCut) {
  FormEnv env;
  // The folders are created before Start, and the settings file is written below before Start is
  // called.
  files::CreateDir(env.dataHome.Path() + "/TARNLIB");
  files::CreateDir(env.DataFolderFor("kestrelframe"));
  // Each stored value is out of range: two have seven digits and one is negative.
  WriteText(env.SettingsFor("kestrelframe"),
            "[Kestrelframe.CutR]\nS_WIDTH=1234567\nS_HEIGHT=3\nD_WIDTH=2000000\nD_HEIGHT=-5\n");
  auto form = env.Start();
  // On load, widths above six digits become 999999 and the negative height becomes 0. S_HEIGHT = 3
  // is kept as it is.
  EXPECT_EQ(form->CutSettings().SrcRatioW, 999999);
  EXPECT_EQ(form->CutSettings().DstWidth, 999999);
  EXPECT_EQ(form->CutSettings().DstHeight, 0);
  EXPECT_EQ(Control<QLabel>(*form, "lbSrcCutSize")->text().toStdString(), "W999999：H3");
  EXPECT_EQ(Control<QLabel>(*form, "lbDstCutSize")->text().toStdString(), "W999999：H**");

  // The dialog shows the numbers the window holds, and OK keeps them.
  std::string shownW, shownH;
  env.ui.Modals.push_back([&](QDialog& d) {
    auto& cut = static_cast<TFormCut&>(d);
    shownW = cut.EditW->text().toStdString();
    shownH = cut.EditH->text().toStdString();
    QTest::mouseClick(cut.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  EXPECT_EQ(shownW, "999999");
  // The box pads the number to six characters, so 3 shows with five leading spaces. OK still reads
  // it back as 3.
  EXPECT_EQ(shownH, "     3");
  EXPECT_EQ(form->CutSettings().SrcRatioW, 999999);
  EXPECT_EQ(form->CutSettings().SrcRatioH, 3);

  // Typing can add no seventh digit.
  TypeIntoDialog(env.ui, "1234567", "720");
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnDstCutSize"), Qt::LeftButton);
  // The seventh typed digit is refused, so 1234567 becomes 123456 rather than 999999.
  EXPECT_EQ(form->CutSettings().DstWidth, 123456);
  EXPECT_EQ(form->CutSettings().DstHeight, 720);
}

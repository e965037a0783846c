// The editing commands through their real buttons and menu items: every effect and whole-picture
// button against its operation called directly on a copy, the history step and the frame after
// it, text insertion, the shot-date stamp and the maker's home page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <cstring>

#include "FormFixture.h"
#include "forms/apunit1/model/ApUnit1HomePage.h"
#include "imgtools/Imgtools.h"
#include "platform/widgets/Cursor.h"
#include "support/Pixels.h"

namespace {

constexpr TShiftState kNone{}, kShift{true, false, false}, kCtrl{false, true, false}, kAlt{false, false, true};
// Comparisons keep the low 24 bits of each pixel and ignore the top byte.
constexpr uint32_t kBgr = 0x00FFFFFF;  // X is no concern of these commands

// The effect arguments a command builds: the frame, the ellipse box and Alt.
EffectArgs Args(TBitmap& b, const TRect& f, TShiftState h, bool e) { return {b, f, e, h.Alt}; }

// The view shows the hour-glass picture in its middle.
bool HourGlassOnView(TForm1& f) {
  // The check reads the paint box canvas, which is what the view has drawn, not the work picture.
  TCanvas& c = Control<TPaintBox>(f, "PaintBox1")->Canvas();
  // The hour-glass picture is centred. With a paint box 400 wide and a picture 32 wide, x0 = (400
  // − 32) / 2 = 184.
  const int x0 = (Control<TPaintBox>(f, "PaintBox1")->Width() - f.HourGlassPicture().Width()) / 2;
  const int y0 = (Control<TPaintBox>(f, "PaintBox1")->Height() - f.HourGlassPicture().Height()) / 2;
  for (int y = 0; y < f.HourGlassPicture().Height(); ++y)
    for (int x = 0; x < f.HourGlassPicture().Width(); ++x)
      if ((c.Pixel(x0 + x, y0 + y) & 0xFFFFFF) != PixelToColor(Px(f.HourGlassPicture(), x, y))) return false;
  return true;
}

class EditCommands : public testing::Test {
 protected:
  // Each test starts from a fresh form built by env.
  void SetUp() override { form = env.Start(); }

  // An 80 × 60 photo-like picture with the frame (10, 8, 58, 44), the ellipse box as given.
  void Prepare(bool ellipse = false) {
    TBitmap shown;
    Make(shown, 80, 60, Photo);
    ShowPicture(*form, std::move(shown));
    // The box is set before the frame, so the commands see both as given.
    Control<QCheckBox>(*form, "CbxEllip")->setChecked(ellipse);
    form->Work().SetFrame(kFrame);
    // The frame is redrawn after SetFrame so the view shows the frame the commands will read.
    form->RedrawFrame();
  }

  // The 48 × 36 frame leaves a margin on every side of the 80 × 60 picture, so work inside and
  // outside the frame both show.
  static constexpr TRect kFrame{10, 8, 58, 44};
  FormEnv env;
  std::unique_ptr<TForm1> form;
};

}  // namespace

// Each case clicks a real button and compares the result with the same operation run on a copy
// with the same frame, keys and ellipse box.
TEST_F(EditCommands, EveryButtonRunsItsOperationAndRecordsAStep) {
  using Expect = void (*)(TBitmap& bmp, TRect& frame, TShiftState held, bool ellipse);
  // expect gets the frame by reference, so the letterpress and margin cases can change the frame
  // the test expects.
  struct Case {
    const char* name;
    const char* button;
    TShiftState held;
    bool ellipse;
    Expect expect;  // the operation on a copy with the frame the command starts from
    bool reset;     // the frame afterwards is the whole new picture (else as the operation left it)
  };
  const Case cases[] = {
      {"contrast up", "CmdConttastUp", kNone, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { ContrastUp(Args(b, f, h, e), 1.11); }, false},
      {"contrast up, Alt, ellipse: outside the ellipse", "CmdConttastUp", kAlt, true,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { ContrastUp(Args(b, f, h, e), 1.11); }, false},
      {"dark-area contrast, ellipse", "CmdConttastDown", kNone, true,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { DarkContrast(Args(b, f, h, e)); }, false},
      {"mosaic", "CmdMozaiku", kNone, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { Mosaic(Args(b, f, h, e), false); }, false},
      {"mosaic, Shift: coarse", "CmdMozaiku", kShift, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { Mosaic(Args(b, f, h, e), true); }, false},
      {"mosaic, Alt", "CmdMozaiku", kAlt, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { Mosaic(Args(b, f, h, e), false); }, false},
      {"blur: three runs", "BtnBokashi", kNone, true,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) {
         for (int i = 0; i < 3; ++i) Convolve3x3(Args(b, f, h, e), kBlurKernel);
       },
       false},
      {"blur, Alt: all three runs outside", "BtnBokashi", kAlt, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) {
         for (int i = 0; i < 3; ++i) Convolve3x3(Args(b, f, h, e), kBlurKernel);
       },
       false},
      {"sharpen", "BtnSharp", kNone, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { Convolve3x3(Args(b, f, h, e), kSharpenKernel); }, false},
      {"grey", "CmdMonoTone", kAlt, true,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { GreyScale(Args(b, f, h, e)); }, false},
      {"differential", "CmdColorBibun", kNone, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { EdgeRelief(Args(b, f, h, e)); }, false},
      {"white/black swap", "CmdWhiteBlack", kNone, true,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { WhiteBlackSwap(Args(b, f, h, e)); }, false},
      {"whiteboard: ellipse and Alt do not apply", "Cmd_WhiteBoard", kAlt, true,
       [](TBitmap& b, TRect& f, TShiftState, bool) { WhiteboardClean(b, f, false); }, false},
      {"whiteboard, Shift: strong", "Cmd_WhiteBoard", kShift, false,
       [](TBitmap& b, TRect& f, TShiftState, bool) { WhiteboardClean(b, f, true); }, false},
      {"error diffusion, Alt", "CmdColor1bit", kAlt, false,
       [](TBitmap& b, TRect& f, TShiftState h, bool e) { ErrorDiffusion(Args(b, f, h, e)); }, false},
      {"letterpress, ellipse: the frame shrinks to whole blocks", "CmdToppan1bit", kNone, true,
       [](TBitmap& b, TRect& f, TShiftState, bool e) { Letterpress(b, f, e); }, false},
      {"50 %", "Cmd050p", kNone, false, [](TBitmap& b, TRect& f, TShiftState, bool) { ScaleByPercent(b, f, 50); },
       true},
      {"72 %", "Cmd072p", kNone, false, [](TBitmap& b, TRect& f, TShiftState, bool) { ScaleByPercent(b, f, 72); },
       true},
      {"141 %", "Cmd141p", kNone, false, [](TBitmap& b, TRect& f, TShiftState, bool) { ScaleByPercent(b, f, 141); },
       true},
      {"200 %", "Cmd200p", kNone, false, [](TBitmap& b, TRect& f, TShiftState, bool) { ScaleByPercent(b, f, 200); },
       true},
      {"mirror", "CmdMirror", kNone, false, [](TBitmap& b, TRect&, TShiftState, bool) { MirrorImage(b); }, true},
      {"turn left", "CmdRollLeft", kNone, false, [](TBitmap& b, TRect&, TShiftState, bool) { RotateQuarter(b, true); },
       true},
      {"turn right", "CmdRollRight", kNone, false,
       [](TBitmap& b, TRect&, TShiftState, bool) { RotateQuarter(b, false); }, true},
      {"raised border", "Cmd3Dfuti", kNone, false, [](TBitmap& b, TRect&, TShiftState, bool) { Border3D(b, 4); }, true},
      {"margin: the frame moves with the picture", "CmdYohaku", kNone, false,
       [](TBitmap& b, TRect& f, TShiftState, bool) { AddMargin(b, f, false); }, false},
      {"margin, Ctrl: blue", "CmdYohaku", kCtrl, false,
       [](TBitmap& b, TRect& f, TShiftState, bool) { AddMargin(b, f, true); }, false},
      {"right margin: the frame stays", "CmdYohakuR", kNone, false,
       [](TBitmap& b, TRect&, TShiftState, bool) { AddRightMargin(b); }, false},
  };
  // This colour carries across cases. The Ctrl margin case sets it to blue, and the right-margin
  // case after it expects its added area in blue.
  TColor marginColour = clWhite;  // the last margin's: a right margin takes it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.ellipse);
    // Held is what the scripted UI reports as the keys held down when a command reads them.
    env.ui.Held = c.held;
    TBitmap want;
    // The copy is taken from the shown picture before the click, so it starts from the same
    // pixels.
    want.Assign(form->Work().Bitmap());
    // The copy's brush takes the colour left by earlier cases, which AddRightMargin fills with.
    want.Canvas().Brush.Color = marginColour;
    // The colour is updated after the brush is set, so it only affects later cases.
    if (std::string_view(c.button) == "CmdYohaku") marginColour = c.held.Ctrl ? clBlue : clWhite;
    TRect wantFrame = kFrame;
    c.expect(want, wantFrame, c.held, c.ellipse);
    // Whole-picture commands reset the frame to the new picture. For 50 % of 80 × 60, that is {0,
    // 0, 40, 30}.
    if (c.reset) wantFrame = {0, 0, want.Width(), want.Height()};
    const int top = form->Work().History().Top();

    QTest::mouseClick(Control<TSpeedButton>(*form, c.button), Qt::LeftButton);

    // The sizes are asserted first because the pixel comparison below only makes sense for equal
    // sizes.
    ASSERT_EQ(form->Work().Bitmap().Width(), want.Width());
    ASSERT_EQ(form->Work().Bitmap().Height(), want.Height());
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    EXPECT_EQ(form->Work().History().Top(), top + 1);
    EXPECT_EQ(Str(form->Work().Frame()), Str(wantFrame));
    // The cursor is back to the default once the command ends.
    EXPECT_EQ(ScreenCursor(), crDefault);
    // The step holds the new picture: undo and redo come back to it.
    form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
    form->CmdReDoClick(Control<QToolButton>(*form, "CmdReDo"));
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    EXPECT_EQ(Str(form->Work().Frame()), Str(wantFrame));
  }
}

TEST_F(EditCommands, BlurReadsAltAndTheEllipseBoxBeforeEachRun) {
  // Alt is held for the first run only, and the ellipse box is ticked while it works.
  class ChangingUi : public ScriptedUi {
   public:
    QCheckBox* box = nullptr;
    int calls = 0;
    // Modifiers is called once per blur run. The first call ticks the ellipse box and reports Alt;
    // later calls report no keys.
    TShiftState Modifiers() override {
      if (++calls == 1) {
        box->setChecked(true);
        return kAlt;
      }
      return kNone;
    }
  } ui;
  Prepare(false);
  ui.box = Control<QCheckBox>(*form, "CbxEllip");
  TBitmap want;
  want.Assign(form->Work().Bitmap());
  // The fields are the bitmap, frame, ellipse and Alt, in that order. The first run sees Alt but
  // no ellipse, because the box is read before Modifiers ticks it.
  Convolve3x3({want, kFrame, false, true}, kBlurKernel);
  // Runs two and three see the box ticked and no Alt.
  Convolve3x3({want, kFrame, true, false}, kBlurKernel);
  Convolve3x3({want, kFrame, true, false}, kBlurKernel);
  // SetUi swaps the UI the form queries. env.ui is restored before the checks so later code uses
  // it again.
  SetUi(&ui);
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnBokashi"), Qt::LeftButton);
  SetUi(&env.ui);
  // Three calls show that the keys are read once per run, not once per click.
  EXPECT_EQ(ui.calls, 3);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
}

TEST_F(EditCommands, ASecondBlurWorksOnTheFirstOnesResult) {
  Prepare(false);
  TBitmap want;
  want.Assign(form->Work().Bitmap());
  // The first click's expected result: three blur runs over the frame.
  for (int i = 0; i < 3; ++i) Convolve3x3({want, kFrame, false, false}, kBlurKernel);
  TBitmap afterFirst;
  // This is the state a single undo must return to.
  afterFirst.Assign(want);
  for (int i = 0; i < 3; ++i) Convolve3x3({want, kFrame, false, false}, kBlurKernel);
  const int top = form->Work().History().Top();
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnBokashi"), Qt::LeftButton);
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnBokashi"), Qt::LeftButton);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
  // Each click records its own step.
  EXPECT_EQ(form->Work().History().Top(), top + 2);
  form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), afterFirst, kBgr));
}

TEST_F(EditCommands, HalvingAfterAFrameWasDrawnResetsTheFrameFirst) {
  ShowPlainPicture(*form, 640, 480, clWhite);
  const QPoint at(form->View().ViewRect.Left, form->View().ViewRect.Top);
  Drag(Control<TPaintBox>(*form, "PaintBox1"), Qt::LeftButton, {at + QPoint(100, 100), at + QPoint(300, 250)});
  // The drag ends at 300 screen pixels from the corner, and the frame's Right is 301, one past the
  // last pixel covered.
  ASSERT_EQ(Str(form->Work().Frame()), Str({100, 100, 301, 251}));
  QTest::mouseClick(Control<TSpeedButton>(*form, "Cmd050p"), Qt::LeftButton);
  EXPECT_EQ(form->Work().Bitmap().Width(), 320);
  EXPECT_EQ(form->Work().Bitmap().Height(), 240);
  // The halved picture's frame is the whole 320 × 240 picture, not the halved drawn frame.
  EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 320, 240}));
  // The state left behind got the whole picture as its frame, before the halving.
  form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
  EXPECT_EQ(form->Work().Bitmap().Width(), 640);
  // Undo returns the 640-wide picture with a whole-picture frame, not the drawn {100, 100, 301,
  // 251}.
  EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 640, 480}));
}

TEST_F(EditCommands, BlueMarginThenRightMarginFillsTheRightHalfBlue) {
  ShowPlainPicture(*form, 16, 16, clWhite);
  env.ui.Held = kCtrl;
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdYohaku"), Qt::LeftButton);
  env.ui.Held = kNone;
  // A margin of 8 on each side gives 16 + 2 × 8 = 32.
  ASSERT_EQ(form->Work().Bitmap().Width(), 32);  // a margin of 8
  // The frame moves with the picture, by the margin of 8 on each axis.
  EXPECT_EQ(Str(form->Work().Frame()), Str({8, 8, 24, 24}));
  QTest::mouseClick(Control<TSpeedButton>(*form, "CmdYohakuR"), Qt::LeftButton);
  // The right margin doubles the width from 32 to 64 and keeps the height at 32.
  ASSERT_EQ(form->Work().Bitmap().Width(), 64);
  ASSERT_EQ(form->Work().Bitmap().Height(), 32);
  EXPECT_EQ(Str(form->Work().Frame()), Str({8, 8, 24, 24}));
  const uint32_t blue = Pix(0, 0, 255);
  // Only the original white 16 × 16 area at (8, 8) stays white. The Ctrl margin and the right half
  // added after it are both blue.
  EXPECT_TRUE(PixelsAre(
      form->Work().Bitmap(),
      [&](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 24 ? Pix(255, 255, 255) : blue; }, kBgr));
}

TEST_F(EditCommands, TheHiddenLetterpressButtonIsNeverShown) {
  // The button exists and has a glyph, yet it is hidden, not just off screen.
  EXPECT_FALSE(Control<TSpeedButton>(*form, "CmdToppan1bit")->isVisible());
  EXPECT_TRUE(Control<TSpeedButton>(*form, "CmdToppan1bit")->isHidden());
  EXPECT_TRUE(Control<TSpeedButton>(*form, "CmdToppan1bit")->HasGlyph());
}

TEST_F(EditCommands, TheHourGlassShowsWhileTheOperationWorks) {
  // The operation reads the keys while it works: the moment to look at the screen.
  class ProbeUi : public ScriptedUi {
   public:
    TForm1* form = nullptr;
    bool cursor = false, picture = false;
    // Modifiers is called while the operation is under way, so it takes a snapshot of the cursor
    // and the view at that moment.
    TShiftState Modifiers() override {
      cursor = ScreenCursor() == crHourGlass;
      picture = HourGlassOnView(*form);
      // Reporting no keys held lets every command run its plain form.
      return {};
    }
  } ui;
  ui.form = form.get();
  struct Case {
    const char* button;
    // Only the first four commands in the table are expected to draw the hour-glass picture on the
    // view.
    bool picture;  // the hour-glass picture on the view as well
  } cases[] = {{"CmdMonoTone", true}, {"CmdColorBibun", true}, {"CmdWhiteBlack", true}, {"Cmd_WhiteBoard", true},
               {"CmdMozaiku", false}, {"CmdColor1bit", false}, {"CmdYohaku", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Control<TSpeedButton>(*form, c.button)->objectName().toStdString());
    Prepare(false);
    // The flags are reset for each case, so a stale true cannot pass a later case.
    ui.cursor = ui.picture = false;
    SetUi(&ui);
    QTest::mouseClick(Control<TSpeedButton>(*form, c.button), Qt::LeftButton);
    SetUi(&env.ui);
    EXPECT_TRUE(ui.cursor);
    EXPECT_EQ(ui.picture, c.picture);
    EXPECT_EQ(ScreenCursor(), crDefault);
    // The view has been repainted afterwards, so the hour-glass picture is gone.
    EXPECT_FALSE(HourGlassOnView(*form));  // repainted afterwards
  }
}

TEST_F(EditCommands, TextIsInsertedInTheChosenColourAndRemembered) {
  Prepare(false);
  const int top = form->Work().History().Top();

  // Cancelled input: no colour dialog, no change, no step.
  TBitmap before;
  before.Assign(form->Work().Bitmap());
  // No input answer is queued, so the text prompt is cancelled.
  Control<QAction>(*form, "DrawText")->trigger();
  ASSERT_EQ(env.ui.InputPrompts.size(), 1u);
  EXPECT_EQ(env.ui.InputCaptions[0], "文字挿入");
  EXPECT_EQ(env.ui.InputPrompts[0], "挿入文字");
  EXPECT_EQ(env.ui.InputTexts[0], "");
  // After a cancelled text, no colour dialog opens at all.
  EXPECT_EQ(env.ui.ColorDialogs, 0);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), before));
  EXPECT_EQ(form->Work().History().Top(), top);

  // Text and a red colour.
  env.ui.Inputs.push_back("文字AB");
  // Answers are used in the order the dialogs open: the text first, then the colour.
  env.ui.ColorAnswers.push_back(clRed);
  TBitmap want;
  want.Assign(form->Work().Bitmap());
  // The expected text goes into the current frame, which is still kFrame.
  InsertText(want, kFrame, "文字AB", clRed);
  Control<QAction>(*form, "DrawText")->trigger();
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
  EXPECT_EQ(form->Work().History().Top(), top + 1);
  EXPECT_EQ(Str(form->Work().Frame()), Str(kFrame));
  // The first colour dialog starts at black.
  EXPECT_EQ(env.ui.ColorDialogStarts.back(), clBlack);

  // The next input starts with that text; a cancelled colour dialog keeps red.
  form->Work().SetFrame({4, 40, 70, 56});
  env.ui.Inputs.push_back("X");
  // No colour answer is queued, so the colour dialog is cancelled and the text stays red.
  InsertText(want, form->Work().Frame(), "X", clRed);
  Control<QAction>(*form, "DrawText")->trigger();
  // The prompt starts with the last text entered.
  EXPECT_EQ(env.ui.InputTexts.back(), "文字AB");
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
  EXPECT_EQ(form->Work().History().Top(), top + 2);

  // The dialog after the cancelled one still starts with red.
  env.ui.Inputs.push_back("Y");
  Control<QAction>(*form, "DrawText")->trigger();
  EXPECT_EQ(env.ui.InputTexts.back(), "X");
  // After the cancelled colour dialog, the next one still starts at red.
  EXPECT_EQ(env.ui.ColorDialogStarts.back(), clRed);
}

TEST_F(EditCommands, ShotDateStampsDateOrDateAndTimeThroughTheShortcuts) {
  form->activateWindow();
  // The shortcuts are only tested once the window is active, so the key clicks reach it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Prepare(false);
  const int top = form->Work().History().Top();

  // Without a shot date Ctrl+T does nothing and records nothing.
  TBitmap before;
  before.Assign(form->Work().Bitmap());
  // No shot date has been set on this picture yet.
  QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), before));
  EXPECT_EQ(form->Work().History().Top(), top);
  EXPECT_EQ(Str(form->Work().Frame()), Str(kFrame));

  struct Case {
    const char* name;
    Qt::KeyboardModifiers keys;
    const char* text;
  } cases[] = {{"Ctrl+T: the date", Qt::ControlModifier, "2022:09:26"},
               {"Ctrl+Alt+T: date and time", Qt::ControlModifier | Qt::AltModifier, "2022:09:26 14:05:33"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(false);
    // Both cases use one date. Ctrl+T stamps the date part only, and Ctrl+Alt+T stamps the date
    // and the time.
    form->Work().SetShotDate("2022:09:26 14:05:33");
    TBitmap want;
    want.Assign(form->Work().Bitmap());
    StampShotDate(want, c.text);
    const int steps = form->Work().History().Top();
    QTest::keyClick(form.get(), Qt::Key_T, c.keys);
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    EXPECT_EQ(form->Work().History().Top(), steps + 1);
    // After the stamp, the frame is the whole 80 × 60 picture.
    EXPECT_EQ(Str(form->Work().Frame()), Str({0, 0, 80, 60}));
  }
}

TEST_F(EditCommands, InsertAndHelpMenus) {
  QList<QAction*> menus = form->menuBar()->actions();
  QStringList titles;
  for (QAction* a : menus) titles << a->text();
  EXPECT_EQ(titles.join("|").toStdString(), "ファイル(&F)|編集(&E)|挿入(&I)|フォルダー・一括操作(&T)|ヘルプ(&H)");
  struct Item {
    QAction* action;
    const char* caption;
    QKeySequence shortcut;
  } items[] = {
      {Control<QAction>(*form, "DrawText"), "文字埋め込み", {}},
      {Control<QAction>(*form, "ShotDate1"), "撮影日付の埋め込み", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {Control<QAction>(*form, "ShotDate2"), "撮影日時の埋め込み", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
      {Control<QAction>(*form, "ShotDate1999"), "撮影日付の入力", QKeySequence(Qt::CTRL | Qt::Key_H)}};
  // The Insert menu holds exactly these four items, in this order.
  ASSERT_EQ(Control<QMenu>(*form, "Insert1")->actions().size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(items[i].caption);
    EXPECT_EQ(Control<QMenu>(*form, "Insert1")->actions()[i], items[i].action);
    EXPECT_EQ(items[i].action->text().toStdString(), items[i].caption);
    EXPECT_EQ(items[i].action->shortcut(), items[i].shortcut);
  }
}

TEST_F(EditCommands, TheCreditLineOpensTheMakersHomePage) {
  // With the variable cleared, the click is expected to open the built-in page constant.
  unsetenv("KESTRELFRAME_HOMEPAGE_URL");
  QTest::mouseClick(Control<QLabel>(*form, "lbHomePage"), Qt::LeftButton);
  ASSERT_EQ(env.ui.ShellOpened.size(), 1u);
  EXPECT_EQ(env.ui.ShellOpened[0], KESTREL_HOMEPAGE_URL);
  EXPECT_EQ(env.ui.ShellOpened[0].rfind("https://", 0), 0u);
}

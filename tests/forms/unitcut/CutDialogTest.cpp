// The cut-size dialog: normalising, presets, orientation, preview and clearing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "forms/unitcut/Unitcut.h"
#include "forms/unitcut/model/UnitcutSize.h"
#include "platform/widgets/PaintBox.h"
#include "support/ScriptedUi.h"

namespace {
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// Finds the preset button with exactly this caption, or nullptr if none has it.
QToolButton* Preset(TFormCut& f, const char* caption) {
  for (QToolButton* b : f.Presets)
    if (b->text() == caption) return b;
  return nullptr;
}

// Red pixels of the preview as a rectangle (Right/Bottom exclusive), or an empty one.
TRect RedBox(TPaintBox* pb) {
  // Starts as an inverted box. If no pixel is red, Right stays −1, which the tests read as "no
  // preview".
  TRect r{1000, 1000, -1, -1};
  for (int y = 0; y < pb->Height(); ++y)
    for (int x = 0; x < pb->Width(); ++x)
      if (pb->Canvas().Pixel(x, y) == clRed) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

class CutDialog : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  ScopedScriptedUi scripted;
  TFormCut form;
};
}  // namespace

// Leading digits are read as atol would. Signs, zero or no digits give 0, shown as an empty box.
// Anything over 999999 is held at 999999, and the text is right-aligned in six columns.
TEST(CutDialogNumbers, AtolRulesLimitedToWhatSixColumnsHold) {
  struct Case {
    const char* in;
    int n;
    const char* shown;
  } cases[] = {{"", 0, ""},          {"  640", 640, "   640"},  {"12ab", 12, "    12"},
               {"-5", 0, ""},         {"+7", 7, "     7"},      {"x9", 0, ""},
               {"000", 0, ""},        {"999999", 999999, "999999"}, {"1000000", 999999, "999999"},
               {"99999999999", 999999, "999999"}, {"-99999999999", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ReadSizeNumber(c.in), c.n);
    EXPECT_EQ(SizeText(ReadSizeNumber(c.in)), c.shown);
  }
  // Preset captions split at 'x' or '.'.
  EXPECT_EQ(SplitPresetCaption("1600x900"), (std::pair<std::string, std::string>{"1600", "900"}));
  EXPECT_EQ(SplitPresetCaption("800.600"), (std::pair<std::string, std::string>{"800", "600"}));
}

TEST_F(CutDialog, ZeroNumbersShowEmptyBoxesAndABlueOutline) {
  form.EditW->setText("0");
  form.EditH->setText("0");
  form.FormShow();
  EXPECT_EQ(Text(form.EditW), "");
  EXPECT_EQ(Text(form.EditH), "");
  TCanvas& c = form.PaintBox1->Canvas();
  // At zero size, the preview is a blue outline at (0, 0) and (72, 72) around white, with no red.
  EXPECT_EQ(c.Pixel(0, 0), clBlue);
  EXPECT_EQ(c.Pixel(72, 72), clBlue);
  EXPECT_EQ(c.Pixel(36, 36), clWhite);
  EXPECT_EQ(RedBox(form.PaintBox1).Right, -1);
}

TEST_F(CutDialog, PresetsInBothOrientations) {
  QTest::mouseClick(Preset(form, "1600x900"), Qt::LeftButton);
  EXPECT_EQ(Text(form.EditW), "  1600");
  EXPECT_EQ(Text(form.EditH), "   900");
  // 1600 × 900 in the 73-pixel box: full width, with a height of 41 (73 × 900 / 1600, rounded
  // down) centred from 16 to 57.
  EXPECT_EQ(RedBox(form.PaintBox1), (TRect{0, 16, 73, 57}));

  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);  // たて exchanges the numbers at once
  EXPECT_EQ(Text(form.EditW), "   900");
  QTest::mouseClick(Preset(form, "1600x900"), Qt::LeftButton);
  EXPECT_EQ(Text(form.EditW), "   900");
  EXPECT_EQ(Text(form.EditH), "  1600");
  // The same preset in portrait swaps the box's axes.
  EXPECT_EQ(RedBox(form.PaintBox1), (TRect{16, 0, 57, 73}));
}

TEST_F(CutDialog, OrientationExchangesTypedNumbersAndTypingWaitsForNormalise) {
  form.EditW->setText("");
  form.EditH->setText("");
  form.FormShow();
  QTest::keyClicks(form.EditW, "300");
  QTest::keyClicks(form.EditH, "100");
  // Typing alone neither normalises the numbers nor draws a preview.
  EXPECT_EQ(RedBox(form.PaintBox1).Right, -1);  // no preview yet
  form.RdBtnYoko->setChecked(false);
  form.RadioButton2->setChecked(true);
  EXPECT_EQ(Text(form.EditW), "   100");
  EXPECT_EQ(Text(form.EditH), "   300");
  // 100 × 300 upright: full height, with a width of 24 (about 73 / 3) centred from 24 to 48.
  EXPECT_EQ(RedBox(form.PaintBox1), (TRect{24, 0, 48, 73}));
}

TEST_F(CutDialog, ButtonsCloseWithTheirResults) {
  form.EditW->setText("640");
  form.EditH->setText("480");
  form.hide();
  scripted.ui.Modals.push_back([](QDialog& d) {
    QTest::mouseClick(static_cast<TFormCut&>(d).BtnClear, Qt::LeftButton);
    return d.result();
  });
  // Clear closes the dialog with mrOk and zeroes both numbers.
  EXPECT_EQ(TheUi().ShowModal(form), mrOk);
  EXPECT_EQ(ReadSizeNumber(Text(form.EditW)), 0);
  EXPECT_EQ(ReadSizeNumber(Text(form.EditH)), 0);

  form.EditW->setText("640");
  scripted.ui.Modals.push_back([](QDialog& d) {
    QTest::mouseClick(static_cast<TFormCut&>(d).BitBtnCancel, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(TheUi().ShowModal(form), mrCancel);
  scripted.ui.Modals.push_back([](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  });
  EXPECT_EQ(TheUi().ShowModal(form), mrCancel);
  scripted.ui.Modals.push_back([](QDialog& d) {
    QTest::mouseClick(static_cast<TFormCut&>(d).BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(TheUi().ShowModal(form), mrOk);
  // OK normalises the typed 640 into its six-column form.
  EXPECT_EQ(Text(form.EditW), "   640");
}

TEST_F(CutDialog, RatioLabelShowsOnlyWithoutTheCheckBox) {
  form.cbxAnyTime->hide();
  form.FormShow();
  // The ratio label is visible only while the check box is hidden.
  EXPECT_TRUE(form.LbRatio->isVisible());
  form.cbxAnyTime->show();
  form.FormShow();
  EXPECT_FALSE(form.LbRatio->isVisible());
}

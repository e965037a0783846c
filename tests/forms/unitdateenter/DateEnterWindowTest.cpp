// The shot-date entry window on the offscreen platform: Enter in the fields, OK, Cancel, recall.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <optional>

#include "forms/unitdateenter/Unitdateenter.h"
#include "platform/widgets/ClickLabel.h"
#include "support/ScriptedUi.h"

namespace {
// Joins the six edit texts in year, month, day, hour, minute, second order, each followed by '|'.
// An untouched form reads "||||||" and a filled one reads like "2008|09|26|11|22|33|".
std::string Fields(const TfmDateEnter& f) {
  std::string s;
  for (const QLineEdit* e : {f.EdYear, f.EdMonth, f.EdDay, f.EdHour, f.EdMini, f.EdSec})
    s += e->text().toStdString() + "|";
  return s;
}

// Focuses the edit and selects all of its text before typing, so the keys replace what the field
// held rather than being added to it.
void Type(QLineEdit* e, const char* text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, text);
}

// The fixture keeps one form for the whole test, so a second Open in the same test sees what the
// first OK left behind, such as the recalled value.
class DateEnterWindow : public testing::Test {
 protected:
  // Opens the window on shotDate as the main window does and runs script in it; target becomes
  // the text the window returns, or stays shotDate.
  int Open(const char* shotDate, std::function<int(TfmDateEnter&)> script) {
    // At most sizeof target - 1 bytes are copied and the next line always terminates the text, so
    // an over-long shotDate is cut short rather than left unterminated.
    std::strncpy(target, shotDate, sizeof target - 1);
    target[sizeof target - 1] = 0;
    // The script is queued on ui.Modals before form.Run, so it is waiting when the window is
    // shown. The lambda ignores the dialog it is handed and works on the fixture's form.
    ui.Modals.push_back([&, script](QDialog&) { return script(form); });
    const std::optional<std::string> entered = form.Run(target);
    // An empty result means the window was cancelled: target keeps shotDate and the caller gets
    // mrCancel.
    if (!entered) return mrCancel;
    std::strncpy(target, entered->c_str(), sizeof target - 1);
    return mrOk;
  }
  // Clicks OK and returns the form's result, so a script can use it as its own return value.
  static int ClickOk(TfmDateEnter& f) {
    QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
    return f.result();
  }

  // scripted is declared before ui because ui binds to scripted.ui and members are initialised in
  // declaration order.
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  TShotDateText target;
  TfmDateEnter form;
};
}  // namespace

TEST_F(DateEnterWindow, LaidOutWithItsCaptionsAndNames) {
  EXPECT_EQ(form.windowTitle().toStdString(), "撮影日付の入力");
  EXPECT_EQ(form.size(), QSize(385, 109));
  EXPECT_EQ(form.Label1->text().toStdString(), "撮影日付");
  EXPECT_EQ(form.Label1->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form.EdYear->maxLength(), 4);
  for (const QLineEdit* e : {form.EdMonth, form.EdDay, form.EdHour, form.EdMini, form.EdSec}) {
    EXPECT_EQ(e->maxLength(), 2);
    EXPECT_TRUE(e->font().bold());
    EXPECT_EQ(QFontInfo(e->font()).family().toStdString(), "IPAGothic");  // the fixed-pitch face
    EXPECT_FALSE(e->testAttribute(Qt::WA_InputMethodEnabled));
  }
  const char* units[] = {"年", "月", "日", "：", "："};
  const QLabel* labels[] = {form.Label2, form.Label3, form.Label4, form.Label5, form.Label6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i]->text().toStdString(), units[i]);
  // Every child widget must carry a non-empty accessible name; a failure prints the widget's
  // object name.
  for (const QWidget* w : form.findChildren<QWidget*>())
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

TEST_F(DateEnterWindow, OpensOnTheTargetWithTheYearFocused) {
  Open("2008:09:26 11:22:33", [](TfmDateEnter& f) {
    EXPECT_EQ(Fields(f), "2008|09|26|11|22|33|");
    EXPECT_EQ(f.focusWidget(), f.EdYear);
    return f.result();
  });
}

// Each case types into one field and presses Return. It then checks the normalised fields, the
// control that takes the focus, and the text that OK writes.
TEST_F(DateEnterWindow, EnterNormalisesAndMovesOn) {
  struct Case {
    const char* name;
    const char* shotDate;
    QLineEdit* TfmDateEnter::*field;
    const char* typed;
    const char* shown;
    const char* next;  // the control focused afterwards
  } cases[] = {
      {"day 31 in April", "2023:04:01 00:00:00", &TfmDateEnter::EdDay, "31", "2023|04|30|00|00|00|",
       "EdHour"},
      {"2023 February 30", "2023:02:01 00:00:00", &TfmDateEnter::EdDay, "30", "2023|02|28|00|00|00|",
       "EdHour"},
      {"2024 February 30", "2024:02:01 00:00:00", &TfmDateEnter::EdDay, "30", "2024|02|29|00|00|00|",
       "EdHour"},
      {"2100 February 29 stays", "2100:02:01 00:00:00", &TfmDateEnter::EdDay, "29", "2100|02|29|00|00|00|",
       "EdHour"},
      {"month 0", "2020:05:05 00:00:00", &TfmDateEnter::EdMonth, "0", "2020|01|05|00|00|00|", "EdDay"},
      {"month 13", "2020:05:05 00:00:00", &TfmDateEnter::EdMonth, "13", "2020|12|05|00|00|00|",
       "EdDay"},
      {"hour 24", "2020:05:05 00:00:00", &TfmDateEnter::EdHour, "24", "2020|05|05|23|00|00|", "EdMini"},
      {"the empty date", "", &TfmDateEnter::EdYear, "", "0000|01|01|00|00|00|", "EdMonth"},
      {"slashes become colons", "2008/09/26 11:22:33", &TfmDateEnter::EdSec, "33", "2008|09|26|11|22|33|",
       "BitBtnOK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int result = Open(c.shotDate, [&](TfmDateEnter& f) {
      Type(f.*c.field, c.typed);
      QTest::keyClick(f.*c.field, Qt::Key_Return);
      EXPECT_EQ(Fields(f), c.shown);
      EXPECT_EQ(f.focusWidget()->objectName().toStdString(), c.next);
      EXPECT_TRUE(f.isVisible());  // Enter in a field does not close the window
      return ClickOk(f);
    });
    EXPECT_EQ(result, mrOk);
    std::string want = c.shown;
    // Turns the shown form into the stored text: positions 4, 7, 13 and 16 become ':', position 10
    // becomes ' ', and the trailing '|' is dropped. For example, "2023|04|30|00|00|00|" becomes
    // "2023:04:30 00:00:00".
    for (std::size_t at : {4, 7, 10, 13, 16}) want[at] = at == 10 ? ' ' : ':';
    want.pop_back();
    EXPECT_EQ(std::string(target), want);
  }
}

// OK clamps even fields that were never confirmed with Enter, and the clamped text also becomes
// the entry's previous value.
TEST_F(DateEnterWindow, OkWithoutEnterStillNormalises) {
  struct Case {
    const char* shotDate;
    const char* stored;
  } cases[] = {{"", "0000:01:01 00:00:00"},
               {"2008/09/26 11:22:33", "2008:09:26 11:22:33"},
               {"2023:04:31 24:60:60", "2023:04:30 23:59:59"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shotDate);
    EXPECT_EQ(Open(c.shotDate, ClickOk), mrOk);
    EXPECT_STREQ(target, c.stored);
    EXPECT_EQ(form.Entry().Previous(), c.stored);
  }
}

// Starting from an empty date, each typed value lands in whichever field has the focus. Enter
// moves the focus on, so after the sixth field it rests on OK, and Return there accepts.
TEST_F(DateEnterWindow, EnterThroughEveryFieldReachesOk) {
  const int result = Open("", [](TfmDateEnter& f) {
    for (const char* typed : {"1999", "12", "31", "23", "59", "58"}) {
      QTest::keyClicks(f.focusWidget(), typed);
      QTest::keyClick(f.focusWidget(), Qt::Key_Enter);
    }
    EXPECT_EQ(f.focusWidget(), f.BitBtnOK);
    QTest::keyClick(f.BitBtnOK, Qt::Key_Return);
    return f.result();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_STREQ(target, "1999:12:31 23:59:58");
}

// Double-clicking the caption before any OK has no previous value to recall, so the opened fields
// stay as they were.
TEST_F(DateEnterWindow, RecallBeforeAnyOkDoesNothing) {
  Open("2008:09:26 11:22:33", [](TfmDateEnter& f) {
    QTest::mouseDClick(f.Label1, Qt::LeftButton);
    EXPECT_EQ(Fields(f), "2008|09|26|11|22|33|");
    return ClickOk(f);
  });
  EXPECT_STREQ(target, "2008:09:26 11:22:33");
}

// The value accepted in the first opening is kept by the form and can be recalled into the empty
// second opening.
TEST_F(DateEnterWindow, RecallGivesTheLastOkToTheNextPicture) {
  Open("2001:06:09 15:17:32", [](TfmDateEnter& f) {
    Type(f.EdYear, "2002");
    return ClickOk(f);
  });
  EXPECT_STREQ(target, "2002:06:09 15:17:32");
  Open("", [](TfmDateEnter& f) {
    EXPECT_EQ(Fields(f), "||||||");
    QTest::mouseDClick(f.Label1, Qt::LeftButton);
    EXPECT_EQ(Fields(f), "2002|06|09|15|17|32|");
    return ClickOk(f);
  });
  EXPECT_STREQ(target, "2002:06:09 15:17:32");
}

// Sets a previous value with one OK, then cancels both by the button and by Escape. The unary +
// turns both captureless lambdas into function pointers, so the braced list has one element type.
TEST_F(DateEnterWindow, CancelKeepsTheTargetAndThePreviousValue) {
  Open("2010:01:02 03:04:05", ClickOk);
  for (auto cancel : {+[](TfmDateEnter& f) { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); },
                      +[](TfmDateEnter& f) { QTest::keyClick(f.EdDay, Qt::Key_Escape); }}) {
    const int result = Open("2020:05:06 07:08:09", [&](TfmDateEnter& f) {
      Type(f.EdDay, "31");
      QTest::keyClick(f.EdDay, Qt::Key_Return);  // normalised, but only OK writes
      Type(f.EdYear, "1999");
      cancel(f);
      EXPECT_FALSE(f.isVisible());
      return f.result();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_STREQ(target, "2020:05:06 07:08:09");
    EXPECT_EQ(form.Entry().Previous(), "2010:01:02 03:04:05");
  }
}

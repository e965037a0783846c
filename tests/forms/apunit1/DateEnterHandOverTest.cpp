// The shot-date entry window from the main window: Ctrl+H, the shot date edited in place, the
// status line, recall on the next picture, and the date a JPEG save writes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "FormFixture.h"
#include "forms/unitdateenter/Unitdateenter.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {
class DateEnterHandOver : public testing::Test {
 protected:
  void SetUp() override { form = env.Start(); }
  // Ctrl+H on the main window with a script for the window.
  void EnterDate(std::function<void(TfmDateEnter&)> script) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    env.ui.Modals.push_back([script](QDialog& d) {
      auto& f = static_cast<TfmDateEnter&>(d);
      script(f);
      return f.result();
    });
    QTest::keyClick(form.get(), Qt::Key_H, Qt::ControlModifier);
  }
  std::string Status() const { return Control<QLabel>(*form, "lbPictureSize")->text().toStdString(); }

  FormEnv env;
  std::unique_ptr<TForm1> form;
};

void TypeDay(TfmDateEnter& f, const char* day) {
  f.EdDay->selectAll();
  QTest::keyClicks(f.EdDay, day);
  QTest::keyClick(f.EdDay, Qt::Key_Return);
}
}  // namespace

TEST_F(DateEnterHandOver, OkEditsTheShotDateInPlaceAndTheStatusLineShowsIt) {
  form->Work().SetShotDate("2008/09/26 11:22:33");
  const int top = form->Work().History().Top();
  EnterDate([](TfmDateEnter& f) {
    TypeDay(f, "31");
    QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
  });
  ASSERT_EQ(env.ui.ModalShown, std::vector<std::string>{"fmDateEnter"});
  EXPECT_STREQ(form->Work().Info().ShotDate, "2008:09:30 11:22:33");
  EXPECT_TRUE(Status().ends_with("  2008:09:30 11:22:33")) << Status();
  EXPECT_EQ(form->Work().History().Top(), top);  // a date is no picture step

  // Cancel on the next picture changes nothing; the status line is redrawn all the same.
  form->Work().SetShotDate("");
  form->DrawCutFrame();
  EnterDate([](TfmDateEnter& f) {
    TypeDay(f, "12");
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
  });
  EXPECT_STREQ(form->Work().Info().ShotDate, "");
  EXPECT_TRUE(Status().ends_with(")  ")) << Status();

  // A double click on "撮影日付" gives it the date of the last OK.
  EnterDate([](TfmDateEnter& f) {
    QTest::mouseDClick(f.Label1, Qt::LeftButton);
    QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(env.ui.ModalShown.size(), 3u);
  EXPECT_STREQ(form->Work().Info().ShotDate, "2008:09:30 11:22:33");
}

TEST_F(DateEnterHandOver, TheEnteredDateIsWhatAJpegSaveWrites) {
  EnterDate([](TfmDateEnter& f) {
    for (auto [edit, text] : {std::pair{f.EdYear, "2024"}, {f.EdMonth, "2"}, {f.EdDay, "30"}, {f.EdHour, "8"}}) {
      edit->setText(text);
    }
    QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
  });
  ASSERT_STREQ(form->Work().Info().ShotDate, "2024:02:29 08:00:00");
  TFileDialog answer;
  answer.FileName = env.pictures.File("dated.jpg");
  answer.FilterIndex = 2;
  env.ui.SaveAnswers.push_back(answer);
  form->SaveAs1Click(Control<QAction>(*form, "SaveAs1"));
  int status = 0;
  EXPECT_EQ(RunCommand("exiftool -s -s -s -DateTimeOriginal '" + answer.FileName + "'", &status),
            "2024:02:29 08:00:00\n");
  EXPECT_EQ(status, 0);
}

TEST_F(DateEnterHandOver, AFileTimeDateReadsAsNumbersWhateverTheLocale) {
  // A BMP has no EXIF: its shot date is its file time, in the same shape as the dates the
  // entry reads and the renames and stamps expect.
  const std::string bmp = WriteFlatPicture(env.pictures.File("plain.bmp"), clRed, 40, 30);
  ASSERT_TRUE(files::SetFileTime(bmp, {2019, 4, 5, 6, 7, 8}));
  TFileDialog chosen;
  chosen.FileName = bmp;
  env.ui.OpenAnswers.push_back(chosen);
  form->Open1Click(Control<QAction>(*form, "Open1"));
  EXPECT_STREQ(form->Work().Info().ShotDate, "2019/04/05 06:07:08");
  EXPECT_TRUE(Status().ends_with("  2019/04/05 06:07:08")) << Status();
  EnterDate([](TfmDateEnter& f) {
    EXPECT_EQ(f.EdYear->text().toStdString() + "|" + f.EdMonth->text().toStdString() + "|" +
                  f.EdDay->text().toStdString() + "|" + f.EdHour->text().toStdString() + "|" +
                  f.EdMini->text().toStdString() + "|" + f.EdSec->text().toStdString(),
              "2019|04|05|06|07|08");
    QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
  });
  EXPECT_STREQ(form->Work().Info().ShotDate, "2019:04:05 06:07:08");
}

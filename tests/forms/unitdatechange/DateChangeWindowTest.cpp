// The shot-time change window on Qt's offscreen platform: its texts and defaults, the field
// errors, Enter in the fields, a run started by its button, Abort, and files dropped on it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "forms/unitdatechange/Unitdatechange.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Files.h"
#include "platform/widgets/PaintBox.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/WindowEvents.h"

namespace {

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// Members are built in the order they are declared, so the scripted UI exists before the form and
// outlives it. Every test starts with a fresh form in a fresh temporary folder.
class DateChangeWindow : public testing::Test {
 protected:
  // The default shot date falls on 2008:09:25, the window's default old date, so such a photo is
  // changed by a run left at the defaults.
  std::string MakePhoto(const std::string& name, const char* shotDate = "2008:09:25 14:03:07") {
    TBitmap bmp;
    Make(bmp, 320, 240, [](int x, int y) { return Pix(x & 255, y, 30); });
    PictureInfo info;
    std::strcpy(info.ShotDate, shotDate);
    const std::string f = dir.File(name);
    EXPECT_TRUE(WriteJpegWithExif(bmp, info, f));
    return f;
  }
  // Reads the shot date back from the file's EXIF, which lets a test check what a run wrote.
  static std::string ShotDate(const std::string& file) {
    PictureInfo info;
    ReadExifInfo(info, file);
    return info.ShotDate;
  }
  // Runs the window on entries, with script while it is shown.
  int ShowWith(std::function<int(QDialog&)> script) {
    // The script is queued before Run so that it runs while the dialog is shown. In these tests,
    // Run returns what the script returns.
    scripted.ui.Modals.push_back(std::move(script));
    return form.Run(entries);
  }

  ScopedScriptedUi scripted;
  TempDir dir;
  // An entry is "@" followed by a file or "#" followed by a folder.
  std::vector<std::string> entries;  // what the window is run on
  TfmDateChange form;
};

TEST_F(DateChangeWindow, TextsDefaultsAndTheIdleLook) {
  EXPECT_EQ(form.objectName(), "fmDateChange");
  EXPECT_EQ(form.windowTitle().toStdString(), "フォルダー内Jpeg画像の撮影日を変更");
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.Label1->text().toStdString(), "現・日付");
  EXPECT_EQ(form.Label2->text().toStdString(), "新・日付");
  struct Field {
    QLineEdit* edit;
    const char* text;
    int length;
  } fields[] = {{form.EdYY1, "2008", 4}, {form.EdMM1, " 9", 2}, {form.EdDD1, "25", 2},
                {form.EdYY2, "2010", 4}, {form.EdMM2, " 9", 2}, {form.EdDD2, "25", 2}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.edit->objectName().toStdString());
    EXPECT_EQ(Text(f.edit), f.text);
    EXPECT_EQ(f.edit->maxLength(), f.length);
    EXPECT_FALSE(f.edit->testAttribute(Qt::WA_InputMethodEnabled));
  }
  EXPECT_EQ(form.cbRename->text().toStdString(), "ファイル名を撮影時刻にリネームする.");
  EXPECT_TRUE(form.cbRename->isChecked());
  EXPECT_EQ(form.Label4->text().toStdString(), "変更するファイルを\nドラッグ＆ドロップ\nできます.");
  EXPECT_EQ(form.Label3->text().toStdString(), "ファイルは上書きされます、必要な場合はコピーを取っておいて下さい。");
  // The idle look has the progress bar and Abort hidden, and OK and Cancel shown.
  ShowWith([&](QDialog&) {
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    EXPECT_TRUE(form.BitBtnAbort->isHidden());
    EXPECT_FALSE(form.BitBtnOK->isHidden());
    EXPECT_FALSE(form.BitBtnCancel->isHidden());
    return mrCancel;
  });
}

TEST_F(DateChangeWindow, EnterInAFieldMovesOnToTheNextControl) {
  ShowWith([&](QDialog& d) {
    d.activateWindow();
    // The window must be active before the key clicks, because focus moves only within the active
    // window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    const std::vector<QWidget*> order = {form.EdYY1, form.EdMM1, form.EdDD1, form.EdYY2,
                                         form.EdMM2, form.EdDD2, form.cbRename};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      order[i]->setFocus();
      QTest::keyClick(order[i], Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), order[i + 1]) << i;
    }
    // Enter only moves the focus; it never closes the dialog.
    EXPECT_TRUE(d.isVisible());
    return mrCancel;
  });
}

TEST_F(DateChangeWindow, AFieldErrorIsShownAndTheWindowStaysOpen) {
  const std::string f = MakePhoto("a.jpg");
  const auto before = ReadAll(f);
  entries = {"@" + f};
  const int result = ShowWith([&](QDialog& d) {
    form.EdMM2->setText("13");
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // mrNone means the dialog has not been given a result, so the OK press ended nothing.
    EXPECT_EQ(d.result(), mrNone);
    EXPECT_FALSE(form.BitBtnOK->isHidden()) << "the idle look stays";
    form.EdMM2->setText(" 9");
    form.EdYY1->setText("1899");
    // The year 1899 and the day 32 both fail. Only the day error is shown, matching the model
    // test's rule that the last failing check is reported.
    form.EdDD2->setText("32");
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    return mrCancel;
  });
  EXPECT_EQ(result, mrCancel);
  // Messages holds every message box the window put up, one per OK press here.
  ASSERT_EQ(scripted.ui.Messages.size(), 2u);
  EXPECT_EQ(scripted.ui.Messages[0].Text, "月・エラー");
  EXPECT_EQ(scripted.ui.Messages[1].Text, "日・エラー");
  EXPECT_EQ(ReadAll(f), before);
}

TEST_F(DateChangeWindow, AnImpossibleNewDateIsADayErrorAndNoFileChanges) {
  const std::string f = MakePhoto("a.jpg");
  const TDateTime t{2012, 3, 4, 5, 6, 8};
  // A known file time lets the test see that a refused run leaves the time as it was.
  ASSERT_TRUE(files::SetFileTime(f, t));
  const auto before = ReadAll(f);
  entries = {"@" + f};
  const int result = ShowWith([&](QDialog& d) {
    form.EdYY2->setText("2009");
    form.EdMM2->setText(" 2");
    form.EdDD2->setText("30");
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), mrNone);
    EXPECT_FALSE(form.BitBtnOK->isHidden()) << "the idle look stays";
    return mrCancel;
  });
  EXPECT_EQ(result, mrCancel);
  // Dropped on the window, the same files meet the same check.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(DropFiles(form.Image1, {f}));
  // QTRY_COMPARE keeps the event loop running until the drop has been handled and its message box
  // recorded.
  QTRY_COMPARE(scripted.ui.Messages.size(), 2u);
  EXPECT_EQ(scripted.ui.Messages[0].Text, "日・エラー");
  EXPECT_EQ(scripted.ui.Messages[1].Text, "日・エラー");
  // The file keeps its name: no rename happened and no temporary file was left.
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"a.jpg"});
  EXPECT_EQ(ReadAll(f), before);
  EXPECT_EQ(files::GetFileTime(f), t);
}

TEST_F(DateChangeWindow, OkChangesRenamesShowsTheThumbnailAndClosesWithOk) {
  const std::string a = MakePhoto("IMG_0001.JPG"), other = MakePhoto("other.jpg", "2008:09:26 10:00:00");
  // The folder entry "sub" is never created. It still counts as one step, so three entries give
  // progress 3.
  entries = {"#" + dir.File("sub"), "@" + a, "@" + other};
  const int result = ShowWith([&](QDialog& d) {
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(form.ProgressBar1->value(), 3);
  EXPECT_FALSE(files::FileExists(a));
  // The new name is built from the new shot date and time, and ".JPG" becomes ".jpg".
  const std::string renamed = dir.File("20100925-140307.jpg");
  EXPECT_EQ(ShotDate(renamed), "2010:09:25 14:03:07");
  // other.jpg is from 2008:09:26, another day, so its date is not the old date and stays as it
  // was.
  EXPECT_EQ(ShotDate(other), "2008:09:26 10:00:00");
  // The changed photo's 160 x 120 thumbnail, centred on blue.
  TCanvas& c = form.Image1->Canvas();
  // Rows 10 and 150 at x = 80 lie above and below the thumbnail and show the blue background; the
  // centre row shows the picture.
  EXPECT_EQ(c.Pixel(80, 10), clBlue);
  EXPECT_EQ(c.Pixel(80, 150), clBlue);
  EXPECT_NE(c.Pixel(80, 80), clBlue);
  EXPECT_TRUE(scripted.ui.Messages.empty());
}

TEST_F(DateChangeWindow, AbortAfterTheThirdOfTenClosesWithAbort) {
  for (int i = 1; i <= 10; ++i) entries.push_back("@" + MakePhoto("p" + std::to_string(i) + ".jpg"));
  // Rename is turned off so the photos keep the names p1 to p10 that the checks below read.
  form.cbRename->setChecked(false);
  // Abort is clicked as soon as the progress reaches 3, so the fourth file is never changed.
  ClickWhenShown abort(form.Image1, form.BitBtnAbort, [&] { return form.ProgressBar1->value() == 3; });
  const int result = ShowWith([&](QDialog& d) {
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrAbort);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(ShotDate(dir.File("p" + std::to_string(i) + ".jpg")), i <= 3 ? "2010:09:25 14:03:07" : "2008:09:25 14:03:07")
        << i;
}

TEST_F(DateChangeWindow, ThreeDroppedFilesAreChangedAndTheWindowStaysOpenRunning) {
  const std::string a = MakePhoto("a.jpg", "2008:09:25 01:02:03"), b = MakePhoto("b.JPEG", "2008:09:25 04:05:06"),
                    c = dir.File("c.gif");
  // The GIF holds the old date key followed by a blank. Its bytes must still come through
  // unchanged, because the run skips files that are not JPEG.
  WriteText(c, "GIF89a 2008:09:25 07:08:09 and more than nineteen bytes");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(DropFiles(form.Image1, {a, b, c}));
  QTRY_COMPARE(form.ProgressBar1->value(), 3);
  // Dropped files become "@" entries in the order they were dropped.
  EXPECT_EQ(form.FileList(), (std::vector<std::string>{"@" + a, "@" + b, "@" + c}));
  EXPECT_EQ(ShotDate(dir.File("20100925-010203.jpg")), "2010:09:25 01:02:03");
  // ".JPEG" is renamed with ".jpeg", keeping its own extension in lower case.
  EXPECT_EQ(ShotDate(dir.File("20100925-040506.jpeg")), "2010:09:25 04:05:06");
  EXPECT_EQ(ReadText(c), "GIF89a 2008:09:25 07:08:09 and more than nineteen bytes");
  // After a drop, the window stays open in the running look, with Abort shown, OK hidden and no
  // result set.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), mrNone);
  EXPECT_FALSE(form.BitBtnAbort->isHidden());
  EXPECT_TRUE(form.BitBtnOK->isHidden());
}

}  // namespace

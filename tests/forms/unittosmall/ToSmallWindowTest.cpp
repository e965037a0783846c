// The batch reduction window on Qt's offscreen platform: its texts and looks, a run started by
// its button, Abort, Enter in the size box, a codec error, and files dropped on it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <sys/stat.h>

#include "forms/unittosmall/Unittosmall.h"
#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/widgets/PaintBox.h"
#include "support/WindowEvents.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace {

std::string Text(const QAbstractButton* b) { return b->text().toStdString(); }
std::string Text(const QLabel* l) { return l->text().toStdString(); }

// The scripted Ui is declared before the form, so it is built before the form and destroyed after
// it.
class ToSmallWindow : public testing::Test {
 protected:
  // Makes a colour gradient with a shot date in its info and saves it in the temp folder through
  // SavePicture, so its kind follows the name.
  std::string MakePicture(const std::string& name, int w, int h) {
    TBitmap bmp;
    Make(bmp, w, h, [&](int x, int y) { return Pix(x * 255 / w, y * 255 / h, 200); });
    PictureInfo info;
    std::strcpy(info.ShotDate, "2008:09:26 11:22:33");
    const std::string f = dir.File(name);
    SavePicture(bmp, info, f);
    return f;
  }
  // Reloads the file, so a check sees what the run actually wrote.
  static TSize SizeOf(const std::string& file) {
    TBitmap bmp;
    PictureInfo info;
    LoadPicture(bmp, info, file);
    return {bmp.Width(), bmp.Height()};
  }
  // Shows the window through the Ui, runs the script, and returns the modal result.
  // Runs the window on entries, with script while it is shown.
  int ShowWith(std::function<int(QDialog&)> script) {
    // The script is queued on the scripted Ui and runs once the form is shown modally; Run returns
    // the result the script gives.
    scripted.ui.Modals.push_back(std::move(script));
    return form.Run(entries);
  }

  ScopedScriptedUi scripted;
  TempDir dir;
  std::vector<std::string> entries;  // what the window is run on
  TfmToSmall form;
};

TEST_F(ToSmallWindow, TextsDefaultsAndTheIdleLook) {
  EXPECT_EQ(form.objectName(), "fmToSmall");
  EXPECT_EQ(form.windowTitle().toStdString(), "フォルダー内画像の一括縮小");
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.GroupBox1->title().toStdString(), "変換後の最大サイズ");
  EXPECT_EQ(Text(form.RadioButton1), "1600×1600");
  EXPECT_EQ(Text(form.RadioButton2), "1200×1200");
  EXPECT_EQ(Text(form.RadioButton3), "800×800");
  EXPECT_EQ(Text(form.RadioButton4), "");
  EXPECT_TRUE(form.RadioButton1->isChecked());
  // The custom size box starts at 160; Enter in it with 8 shows below that the limit is raised to
  // 16.
  EXPECT_EQ(form.Edit1->text().toStdString(), "160");
  EXPECT_EQ(Text(form.Label1), "（最小16）");
  EXPECT_EQ(Text(form.Label2), "画像右下に");
  EXPECT_EQ(Text(form.CkBoxDate), "撮影日を埋め込む");
  EXPECT_EQ(Text(form.CkBoxTime), "時刻も埋め込む");
  EXPECT_FALSE(form.CkBoxDate->isChecked());
  EXPECT_FALSE(form.CkBoxTime->isChecked());
  EXPECT_EQ(Text(form.Label4), "縮小するファイルを\nドラッグ＆ドロップ\nできます.");
  EXPECT_EQ(Text(form.Label3), "ファイルは上書きされます、必要な場合はコピーを取っておいて下さい。");
  EXPECT_EQ(form.Label3->palette().color(QPalette::WindowText).rgb(), QColor(Qt::red).rgb());
  EXPECT_EQ(Text(form.BitBtnOK), "変換開始");
  EXPECT_EQ(form.Image1->width(), 160);
  EXPECT_EQ(form.Image1->height(), 160);

  // Before any run, the progress bar and Abort are hidden, and OK, Cancel and the size group are
  // live.
  ShowWith([&](QDialog&) {
    EXPECT_TRUE(form.GroupBox1->isEnabled());
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    EXPECT_TRUE(form.BitBtnAbort->isHidden());
    EXPECT_FALSE(form.BitBtnOK->isHidden());
    EXPECT_FALSE(form.BitBtnCancel->isHidden());
    return mrCancel;
  });
}

TEST_F(ToSmallWindow, OkReducesEveryPictureShowsEachAndClosesWithOk) {
  const std::string a = MakePicture("a.jpg", 1000, 750), b = MakePicture("b.bmp", 600, 900);
  ASSERT_TRUE(files::CreateDir(dir.File("sub")));
  // "#" marks a folder and "@" a file. The progress counts all three entries: positions 1, 2, 3
  // and a maximum of 3.
  entries = {"#" + dir.File("sub"), "@" + a, "@" + b};
  std::vector<int> positions;
  bool runningLook = true;
  // Each step records the position and checks that the running look holds: progress and Abort
  // shown, OK and Cancel hidden, the group disabled.
  QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
    if (v > 0) positions.push_back(v);
    runningLook = runningLook && !form.ProgressBar1->isHidden() && !form.BitBtnAbort->isHidden() &&
                  form.BitBtnOK->isHidden() && form.BitBtnCancel->isHidden() && !form.GroupBox1->isEnabled();
  });
  const int result = ShowWith([&](QDialog& d) {
    form.RadioButton3->setChecked(true);
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(form.ProgressBar1->maximum(), 3);
  EXPECT_TRUE(runningLook);
  // Into 800 × 800, 1000 × 750 becomes 800 × 600, and 600 × 900 becomes 800 / 900 × 600 = 533.3,
  // which gives 533 × 800.
  EXPECT_EQ(SizeOf(a).Width, 800);
  EXPECT_EQ(SizeOf(a).Height, 600);
  EXPECT_EQ(SizeOf(b).Width, 533);
  EXPECT_EQ(SizeOf(b).Height, 800);
  // The monitor holds the last picture, 107 x 160, centred on blue.
  TCanvas& c = form.Image1->Canvas();
  EXPECT_EQ(c.Pixel(10, 80), clBlue);
  EXPECT_EQ(c.Pixel(150, 80), clBlue);
  // The 107 columns leave 53 to spare, about 26 on each side, so x = 30 and x = 80 fall on the
  // picture.
  EXPECT_NE(c.Pixel(80, 80), clBlue);
  EXPECT_NE(c.Pixel(30, 80), clBlue);
  EXPECT_TRUE(scripted.ui.Messages.empty());
}

TEST_F(ToSmallWindow, AbortAfterTheThirdOfTenClosesWithAbort) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 300, 200));
    entries.push_back("@" + names.back());
  }
  // Pressed while the monitor shows the third picture, the click is seen when the fourth comes up.
  ClickWhenShown abort(form.Image1, form.BitBtnAbort, [&] { return form.ProgressBar1->value() == 3; });
  form.Edit1->setText("100");
  // The custom limit 100 turns 300 × 200 into 100 wide.
  form.RadioButton4->setChecked(true);
  const int result = ShowWith([&](QDialog& d) {
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrAbort);
  // Progress reaches 4 when the click is seen, yet only the first three files are reduced.
  EXPECT_EQ(form.ProgressBar1->value(), 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(SizeOf(names[i]).Width, i < 3 ? 100 : 300) << names[i];
}

TEST_F(ToSmallWindow, EnterInTheSizeBoxChoosesItsLimitAndStartsNothing) {
  const std::string f = MakePicture("small.bmp", 64, 48);
  entries = {"@" + f};
  const int result = ShowWith([&](QDialog& d) {
    form.Edit1->setFocus();
    form.Edit1->setText("8");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Enter in the box selects the custom button and raises 8 to the minimum of 16.
    EXPECT_TRUE(form.RadioButton4->isChecked());
    EXPECT_EQ(form.Limit(), 16);
    EXPECT_TRUE(d.isVisible()) << "Enter is the box's own";
    EXPECT_EQ(SizeOf(f).Width, 64);
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrOk);
  // 64 × 48 within 16 becomes 16 × 12.
  EXPECT_EQ(SizeOf(f).Width, 16);
  EXPECT_EQ(SizeOf(f).Height, 12);
}

TEST_F(ToSmallWindow, CancelChangesNothing) {
  const std::string f = MakePicture("big.bmp", 2000, 100);
  const auto before = ReadAll(f);
  entries = {"@" + f};
  const int result = ShowWith([&](QDialog& d) {
    QTest::mouseClick(form.BitBtnCancel, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrCancel);
  // The file is compared byte for byte, so even a rewrite with the same pixels would fail.
  EXPECT_EQ(ReadAll(f), before);
}

TEST_F(ToSmallWindow, ACorruptJpegIsReportedAndTheWindowClosesWithOk) {
  const std::string a = MakePicture("a.bmp", 2000, 1000), c = MakePicture("c.bmp", 2000, 1000);
  const std::string b = dir.File("b.jpg");
  // A JPEG header with only a few bytes after it, which cannot be decoded.
  WriteAll(b, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 4, 5, 6, 7, 8});
  entries = {"@" + a, "@" + b, "@" + c};
  const int result = ShowWith([&](QDialog& d) {
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrOk) << "the folder list is refilled with what was done";
  ASSERT_EQ(scripted.ui.Messages.size(), 1u);
  EXPECT_EQ(scripted.ui.Messages[0].Kind, mtError);
  EXPECT_NE(scripted.ui.Messages[0].Text.find("画像ファイル「" + b + "」を読み込めません。"), std::string::npos)
      << scripted.ui.Messages[0].Text;
  // At the default limit of 1600, a is reduced; c, after the bad file, is left at 2000.
  EXPECT_EQ(SizeOf(a).Width, 1600);
  EXPECT_EQ(SizeOf(c).Width, 2000);
}

// A read-only JPEG (chmod 444, as a normal user) among the files: the run shows it, leaves it as
// it is without a word, reduces the others and closes with OK.
TEST_F(ToSmallWindow, AReadOnlyJpegIsLeftAsItIs) {
  if (RanAsNobody()) return;
  const std::string locked = MakePicture("locked.jpg", 2000, 1000), open = MakePicture("open.jpg", 2000, 1000);
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  const auto before = ReadAll(locked);
  entries = {"@" + locked, "@" + open};
  const int result = ShowWith([&](QDialog& d) {
    form.RadioButton3->setChecked(true);
    QTest::mouseClick(form.BitBtnOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(scripted.ui.Messages.empty());
  // The locked file's bytes are unchanged, and no message was shown for it.
  EXPECT_EQ(ReadAll(locked), before);
  EXPECT_EQ(SizeOf(open).Width, 800);
}

TEST_F(ToSmallWindow, ThreeDroppedFilesAreReducedAndTheWindowStaysOpenRunning) {
  // Within 1600, 2400 × 1800 becomes 1600 wide, 1700 × 200 becomes 1600 wide and 300 × 3000
  // becomes 1600 high.
  const std::string a = MakePicture("a.jpg", 2400, 1800), b = MakePicture("b.gif", 1700, 200),
                    c = MakePicture("c.bmp", 300, 3000);
  const std::string other = MakePicture("other.bmp", 2000, 2000);  // beside them, not dropped
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(DropFiles(form.Image1, {a, b, c}));
  // The drop starts the run through the event loop, so the check polls events until the third step
  // or a timeout.
  QTRY_COMPARE(form.ProgressBar1->value(), 3);
  // Dropped files become "@" entries, in the order dropped.
  EXPECT_EQ(form.FileList(), (std::vector<std::string>{"@" + a, "@" + b, "@" + c}));
  EXPECT_EQ(SizeOf(a).Width, 1600);
  EXPECT_EQ(SizeOf(b).Width, 1600);
  EXPECT_EQ(SizeOf(c).Height, 1600);
  EXPECT_EQ(SizeOf(other).Width, 2000);
  EXPECT_TRUE(form.isVisible());
  // No modal result is set while the run shows; the window stays open in its running look.
  EXPECT_EQ(form.result(), mrNone);
  EXPECT_FALSE(form.BitBtnAbort->isHidden());
  EXPECT_TRUE(form.BitBtnOK->isHidden());
  EXPECT_TRUE(form.BitBtnCancel->isHidden());
  EXPECT_FALSE(form.GroupBox1->isEnabled());
  // Abort, still shown, now closes the window with Abort.
  QTest::mouseClick(form.BitBtnAbort, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), mrAbort);
}

}  // namespace

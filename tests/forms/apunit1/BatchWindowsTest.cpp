// The main window's side of the batch windows: the menu items, the entries handed over, and the
// folder list refilled after OK or Abort but not after Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "FormFixture.h"
#include "forms/unitdatechange/Unitdatechange.h"
#include "forms/unittosmall/Unittosmall.h"
#include "jpegexif/Jpegexif.h"
#include "pictureio/Pictureio.h"
#include "support/PictureHelpers.h"
#include "platform/Files.h"

namespace {

// Fixture for the batch windows: each test starts the main form, waits until its Timer100 is
// running, then stops it so its ticks cannot change the form while the test drives the menus.
class BatchWindows : public testing::Test {
 protected:
  void SetUp() override {
    form = env.Start();
    // The start gets up to 3000 ms; if the timer never becomes active the setup fails and the test
    // body does not run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QTimer>(*form, "Timer100")->isActive(); }, 3000));
    Control<QTimer>(*form, "Timer100")->stop();
  }
  std::string Pic(const std::string& name) const { return env.pictures.File(name); }
  // Writes a flat teal picture of w × h into the test's picture folder and returns the path it was
  // written to.
  std::string Picture(const std::string& name, int w, int h) const {
    return WriteFlatPicture(Pic(name), clTeal, w, h);
  }
  // The folder list's row texts in order; as the expectations show, a folder row carries a leading
  // "#" and a file row a leading "@".
  std::vector<std::string> Items() const {
    std::vector<std::string> v;
    for (int i = 0; i < Control<QListWidget>(*form, "FileList1")->count(); ++i)
      v.push_back(Control<QListWidget>(*form, "FileList1")->item(i)->text().toStdString());
    return v;
  }
  // Opens name as a click in the folder list does.
  void Open(const std::string& name) {
    form->FillFileList(name);
    // FillFileList must have selected a row for name, otherwise the click below would open
    // nothing.
    ASSERT_GE(Control<QListWidget>(*form, "FileList1")->currentRow(), 0);
    form->FileList1Click(Control<QListWidget>(*form, "FileList1"));
    ASSERT_EQ(form->Work().Names().CurrentFileName, name);
  }
  // Runs the window's script when it is shown; records the entries it was handed.
  void OnShow(std::function<int(TBatchWindow&)> script) {
    // Queues a handler for the next modal the scripted UI shows; the reference dynamic_cast throws
    // std::bad_cast if that modal is no TBatchWindow.
    env.ui.Modals.push_back([this, script](QDialog& d) {
      auto& w = dynamic_cast<TBatchWindow&>(d);
      // The entries are read before the script runs, so handed holds the list as given to the
      // window, not after its work.
      handed = w.FileList();
      return script(w);
    });
  }
  // Returns the dialog's result after the click, which the modal handler passes back as the
  // window's outcome.
  static int Click(QPushButton* b, QDialog& d) {
    QTest::mouseClick(b, Qt::LeftButton);
    return d.result();
  }

  FormEnv env;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> handed;
};

}  // namespace

// Checks the captions, that N7 is hidden and N9 shown, that ToSmall sits right after N10 in the
// folder menu, and that both windows are children of the form.
TEST_F(BatchWindows, TheItemsAndTheWindowsMadeOnce) {
  EXPECT_EQ(Control<QAction>(*form, "N9")->text().toStdString(), "画像の一括縮小...");
  EXPECT_EQ(Control<QAction>(*form, "ToSmall")->text().toStdString(), "画像の一括縮小...");
  EXPECT_EQ(Control<QAction>(*form, "N7")->text().toStdString(), "撮影時刻の変更...");
  EXPECT_FALSE(Control<QAction>(*form, "N7")->isVisible());
  EXPECT_TRUE(Control<QAction>(*form, "N9")->isVisible());
  EXPECT_TRUE(Control<QMenu>(*form, "Folder1")->actions().contains(Control<QAction>(*form, "ToSmall")));
  EXPECT_EQ(Control<QMenu>(*form, "Folder1")->actions().indexOf(Control<QAction>(*form, "ToSmall")),
            Control<QMenu>(*form, "Folder1")->actions().indexOf(Control<QAction>(*form, "N10")) + 1);
  ASSERT_NE(Control<TfmToSmall>(*form, "fmToSmall"), nullptr);
  ASSERT_NE(Control<TfmDateChange>(*form, "fmDateChange"), nullptr);
  EXPECT_EQ(Control<TfmToSmall>(*form, "fmToSmall")->parent(), form.get());
  EXPECT_EQ(Control<TfmDateChange>(*form, "fmDateChange")->parent(), form.get());
  EXPECT_TRUE(Control<TfmToSmall>(*form, "fmToSmall")->isWindow());

  // Both items show the one reduction window, the hidden one the shot-time window.
  Control<QAction>(*form, "N9")->trigger();
  Control<QAction>(*form, "ToSmall")->trigger();
  Control<QAction>(*form, "N7")->trigger();
  // ModalShown records the object name of each modal in the order shown, so two triggers naming
  // the same window mean one object shown twice.
  EXPECT_EQ(env.ui.ModalShown, (std::vector<std::string>{"fmToSmall", "fmToSmall", "fmDateChange"}));
}

// With RadioButton3 and OK, the 2000 × 1500 picture comes back 800 × 600, since 1500 × 800 / 2000
// is 600; the folder row stays first after the refill.
TEST_F(BatchWindows, OkReducesTheListedPicturesAndRefillsTheList) {
  const std::string a = Picture("a.bmp", 2000, 1500), b = Picture("b.bmp", 300, 200);
  ASSERT_TRUE(files::CreateDir(Pic("sub")));
  Open(a);
  ASSERT_EQ(form->Work().Bitmap().Width(), 2000);
  const std::vector<std::string> listed = Items();
  OnShow([&](TBatchWindow& w) {
    auto& small = static_cast<TfmToSmall&>(w);
    small.RadioButton3->setChecked(true);
    // A file that appears meanwhile shows up only through the refill.
    Picture("c.bmp", 10, 10);
    return Click(small.BitBtnOK, w);
  });
  Control<QAction>(*form, "N9")->trigger();
  // The window gets the list exactly as shown, folder row included.
  EXPECT_EQ(handed, listed);
  EXPECT_EQ(Items(), (std::vector<std::string>{"#" + Pic("sub"), "@" + a, "@" + b, "@" + Pic("c.bmp")}));
  // The current picture is opened again, reduced.
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
  EXPECT_EQ(form->Work().Bitmap().Width(), 800);
  EXPECT_EQ(form->Work().Bitmap().Height(), 600);
}

// After Cancel, late.bmp exists on disk but is missing from the list, because Cancel does not
// refill; the picture keeps its 2000 width.
TEST_F(BatchWindows, CancelLeavesTheListAndAbortRefillsIt) {
  const std::string a = Picture("a.bmp", 2000, 1500);
  Open(a);
  OnShow([&](TBatchWindow& w) {
    Picture("late.bmp", 10, 10);
    return Click(w.BitBtnCancel, w);
  });
  Control<QAction>(*form, "ToSmall")->trigger();
  EXPECT_EQ(Items(), std::vector<std::string>{"@" + a});
  EXPECT_EQ(form->Work().Bitmap().Width(), 2000);

  // Abort pressed before the first file: nothing is reduced, the list is read again.
  OnShow([&](TBatchWindow& w) {
    // The Abort click is queued, so it runs only once the work begun by OK lets the event loop
    // turn.
    QMetaObject::invokeMethod(
        &w, [&] { QTest::mouseClick(w.BitBtnAbort, Qt::LeftButton); }, Qt::QueuedConnection);
    return Click(w.BitBtnOK, w);
  });
  Control<QAction>(*form, "N9")->trigger();
  EXPECT_EQ(Items(), (std::vector<std::string>{"@" + a, "@" + Pic("late.bmp")}));
  EXPECT_EQ(form->Work().Bitmap().Width(), 2000);
}

// A 32 × 24 JPEG carrying a shot date in its Exif data; after OK the list holds only the renamed
// file.
TEST_F(BatchWindows, TheShotTimeChangeRenamesAndTheListFollows) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(32, 24);
  PictureInfo info;
  std::snprintf(info.ShotDate, sizeof info.ShotDate, "%s", "2008:09:25 14:03:07");
  ASSERT_TRUE(WriteJpegWithExif(b, info, Pic("IMG_0001.JPG")));
  Open(Pic("IMG_0001.JPG"));
  OnShow([&](TBatchWindow& w) { return Click(w.BitBtnOK, w); });
  Control<QAction>(*form, "N7")->trigger();
  EXPECT_EQ(handed, std::vector<std::string>{"@" + Pic("IMG_0001.JPG")});
  EXPECT_EQ(Items(), std::vector<std::string>{"@" + Pic("20100925-140307.jpg")});
  EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->currentRow(), -1) << "the picture shown keeps its old name";
}

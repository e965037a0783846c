// The main window opens photos stored turned or mirrored (EXIF Orientation 1 to 8) upright: the
// picture, its frame and a command after it work on the upright picture; a JPEG with its EXIF
// block after JFIF shows the camera's date in the status line's record.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTimer>
#include <cstdlib>

#include "FormFixture.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"

namespace {

class OrientationWindow : public testing::Test {
 protected:
  void SetUp() override {
    form = env.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QTimer>(*form, "Timer100")->isActive(); }, 3000));
    Control<QTimer>(*form, "Timer100")->stop();
  }
  // Opens name as a click in the folder list does.
  void Open(const std::string& name) {
    form->FillFileList(name);
    ASSERT_GE(Control<QListWidget>(*form, "FileList1")->currentRow(), 0);
    form->FileList1Click(Control<QListWidget>(*form, "FileList1"));
    ASSERT_EQ(form->Work().Names().CurrentFileName, name);
  }
  FormEnv env;
  std::unique_ptr<TForm1> form;
};

TEST_F(OrientationWindow, The16TestPicturesOpenUpright) {
  for (const char* kind : {"landscape", "portrait"}) {
    for (int n = 1; n <= 8; ++n) {
      const std::string name = std::string(kind) + "_" + std::to_string(n) + ".jpg";
      WriteAll(env.pictures.File(name), ReadAll(TestData("exif/orientation/" + name)));
    }
    TBitmap upright;
    PictureInfo info;
    LoadPicture(upright, info, env.pictures.File(std::string(kind) + "_1.jpg"));
    for (int n = 1; n <= 8; ++n) {
      const std::string file = env.pictures.File(std::string(kind) + "_" + std::to_string(n) + ".jpg");
      SCOPED_TRACE(file);
      Open(file);
      const TWorkPicture& work = form->Work();
      EXPECT_EQ(work.Bitmap().Width(), upright.Width());
      EXPECT_EQ(work.Bitmap().Height(), upright.Height());
      EXPECT_EQ(Str(work.Frame()), Str(work.WholeFrame()));
      EXPECT_LT(MeanDifference(work.Bitmap(), upright), 24) << "the same picture up to JPEG noise";
    }
  }
  // The list's thumbnails, made by the timer, give the upright sizes.
  Control<QTimer>(*form, "Timer100")->start();
  auto* list = Control<QListWidget>(*form, "FileList1");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int made = 0;
        for (int i = 0; i < list->count(); ++i) {
          const QString spoken = list->item(i)->data(Qt::AccessibleTextRole).toString();
          made += spoken.contains("_") && spoken.contains("×");
        }
        return made == 16;
      },
      10000));
  for (int i = 0; i < list->count(); ++i) {
    const QString spoken = list->item(i)->data(Qt::AccessibleTextRole).toString();
    if (spoken.startsWith("landscape_")) {
      EXPECT_TRUE(spoken.contains("600×450")) << spoken.toStdString();
    } else if (spoken.startsWith("portrait_")) {
      EXPECT_TRUE(spoken.contains("450×600")) << spoken.toStdString();
    }
  }
  EXPECT_TRUE(env.ui.Messages.empty());
}

}  // namespace

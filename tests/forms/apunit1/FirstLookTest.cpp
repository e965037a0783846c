// A large photo opened from the folder list shows at once from a reduced first look while its
// full picture is decoded behind it: every command waits for the full picture and acts on it, the
// history holds only full pictures, and the next photo of the list is read ahead.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "FormFixture.h"
#include "support/TestFiles.h"
#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"
#include "platform/Canvas.h"
#include "platform/JpegImage.h"
#include "support/PictureHelpers.h"
#include "support/Pixels.h"

namespace {

// Larger than twice the test window's view, so its first look is reduced.
constexpr int kW = 2600, kH = 2000;

TBitmap Loaded(const std::string& name) {
  TBitmap b;
  PictureInfo info;
  LoadPicture(b, info, name);
  return b;
}

class FirstLook : public testing::Test {
 public:
  void SetUp() override {
    form = env.Start();
    ShowPlainPicture(*form, 64, 48, clYellow);
  }
  void TearDown() override {
    Release();
    unsetenv("KESTREL_HOLD_FULL_DECODE");
  }

  std::string Pic(const std::string& name) const { return env.pictures.File(name); }
  // A kW × kH JPEG of the test pattern, shifted by shift so each photo differs.
  std::string Photo(const std::string& name, int shift = 0) const {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) SetPx(b, x, y, ::Photo(x + shift, y));
    TJPEGImage jpeg;
    jpeg.Assign(b);
    jpeg.SaveToFile(Pic(name));
    return Pic(name);
  }
  QListWidget* List() const { return Control<QListWidget>(*form, "FileList1"); }
  // The full decodes wait until Release.
  void Hold() {
    WriteText(hold.File("hold"), "");
    setenv("KESTREL_HOLD_FULL_DECODE", hold.File("hold").c_str(), 1);
  }
  void Release() { std::filesystem::remove(hold.File("hold")); }
  // Opens name from the list as a click on its row does.
  void OpenFromList(const std::string& name) {
    form->FillFileList(name);
    ASSERT_GE(List()->currentRow(), 0) << name;
    form->FileList1Click(List());
  }

  FormEnv env;
  TempDir hold;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(FirstLook, TheReducedLookShowsAtTheFullSizeThenTheFullPictureSwapsIn) {
  const std::string a = Photo("a.jpg");
  Hold();
  OpenFromList(a);
  ASSERT_TRUE(form->Decoding());
  // A fraction of the pixels, at least half the view's, but the caption, size and frame of the
  // full picture.
  EXPECT_LT(form->ShownPixels().Width(), kW);
  EXPECT_GE(2 * form->ShownPixels().Width(), form->View().ViewRect.Width());
  EXPECT_EQ(form->windowTitle().toStdString(), Title(a));
  EXPECT_EQ(form->View().CutScreenRect, form->View().ViewRect);
  const std::string status = Control<QLabel>(*form, "lbPictureSize")->text().toStdString();
  TBitmap full;
  PictureInfo info;
  LoadPicture(full, info, a);
  EXPECT_EQ(status, StatusLineText(kW, kH, {0, 0, kW, kH}, info.ShotDate));
  Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Decoding(); }, 10000));
  EXPECT_EQ(form->ShownPixels().Width(), kW);
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), Loaded(a)));
  EXPECT_EQ(form->Work().History().Top(), 2);  // the picture before, then the photo, whole
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
}

// A command given while the first look shows waits for the full picture and acts on it.
TEST_F(FirstLook, ACommandBeforeTheFullDecodeEndsActsOnTheFullPicture) {
  const std::string a = Photo("a.jpg");
  struct Case {
    const char* what;
    std::function<void(FirstLook&, TForm1&)> command;
    std::function<void(FirstLook&, TForm1&)> check;
  } cases[] = {
      {"grey", [](FirstLook&, TForm1& f) { Control<QToolButton>(f, "CmdMonoTone")->click(); },
       [&](FirstLook&, TForm1& f) {
         TBitmap want = Loaded(a);
         GreyScale({want, {0, 0, kW, kH}, false, false});
         EXPECT_TRUE(SamePixels(f.Work().Bitmap(), want));
         EXPECT_EQ(f.Work().History().Top(), 3);
       }},
      {"save as",
       [](FirstLook& t, TForm1& f) {
         TFileDialog d;
         d.FileName = t.Pic("saved.bmp");
         d.FilterIndex = 1;
         t.env.ui.SaveAnswers.push_back(d);
         f.SaveAs1Click(nullptr);
       },
       [](FirstLook& t, TForm1&) {
         TBitmap saved;
         saved.LoadFromFile(t.Pic("saved.bmp"));
         EXPECT_EQ(saved.Width(), kW);
         EXPECT_EQ(saved.Height(), kH);
       }},
      {"undo and redo", [](FirstLook&, TForm1& f) { Control<QToolButton>(f, "CmdUnDo")->click(); },
       [&](FirstLook&, TForm1& f) {
         EXPECT_EQ(f.Work().Bitmap().Width(), 64);
         EXPECT_EQ(PixelAt(f.Work().Bitmap(), 0, 0), clYellow);
         Control<QToolButton>(f, "CmdReDo")->click();
         EXPECT_TRUE(SamePixels(f.Work().Bitmap(), Loaded(a)));
       }},
      {"frame drawn over the first look, then a cut",
       [](FirstLook&, TForm1& f) {
         const TRect v = f.View().ViewRect;
         QWidget* view = Control<TPaintBox>(f, "PaintBox1");
         QTest::mousePress(view, Qt::LeftButton, {}, QPoint(v.Left + 2, v.Top + 2));
         QTest::mouseMove(view, QPoint(v.Left + v.Width() / 2, v.Top + v.Height() / 2));
         QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(v.Left + v.Width() / 2, v.Top + v.Height() / 2));
         ASSERT_TRUE(f.Decoding());
         f.ExecuteCut(false);
       },
       [](FirstLook&, TForm1& f) {
         // Half the full picture, not half the first look.
         EXPECT_GT(f.Work().Bitmap().Width(), kW / 3);
         EXPECT_LT(f.Work().Bitmap().Width(), kW * 2 / 3);
         EXPECT_EQ(f.Work().History().Top(), 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowPlainPicture(*form, 64, 48, clYellow);
    Hold();
    OpenFromList(a);
    ASSERT_TRUE(form->Decoding());
    Release();  // the decode runs on while the command waits for it
    c.command(*this, *form);
    EXPECT_FALSE(form->Decoding());
    c.check(*this, *form);
  }
}

// The first look of photo shown with its full decode held back; then, in an address space bounded
// to what the process holds and a little room, not enough for the full picture's pixels, a command
// given: it tells the user why the photo cannot be read, takes nothing and runs on nothing, and the
// picture before shows again with its history as it was. 0 when all of that holds.
int FailedFullDecode(FirstLook& t, const std::string& photo) {
  t.Hold();
  t.OpenFromList(photo);
  if (!t.form->Decoding()) return 2;
  if (!BoundAddressSpace(std::size_t(40) << 20)) return 1;
  t.Release();
  Control<QToolButton>(*t.form, "CmdMonoTone")->click();
  const std::vector<std::string> said = t.env.ui.MessageTexts();
  for (const std::string& m : said) std::fprintf(stderr, "said: %s\n", m.c_str());
  if (said.size() != 1 || said[0].find("メモリーが足りません") == std::string::npos) return 3;
  if (t.form->Decoding() || t.form->Work().Bitmap().Width() != 64) return 4;
  if (PixelAt(t.form->Work().Bitmap(), 0, 0) != clYellow || t.form->Work().History().Top() != 1) return 5;
  if (t.form->windowTitle().toStdString() != Title("")) return 6;
  return 0;
}

TEST_F(FirstLook, AFullDecodeThatFailsTakesNothingAndSaysWhy) {
  const std::string big = Pic("big.jpg");
  {
    TBitmap b;
    MakeFlat(b, 6000, 4000, Grey(128));
    TJPEGImage jpeg;
    jpeg.Assign(b);
    jpeg.SaveToFile(big);
  }
  EXPECT_EXIT(std::_Exit(FailedFullDecode(*this, big)), testing::ExitedWithCode(0), "");
}

TEST_F(FirstLook, PageDownToTheReadAheadPhotoShowsItWithoutADecode) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg", 7), c = Photo("c.jpg", 13);
  OpenFromList(a);
  form->Work();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ReadAheadReady(); }, 10000));
  EXPECT_EQ(form->ReadAheadName(), b);
  Hold();  // a decode now would leave a reduced first look showing
  form->FileList1KeyDown(Qt::Key_PageDown, {});
  // Painted at once from its place in the view, drawn with the read-ahead as the view draws the
  // whole picture; the whole picture taken into the history right after.
  const TRect v = form->View().ViewRect;
  TBitmap place;
  place.SetPixelFormat(pf32bit);
  place.SetSize(v.Width(), v.Height());
  place.Canvas().StretchDraw({0, 0, v.Width(), v.Height()}, Loaded(b));
  EXPECT_TRUE(SamePixels(form->ShownPixels(), place));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Decoding(); }, 1000));
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), Loaded(b)));
  EXPECT_EQ(form->Work().Names().CurrentFileName, b);
  EXPECT_EQ(form->Work().History().Top(), 2);  // a, then b
  Release();
  // Then the next one is read ahead; after Page Up the one before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ReadAheadReady(); }, 10000));
  EXPECT_EQ(form->ReadAheadName(), c);
  form->FileList1KeyDown(Qt::Key_PageUp, {});
  form->Work();
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
  EXPECT_EQ(form->ReadAheadName(), "");  // nothing before a but the list's end
}

TEST_F(FirstLook, TheReadAheadIsDroppedWhenAnotherFolderOrPictureIsTaken) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg", 7);
  std::filesystem::create_directory(Pic("Z"));
  struct Case {
    const char* what;
    std::function<void(FirstLook&, TForm1&)> take;
  } cases[] = {
      {"up a folder", [](FirstLook&, TForm1& f) { Control<QToolButton>(f, "sBtnUpFolder")->click(); }},
      {"into a folder",
       [](FirstLook& t, TForm1& f) {
         t.List()->setCurrentRow(0);  // folders come first
         ASSERT_EQ(t.List()->currentItem()->text().toStdString(), "#" + t.Pic("Z"));
         f.FileList1Click(t.List());
       }},
      {"a picture dropped", [&](FirstLook&, TForm1& f) { f.HandleDropFiles({b}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenFromList(a);
    form->Work();
    ASSERT_EQ(form->ReadAheadName(), b);
    c.take(*this, *form);
    EXPECT_EQ(form->ReadAheadName(), "");
  }
}

TEST_F(FirstLook, APhotoChangedAfterItWasReadAheadIsDecodedAnew) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg", 7);
  OpenFromList(a);
  form->Work();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ReadAheadReady(); }, 10000));
  ASSERT_EQ(form->ReadAheadName(), b);
  Photo("b.jpg", 21);
  form->FileList1KeyDown(Qt::Key_PageDown, {});
  EXPECT_TRUE(form->Decoding());
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), Loaded(b)));
}

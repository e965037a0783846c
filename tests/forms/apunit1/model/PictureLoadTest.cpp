// A picture shown from a reduced first look while its full decode runs on a thread, and the
// picture of the folder list read ahead: what each hands over, when the file changed, when this
// program writes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "forms/apunit1/model/ApUnit1PictureLoad.h"
#include "platform/Canvas.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/JpegImage.h"
#include "support/Pixels.h"
#include "support/TestFiles.h"

namespace {

// A w × h JPEG of the test pattern at name.
std::string WriteJpeg(const std::string& name, int w, int h, uint32_t (*f)(int, int) = Photo) {
  TBitmap b;
  Make(b, w, h, f);
  TJPEGImage jpeg;
  jpeg.Assign(b);
  jpeg.SaveToFile(name);
  return name;
}

TBitmap Loaded(const std::string& name) {
  TBitmap b;
  PictureInfo info;
  LoadPicture(b, info, name);
  return b;
}

void WaitUntil(const std::function<bool()>& ready) {
  for (int i = 0; i < 1000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

TEST(PictureLoad, AFirstLookFillsTheViewAtUpToTwiceItsSizeAndTheFullPictureComesFromItsThread) {
  TempDir dir;
  WriteJpeg(dir.File("a.jpg"), 401, 203);
  struct Case {
    const char* file;
    int viewW, viewH;
    int lookW, lookH;  // the first look's size
    bool reduced;
  } cases[] = {
      {"a.jpg", 80, 40, 51, 26, true},      // 1/8 covers half the view
      {"a.jpg", 103, 40, 101, 51, true},    // 1/4
      {"a.jpg", 404, 60, 401, 203, false},  // even 1/2 would leave half the view wider: the whole picture
      {"a.bmp", 10, 10, 401, 203, false},   // only a JPEG has a reduced decode
  };
  {
    TBitmap b;
    Make(b, 401, 203, Photo);
    b.SaveToFile(dir.File("a.bmp"));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.viewW) + " x " + std::to_string(c.viewH));
    OpenCounter opens(dir.Path());
    std::atomic<int> fullIn{0};
    std::atomic<bool> onOtherThread{false};
    const std::thread::id here = std::this_thread::get_id();
    TPictureLoad load(dir.File(c.file), c.viewW, c.viewH, [&] {
      onOtherThread = std::this_thread::get_id() != here;
      ++fullIn;
    });
    EXPECT_EQ(load.Look().Width(), c.lookW);
    EXPECT_EQ(load.Look().Height(), c.lookH);
    EXPECT_EQ(load.Width(), 401);
    EXPECT_EQ(load.Height(), 203);
    EXPECT_EQ(load.Reduced(), c.reduced);
    const TLoadedPicture full = load.Settle();
    EXPECT_TRUE(load.Full());
    EXPECT_EQ(opens.Count(c.file), 1);  // first look and full picture from one open
    EXPECT_TRUE(SamePixels(full.Bitmap, Loaded(dir.File(c.file))));
    EXPECT_EQ(fullIn.load(), c.reduced ? 1 : 0);
    if (c.reduced) {
      EXPECT_TRUE(onOtherThread.load());
    }
  }
}

TEST(PictureLoad, AFileWithoutAPictureIsEmptyAndAnUnreadableOneThrows) {
  TempDir dir;
  WriteText(dir.File("text.jpg"), "no picture");
  TPictureLoad none(dir.File("text.jpg"), 100, 100);
  EXPECT_TRUE(none.Empty());
  EXPECT_TRUE(none.Settle().Bitmap.Empty());
  WriteText(dir.File("bad.gif"), "GIF89a but nothing more");
  EXPECT_THROW(TPictureLoad(dir.File("bad.gif"), 100, 100), TPictureReadError);
}

TEST(PictureLoad, DestroyedBeforeItsDecodeEndsItWaitsForIt) {
  TempDir dir;
  WriteJpeg(dir.File("big.jpg"), 1600, 1200);
  std::atomic<bool> ended{false};
  {
    TPictureLoad load(dir.File("big.jpg"), 100, 100, [&] { ended = true; });
    EXPECT_FALSE(load.Full());  // begun only when asked
    load.Begin();
  }
  EXPECT_TRUE(ended.load());
}

// In an address space bounded to what the process holds plus room for a first look, the file, a
// thread's stack and its malloc arena, not for the 96 MB of pixels of a 6000 × 4000 photo: 0 when
// Settle throws a TPictureReadError naming the file and the lack of memory.
int SettleWithoutRoom(const std::string& name) {
  if (!BoundAddressSpace(std::size_t(88) << 20)) return 1;
  TPictureLoad load(name, 100, 100);
  if (!load.Reduced()) return 2;
  try {
    load.Settle();
  } catch (const TPictureReadError& e) {
    const std::string what = e.what();
    return what.find("メモリーが足りません") != std::string::npos && what.find("big.jpg") != std::string::npos ? 0 : 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
  return 5;
}

// A photo whose first look fits in memory but whose full picture does not is a picture that
// cannot be read, said in a sentence, not a bare allocation failure.
TEST(PictureLoad, AFullPictureWithoutMemoryIsAPictureThatCannotBeRead) {
  TempDir dir;
  WriteJpeg(dir.File("big.jpg"), 6000, 4000);
  EXPECT_EXIT(std::_Exit(SettleWithoutRoom(dir.File("big.jpg"))), testing::ExitedWithCode(0), "");
}

TEST(ReadAhead, HandsOverThePictureItDecodedOnceAndOnlyForItsName) {
  TempDir dir;
  const std::string a = WriteJpeg(dir.File("a.jpg"), 64, 48), b = WriteJpeg(dir.File("b.jpg"), 32, 32);
  TReadAhead ahead;
  ahead.Start(a);
  EXPECT_EQ(ahead.FileName(), a);
  EXPECT_FALSE(ahead.Take(b));  // another picture is asked for: this one is decoded anew
  std::atomic<bool> beforeOnItsThread{false};
  const std::thread::id here = std::this_thread::get_id();
  ahead.Start(a, [&] { beforeOnItsThread = std::this_thread::get_id() != here; });
  WaitUntil([&] { return ahead.Ready(); });
  EXPECT_TRUE(beforeOnItsThread.load());
  std::optional<TAheadPicture> p = ahead.Take(a);
  ASSERT_TRUE(p);
  EXPECT_TRUE(SamePixels(p->Picture.Bitmap, Loaded(a)));
  EXPECT_TRUE(p->Look.Empty()) << "no view, no look";
  EXPECT_EQ(ahead.FileName(), "");
  EXPECT_FALSE(ahead.Take(a));  // once
}

// For a view, the picture's place in it is drawn from it as the view draws it: showing the
// picture then needs no pass over it. A picture no larger than its place gets no look.
TEST(ReadAhead, DrawsThePicturesPlaceInTheViewAtDevicePixels) {
  TempDir dir;
  const std::string a = WriteJpeg(dir.File("a.jpg"), 401, 203);
  struct Case {
    TViewBox view;
    int lookW, lookH;
  } const cases[] = {
      {{213, 213, 1}, 201, 102},    // inside the box's margins
      {{213, 213, 1.5}, 302, 153},  // at one and a half the pixels
      {{213, 213, 2}, 0, 0},        // wider than the picture: none
      {{900, 600, 1}, 0, 0},        // the picture at its own size
  };
  const TBitmap full = Loaded(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.view.Width) + " x " + std::to_string(c.view.Height) + " at " + std::to_string(c.view.PixelRatio));
    TReadAhead ahead;
    ahead.Start(a, {}, c.view);
    std::optional<TAheadPicture> p = ahead.Take(a);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Look.Width(), c.lookW);
    EXPECT_EQ(p->Look.Height(), c.lookH);
    if (c.lookW == 0) continue;
    TBitmap want;
    want.SetPixelFormat(pf32bit);
    want.SetSize(c.lookW, c.lookH);
    want.Canvas().StretchDraw({0, 0, c.lookW, c.lookH}, full);
    EXPECT_TRUE(SamePixels(p->Look, want));
    TPictureLoad load(a, std::move(p->Picture), std::move(p->Look));
    EXPECT_TRUE(load.Reduced());
    EXPECT_TRUE(load.Full());
    EXPECT_EQ(load.Look().Width(), c.lookW);
    EXPECT_EQ(load.Width(), 401);
    EXPECT_TRUE(SamePixels(load.Settle().Bitmap, full));
  }
}

TEST(ReadAhead, TakeWaitsForADecodeUnderWay) {
  TempDir dir;
  const std::string a = WriteJpeg(dir.File("a.jpg"), 1600, 1200);
  TReadAhead ahead;
  ahead.Start(a);
  std::optional<TAheadPicture> p = ahead.Take(a);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Picture.Bitmap.Width(), 1600);
}

TEST(ReadAhead, AFileChangedGoneOrUnreadableAfterItsDecodeIsNotHandedOver) {
  struct Case {
    const char* what;
    void (*change)(const std::string& name);
  } cases[] = {
      {"rewritten", [](const std::string& n) { WriteJpeg(n, 64, 48, [](int x, int) { return Grey(x); }); }},
      {"touched",
       [](const std::string& n) {
         const auto t = std::filesystem::last_write_time(n);
         std::filesystem::last_write_time(n, t + std::chrono::seconds(3));
       }},
      {"removed", [](const std::string& n) { std::filesystem::remove(n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string a = WriteJpeg(dir.File("a.jpg"), 64, 48);
    TReadAhead ahead;
    ahead.Start(a);
    WaitUntil([&] { return ahead.Ready(); });
    c.change(a);
    EXPECT_FALSE(ahead.Take(a));
  }
  TempDir dir;
  WriteText(dir.File("broken.jpg"), "\xFF\xD8 and then nothing");
  TReadAhead ahead;
  ahead.Start(dir.File("broken.jpg"));
  EXPECT_FALSE(ahead.Take(dir.File("broken.jpg")));  // decoded anew, which tells the user why it fails
}

TEST(ReadAhead, AFileThisProgramIsWritingIsNotReadAhead) {
  TempDir dir;
  const std::string a = WriteJpeg(dir.File("a.jpg"), 64, 48);
  std::filesystem::create_symlink(a, dir.File("link.jpg"));
  TReadAhead ahead;
  {
    files::TAtomicFile writing(a);
    ASSERT_TRUE(writing.Ok());
    for (const std::string& name : {a, dir.File("link.jpg")}) {
      ahead.Start(name);
      EXPECT_EQ(ahead.FileName(), "") << name;
    }
    // Begun before the write, it is not handed over while the write goes on.
    ahead.Drop();
  }
  ahead.Start(a);
  WaitUntil([&] { return ahead.Ready(); });
  {
    files::TAtomicFile writing(a);
    EXPECT_FALSE(ahead.Take(a));
  }
  ahead.Start(a);
  EXPECT_TRUE(ahead.Take(a));
}

TEST(ReadAhead, DroppedItHandsNothingOverAndHoldsNoPicture) {
  TempDir dir;
  const std::string a = WriteJpeg(dir.File("a.jpg"), 800, 600), b = WriteJpeg(dir.File("b.jpg"), 800, 600);
  TReadAhead ahead;
  ahead.Start(a);
  ahead.Start(b);  // a is dropped, b waits for a's decode to end
  EXPECT_EQ(ahead.FileName(), b);
  EXPECT_FALSE(ahead.Take(a));
  ahead.Drop();
  EXPECT_EQ(ahead.FileName(), "");
  EXPECT_FALSE(ahead.Ready());
  EXPECT_FALSE(ahead.Take(b));
}

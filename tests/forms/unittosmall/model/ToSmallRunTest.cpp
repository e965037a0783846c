// The batch reduction's run on real files in a temporary folder, read back by our reader, djpeg
// and exiftool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>

#include "forms/unittosmall/model/UnittosmallRun.h"
#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/JpegImage.h"
#include "platform/PictureFile.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

void PaintGradient(TBitmap& bmp, int w, int h) {
  Make(bmp, w, h, [&](int x, int y) { return Pix(x * 255 / w, y * 255 / h, 40); });
}

std::map<std::string, std::string> ExifTags(const std::string& file) {
  return ExifToolTags("-n -DateTimeOriginal -Model -ExifImageWidth -ExifImageHeight -ImageWidth -ImageHeight "
                      "-ThumbnailLength",
                      file);
}

class ToSmallRunTest : public testing::Test {
 protected:
  // A picture file of w x h with a shot date (written into a JPEG's EXIF block; other formats
  // take it from their file time, which is set to it).
  std::string MakePicture(const std::string& name, int w, int h, const char* shotDate = "2008:09:26 11:22:33") {
    TBitmap bmp;
    PaintGradient(bmp, w, h);
    PictureInfo info;
    std::strcpy(info.ShotDate, shotDate);
    const std::string f = dir.File(name);
    SavePicture(bmp, info, f);
    return f;
  }

  // Runs over the entries and records the positions stepped and the preview sizes.
  bool Run(const std::vector<std::string>& entries, ToSmallOptions options, int abortAt = 0) {
    run.Step = [&](int position) {
      steps.push_back(position);
      return position != abortAt;
    };
    run.Preview = [&](const TBitmap& p) { previews.push_back({p.Width(), p.Height()}); };
    return run.Run(entries, options);
  }

  TempDir dir;
  TToSmallRun run;
  std::vector<int> steps;
  std::vector<TSize> previews;
};

TEST_F(ToSmallRunTest, A4000x3000PhotoBecomes1600x1200WithTheProgramsExifBlock) {
  const std::string f = MakePicture("big.jpg", 4000, 3000);
  ASSERT_TRUE(Run({"@" + f}, {1600, false, false}));
  EXPECT_EQ(steps, std::vector<int>{1});
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Width, 160);
  EXPECT_EQ(previews[0].Height, 120);

  auto tags = ExifTags(f);
  EXPECT_EQ(tags["DateTimeOriginal"], "2008:09:26 11:22:33");
  EXPECT_EQ(tags["Model"], "*Kestrelframe");
  EXPECT_EQ(tags["ExifImageWidth"], "1600");
  EXPECT_EQ(tags["ExifImageHeight"], "1200");
  EXPECT_EQ(tags["ImageWidth"], "1600");
  EXPECT_EQ(tags["ImageHeight"], "1200");
  EXPECT_NE(tags["ThumbnailLength"], "");
  EXPECT_EQ(RunCommand("exiftool -s -s -Warning -Error " + Quote(f)), "");
  const RgbPicture thumb = DecodeWithTool("exiftool -b -ThumbnailImage " + Quote(f) + " | djpeg -pnm");
  EXPECT_EQ(thumb.Width, 160);
  EXPECT_EQ(thumb.Height, 120);
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2008, 9, 26, 11, 22, 32}));

  // Exactly the steps a user could take by hand: load, scale the whole picture, save.
  const std::string byHand = dir.File("byhand.jpg");
  {
    TBitmap source, target;
    PictureInfo info;
    LoadPicture(source, info, MakePicture("again.jpg", 4000, 3000));
    target.SetSize(1600, 1200);
    ResampleInto(target, 0, 0, 1600, 1200, source);
    SavePicture(target, info, byHand);
  }
  EXPECT_EQ(ReadAll(f), ReadAll(byHand));
}

TEST_F(ToSmallRunTest, APictureWithinTheLimitIsRewrittenOnlyForTheDateStamp) {
  const std::string f = MakePicture("portrait.jpg", 1200, 1600);
  const TDateTime kept{2015, 1, 2, 3, 4, 6};
  ASSERT_TRUE(files::SetFileTime(f, kept));
  const auto before = ReadAll(f);
  ASSERT_TRUE(Run({"@" + f}, {1600, false, false}));
  EXPECT_EQ(ReadAll(f), before);
  EXPECT_EQ(files::GetFileTime(f), kept);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Width, 120);
  EXPECT_EQ(previews[0].Height, 160);

  ASSERT_TRUE(Run({"@" + f}, {1600, true, false}));
  EXPECT_NE(ReadAll(f), before);
  auto tags = ExifTags(f);
  EXPECT_EQ(tags["ImageWidth"], "1200");
  EXPECT_EQ(tags["ImageHeight"], "1600");
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2008, 9, 26, 11, 22, 32}));
}

TEST_F(ToSmallRunTest, TheLimitOfTheCustomBoxAndOfTheCaptions) {
  struct Case {
    const char* text;
    int limit;
  } cases[] = {{"8", 16}, {"16", 16}, {"160", 160}, {" 200", 200}, {"", 16}, {"abc", 16},
               {"-40", 16}, {"99999999999999", INT_MAX}, {"1200x", 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CustomToSmallLimit(c.text), c.limit);
  }
  EXPECT_EQ(CaptionLimit("1600×1600"), 1600);
  EXPECT_EQ(CaptionLimit("800×800"), 800);

  const std::string f = MakePicture("small.bmp", 64, 48);
  ASSERT_TRUE(Run({"@" + f}, {CustomToSmallLimit("8"), false, false}));
  TBitmap back;
  back.LoadFromFile(f);
  EXPECT_EQ(back.Width(), 16);
  EXPECT_EQ(back.Height(), 12);
}

TEST_F(ToSmallRunTest, TheDateAloneIsStampedWhenTheTimeIsNotAsked) {
  // BMP files keep the pixels exactly; the shot date comes from the file time.
  const std::string f = MakePicture("stamp.bmp", 400, 300);
  ASSERT_TRUE(files::SetFileTime(f, {2008, 9, 26, 11, 22, 34}));
  TBitmap plain;
  PictureInfo info;
  LoadPicture(plain, info, f);
  const std::string date = std::string(info.ShotDate).substr(0, 10);
  ASSERT_EQ(date.size(), 10u) << info.ShotDate;

  ASSERT_TRUE(Run({"@" + f}, {1600, true, false}));
  TBitmap written, dateOnly, withTime;
  written.LoadFromFile(f);
  dateOnly.Assign(plain);
  StampShotDate(dateOnly, date);
  withTime.Assign(plain);
  StampShotDate(withTime, std::string(info.ShotDate).substr(0, 19));
  ASSERT_EQ(written.Width(), 400);
  int sameAsDate = 0, sameAsTime = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      sameAsDate += PixelAt(written, x, y) == PixelAt(dateOnly, x, y);
      sameAsTime += PixelAt(written, x, y) == PixelAt(withTime, x, y);
    }
  EXPECT_EQ(sameAsDate, 400 * 300);
  EXPECT_LT(sameAsTime, 400 * 300);
}

TEST_F(ToSmallRunTest, AJpegWithoutExifKeepsItsFileTimeAsItsShotDate) {
  // A JPEG made by another program, with no EXIF block: the date is the file time, and it must
  // reach the reduced file's EXIF block and stamp as numbers whatever the locale.
  TBitmap bmp;
  PaintGradient(bmp, 2000, 1000);
  const std::string f = dir.File("plain.jpg");
  TJPEGImage jpeg;
  jpeg.Assign(bmp);
  jpeg.SaveToFile(f);
  ASSERT_TRUE(files::SetFileTime(f, {2008, 9, 26, 11, 22, 34}));
  ASSERT_TRUE(Run({"@" + f}, {1600, false, false}));
  EXPECT_EQ(ExifTags(f)["DateTimeOriginal"], "2008:09:26 11:22:34");
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2008, 9, 26, 11, 22, 34}));
}

TEST_F(ToSmallRunTest, FolderEntriesAndOtherFilesAreSkipped) {
  ASSERT_TRUE(files::CreateDir(dir.File("sub")));
  ASSERT_TRUE(files::CreateDir(dir.File("folder.jpg")));
  WriteText(dir.File("notes.jpg"), "not a picture");
  const std::string f = MakePicture("pic.gif", 2000, 1000);
  ASSERT_TRUE(Run({"#" + dir.File("folder.jpg"), "#" + dir.File("sub"), "@" + dir.File("notes.jpg"), "@" + f, ""},
                  {800, false, false}));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_EQ(previews.size(), 1u) << "only the picture is shown";
  EXPECT_EQ(ReadText(dir.File("notes.jpg")), "not a picture");
}

TEST_F(ToSmallRunTest, BmpAndGifPicturesAreReducedInTheirOwnFormat) {
  const std::string bmp = MakePicture("wide.bmp", 2000, 1000);
  const std::string gif = MakePicture("tall.GIF", 900, 1800);
  ASSERT_TRUE(Run({"@" + bmp, "@" + gif}, {1200, false, false}));
  struct Case {
    std::string file;
    const char* magic;
    int w, h;
  } cases[] = {{bmp, "BM", 1200, 600}, {gif, "GIF89a", 600, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = ReadAll(c.file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::strlen(c.magic)), c.magic);
    TBitmap back;
    PictureInfo info;
    LoadPicture(back, info, c.file);
    EXPECT_EQ(back.Width(), c.w);
    EXPECT_EQ(back.Height(), c.h);
  }
}

TEST_F(ToSmallRunTest, AbortAfterTheThirdOfTenLeavesTheRestUntouched) {
  std::vector<std::string> entries, names;
  for (int i = 1; i <= 10; ++i) {
    names.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 300, 200));
    entries.push_back("@" + names.back());
  }
  const auto before = ReadAll(names[3]);
  // Abort pressed while the third file was worked on is seen at the next step.
  EXPECT_FALSE(Run(entries, {100, false, false}, 4));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(names[i]);
    TBitmap back;
    back.LoadFromFile(names[i]);
    EXPECT_EQ(back.Width(), i < 3 ? 100 : 300);
  }
  for (int i = 3; i < 10; ++i) EXPECT_EQ(ReadAll(names[i]), before);
}

TEST_F(ToSmallRunTest, ACorruptJpegEndsTheRunAndKeepsTheFilesBeforeAndAfter) {
  const std::string a = MakePicture("a.jpg", 1000, 800), c = MakePicture("c.jpg", 1000, 800);
  const std::string b = dir.File("b.jpg");
  auto broken = ReadAll(a);
  broken.resize(broken.size() / 3);
  std::fill(broken.begin() + 400, broken.end(), 0x5A);
  WriteAll(b, broken);
  const auto cBefore = ReadAll(c);
  try {
    Run({"@" + a, "@" + b, "@" + c}, {500, false, false});
    ADD_FAILURE() << "the corrupt file was not reported";
  } catch (const TPictureReadError& e) {
    EXPECT_NE(std::string(e.what()).find(b), std::string::npos) << e.what();
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  TBitmap back;
  PictureInfo info;
  LoadPicture(back, info, a);
  EXPECT_EQ(back.Width(), 500);
  EXPECT_EQ(back.Height(), 400);
  EXPECT_EQ(ReadAll(b), broken);
  EXPECT_EQ(ReadAll(c), cBefore);
}

// Renaming over a file needs no right to write it: the run must look first. A JPEG its user may
// not write (chmod 444) is shown, left as it is without a word, and the run goes on; a BMP the
// same way ends the run with the writer's reason, and the files after it stay untouched.
TEST_F(ToSmallRunTest, AFileTheUserMayNotWriteIsNotReplaced) {
  if (RanAsNobody()) return;
  const std::string locked = MakePicture("locked.jpg", 2000, 1000), open = MakePicture("open.jpg", 2000, 1000);
  const std::string lockedBmp = MakePicture("locked.bmp", 2000, 1000), after = MakePicture("after.bmp", 2000, 1000);
  for (const std::string& f : {locked, lockedBmp}) ASSERT_EQ(chmod(f.c_str(), 0444), 0);
  const auto jpegBefore = ReadAll(locked), bmpBefore = ReadAll(lockedBmp), afterBefore = ReadAll(after);

  ASSERT_TRUE(Run({"@" + locked, "@" + open}, {800, true, false}));
  EXPECT_EQ(previews.size(), 2u) << "the read-only picture is shown all the same";
  EXPECT_EQ(ReadAll(locked), jpegBefore);
  TBitmap back;
  PictureInfo info;
  LoadPicture(back, info, open);
  EXPECT_EQ(back.Width(), 800);

  try {
    Run({"@" + lockedBmp, "@" + after}, {800, false, false});
    ADD_FAILURE() << "the read-only BMP was not reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(lockedBmp + ": 書き込みが許可されていないファイルです"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ReadAll(lockedBmp), bmpBefore);
  EXPECT_EQ(ReadAll(after), afterBefore);
  EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"after.bmp", "locked.bmp", "locked.jpg", "open.jpg"}));
}

// A FIFO named like a picture ends the run with the usual message at once, instead of holding it
// in open() for good; the pictures before it are done.
TEST_F(ToSmallRunTest, AFifoNamedLikeAPictureEndsTheRunWithoutWaiting) {
  const std::string a = MakePicture("a.jpg", 1000, 800);
  WatchedFifo fifo(dir.File("b.jpg"));
  try {
    Run({"@" + a, "@" + fifo.Name()}, {500, false, false});
    ADD_FAILURE() << "the FIFO was not reported";
  } catch (const TPictureReadError& e) {
    EXPECT_EQ(std::string(e.what()), "画像ファイル「" + fifo.Name() + "」を読み込めません。\n通常のファイルではありません");
  }
  EXPECT_EQ(fifo.Waits(), 0);
  TBitmap back;
  PictureInfo info;
  LoadPicture(back, info, a);
  EXPECT_EQ(back.Width(), 500);
}

TEST_F(ToSmallRunTest, AFileListedTwiceIsReadAgainAfterItsFirstWrite) {
  // Stamped and reduced once, then stamped again on the reduced picture: the second pass must
  // see the first one's file, also when the second entry is a link to it.
  const std::string once = MakePicture("once.bmp", 3200, 1600), twice = MakePicture("twice.bmp", 3200, 1600);
  const std::string viaLink = MakePicture("vialink.bmp", 3200, 1600), link = dir.File("link.bmp");
  ASSERT_EQ(symlink(viaLink.c_str(), link.c_str()), 0);
  // A BMP's shot date is its file time, which a write sets to the clock: every entry is read with
  // the same time, so that the two files stamped alike come out alike in whichever second.
  auto sameTimes = [&] {
    for (const std::string& f : {once, twice, viaLink}) EXPECT_TRUE(files::SetFileTime(f, {2008, 9, 26, 11, 22, 34}));
  };
  sameTimes();
  ASSERT_TRUE(Run({"@" + once}, {800, true, true}));
  run.Step = [&](int) {
    sameTimes();
    return true;
  };
  ASSERT_TRUE(run.Run({"@" + twice, "@" + twice, "@" + viaLink, "@" + link}, {800, true, true}));
  EXPECT_NE(ReadAll(twice), ReadAll(once));
  EXPECT_EQ(ReadAll(link), ReadAll(twice));
  TBitmap back;
  back.LoadFromFile(twice);
  EXPECT_EQ(back.Width(), 800);
  EXPECT_EQ(back.Height(), 400);
}

TEST_F(ToSmallRunTest, ALineOfOnePixelKeepsOneRow) {
  struct Case {
    const char* name;
    int w, h, wantW, wantH, previewW, previewH;
  } cases[] = {{"row.bmp", 3000, 1, 800, 1, 160, 1}, {"column.bmp", 1, 3000, 1, 800, 1, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    previews.clear();
    const std::string f = MakePicture(c.name, c.w, c.h);
    ASSERT_TRUE(Run({"@" + f}, {800, false, false}));
    TBitmap back;
    back.LoadFromFile(f);
    ASSERT_EQ(back.Width(), c.wantW);
    ASSERT_EQ(back.Height(), c.wantH);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].Width, c.previewW);
    EXPECT_EQ(previews[0].Height, c.previewH);
    // The gradient runs along the line: dark at its start, bright at its end, no white row mixed in.
    const TColor first = PixelAt(back, 0, 0), last = PixelAt(back, c.wantW - 1, c.wantH - 1);
    EXPECT_EQ(GetBValue(first), 40);
    EXPECT_EQ(GetBValue(last), 40);
    EXPECT_LT(GetRValue(first) + GetGValue(first), 10);
    EXPECT_GT(GetRValue(last) + GetGValue(last), 240);
  }
}

}  // namespace

// The shot-time change's run on real files in a temporary folder: the keys, the scan of the first
// 64 KB, the rename, the file time, the preview, and the safe write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "forms/unitdatechange/model/UnitdatechangeRun.h"
#include "imgtools/Imgtools.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {
using namespace std::string_literals;

// DateKey turns these into "2008:09:25 " and "2010:09:25 ", the bytes the run looks for and
// writes.
const TDateFields kOld{2008, 9, 25}, kNew{2010, 9, 25};

// A photo with the program's EXIF block (DateTime, DateTimeOriginal) and a 160 x 120 thumbnail.
void MakePhoto(const std::string& file, const char* shotDate, int w = 640, int h = 480) {
  TBitmap bmp;
  // A gradient gives the JPEG real content and a thumbnail to preview.
  Make(bmp, w, h, [&](int x, int y) { return Pix(x * 255 / w, y * 255 / h, 90); });
  PictureInfo info;
  std::strcpy(info.ShotDate, shotDate);
  ASSERT_TRUE(WriteJpegWithExif(bmp, info, file));
}

std::vector<std::size_t> Find(const std::vector<uint8_t>& bytes, const std::string& text) {
  std::vector<std::size_t> at;
  // The search moves on one byte after each hit, so overlapping hits are all found.
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), text.begin(), text.end())) != bytes.end(); ++it)
    at.push_back(std::size_t(it - bytes.begin()));
  return at;
}

// Names are sorted and each is followed by a blank, so listing order does not matter. Hidden files
// such as ".filler" are included.
std::string Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : files::ListFolder(folder)) names.push_back(e.Name);
  std::sort(names.begin(), names.end());
  std::string all;
  for (const auto& n : names) all += n + " ";
  return all;
}

class DateChangeRunTest : public testing::Test {
 protected:
  bool Run(const std::vector<std::string>& entries, bool rename = true, int abortAt = 0) {
    // Positions start at 1, one per entry. Step returns false at abortAt, which stops the run
    // there; 0 never matches, so no run is stopped by default.
    run.Step = [&](int position) {
      steps.push_back(position);
      return position != abortAt;
    };
    // Only the size of each preview is kept. A width of 0 means an empty preview.
    run.Preview = [&](const TBitmap& p) { previews.push_back({p.Width(), p.Height()}); };
    // Returns false when Step stopped the run.
    return run.Run(entries, kOld, kNew, rename);
  }

  TempDir dir;
  TDateChangeRun run;
  std::vector<int> steps;
  std::vector<TSize> previews;
};

TEST(DateChangeFields, NumbersKeysAndTheLastFailingCheck) {
  struct Number {
    const char* text;
    int n;
  } numbers[] = {{"2008", 2008}, {" 9", 9}, {"", 0}, {"12ab", 12}, {"a1", 0}, {"-3", 0}};
  for (const Number& c : numbers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateFieldNumber(c.text), c.n);
  }
  // The month and day are padded to two digits and a blank is added, matching the layout of an
  // EXIF date-time up to its time.
  EXPECT_EQ(DateKey({2008, 9, 25}), "2008:09:25 ");
  EXPECT_EQ(DateKey({1900, 12, 1}), "1900:12:01 ");

  struct Case {
    const char* name;
    TDateFields a, b;
    const char* error;
  } cases[] = {
      {"both fine", {2008, 9, 25}, {2010, 9, 25}, ""},
      {"limits", {1900, 1, 1}, {2100, 12, 31}, ""},
      {"an old February 30 passes: such a date is mended", {2008, 2, 30}, {2010, 2, 28}, ""},
      {"new February 29 of a leap year", {2008, 9, 25}, {2012, 2, 29}, ""},
      {"new February 29 of another year", {2008, 9, 25}, {2009, 2, 29}, "日・エラー"},
      {"new February 30", {2008, 9, 25}, {2010, 2, 30}, "日・エラー"},
      {"new April 31", {2008, 9, 25}, {2010, 4, 31}, "日・エラー"},
      {"new April 31 with a bad old month", {2008, 13, 25}, {2010, 4, 31}, "日・エラー"},
      {"old month 13", {2008, 13, 25}, {2010, 9, 25}, "月・エラー"},
      {"new month 13", {2008, 9, 25}, {2010, 13, 25}, "月・エラー"},
      {"month 0", {2008, 0, 25}, {2010, 9, 25}, "月・エラー"},
      {"year 1899", {1899, 9, 25}, {2010, 9, 25}, "年・エラー"},
      {"year 2101", {2008, 9, 25}, {2101, 9, 25}, "年・エラー"},
      {"bad year and bad day", {1899, 9, 25}, {2010, 9, 32}, "日・エラー"},
      {"bad year and month", {2008, 14, 25}, {0, 9, 25}, "月・エラー"},
      {"day 0", {2008, 9, 0}, {2010, 9, 25}, "日・エラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateFieldsError(c.a, c.b), c.error);
  }
}

TEST(DateChangeKeys, OnlyADateFollowedByABlankAndNotInTheLast19Bytes) {
  const std::string oldKey = "2008:09:25 ", newKey = "2010:09:25 ";
  struct Case {
    const char* name;
    std::string text;
    std::string want;
    long last;
  } cases[] = {
      {"three dates", "2008:09:25 14:03:07\0"s + "2008:09:25 14:03:07\0"s + "2008:09:25 14:03:07\0tail-of-twenty-bytes"s,
       "2010:09:25 14:03:07\0"s + "2010:09:25 14:03:07\0"s + "2010:09:25 14:03:07\0tail-of-twenty-bytes"s, 40},
      {"no blank after the date", "x2008:09:25T14:03:07 and more than nineteen bytes",
       "x2008:09:25T14:03:07 and more than nineteen bytes", -1},
      {"another day", "2008:09:26 14:03:07 and more than nineteen bytes",
       "2008:09:26 14:03:07 and more than nineteen bytes", -1},
      {"at n - 20 changed", std::string(5, '.') + "2008:09:25 " + std::string(9, '.'),
       std::string(5, '.') + "2010:09:25 " + std::string(9, '.'), 5},
      {"at n - 19 kept", std::string(5, '.') + "2008:09:25 " + std::string(8, '.'),
       std::string(5, '.') + "2008:09:25 " + std::string(8, '.'), -1},
      {"shorter than 19 bytes", "2008:09:25 14:03", "2008:09:25 14:03", -1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "s" literals keep the embedded zero bytes in the strings, which a plain C string would
    // cut off.
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(ReplaceDateKeys(bytes.data(), bytes.size(), oldKey, newKey), c.last);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.want);
  }
}

TEST_F(DateChangeRunTest, ThreeDatesAreMovedTheFileRenamedAndItsTimeSet) {
  // A camera's photo (DateTime, DateTimeOriginal and DateTimeDigitized alike, a 160 x 120
  // thumbnail) whose shot date is made 2008:09:25 14:03:07.
  const std::string f = dir.File("IMG_0001.JPG");
  auto bytes = ReadAll(TestData("exif/exif-org/canon-ixus.jpg"));
  // This picture holds its shot date three times: DateTime, DateTimeOriginal and
  // DateTimeDigitized.
  const auto at = Find(bytes, "2001:06:09 15:17:32");
  ASSERT_EQ(at.size(), 3u);
  for (std::size_t p : at) std::memcpy(&bytes[p], "2008:09:25 14:03:07", 19);
  WriteAll(f, bytes);
  // An unusual mode makes the check below show that the rewritten file keeps its permissions.
  chmod(f.c_str(), 0640);
  auto want = bytes;
  // The old and new dates share month and day, so writing "2010" over each year gives the expected
  // bytes.
  for (std::size_t p : at) std::memcpy(&want[p], "2010", 4);

  ASSERT_TRUE(Run({"@" + f}));
  const std::string renamed = dir.File("20100925-140307.jpg");
  EXPECT_EQ(Entries(dir.Path()), "20100925-140307.jpg ");
  EXPECT_EQ(ReadAll(renamed), want) << "the same bytes as an overwrite of the first 64 KB in place";
  // The expected file time, 14:03:06, is one second before the shot time 14:03:07.
  EXPECT_EQ(files::GetFileTime(renamed), (TDateTime{2010, 9, 25, 14, 3, 6}));
  struct stat st {};
  ASSERT_EQ(stat(renamed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  const std::string tags =
      RunCommand("exiftool -s -s -DateTimeOriginal -CreateDate -ModifyDate " + Quote(renamed));
  EXPECT_EQ(tags, "DateTimeOriginal: 2010:09:25 14:03:07\nCreateDate: 2010:09:25 14:03:07\n"
                  "ModifyDate: 2010:09:25 14:03:07\n");
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Width, 160);
  EXPECT_EQ(previews[0].Height, 120);
  // Info is left holding the EXIF read from the file that was changed.
  EXPECT_STREQ(run.Info.ShotDate, "2010:09:25 14:03:07");
}

// A camera file with its EXIF block after a JFIF segment and an Orientation tag (6: stored turned
// to the left): the dates are moved, nothing else changes, and the preview is upright.
TEST_F(DateChangeRunTest, ABlockAfterJfifIsChangedAndItsOrientationKept) {
  const std::string f = dir.File("IMG_0004.JPG");
  auto bytes = ReadAll(TestData("exif/Canon_40D.jpg"));
  // The bytes at 2 and 3, FF E0, are an APP0 segment, so the EXIF block comes second.
  ASSERT_EQ(bytes[3], 0xE0) << "a JFIF segment first";
  for (std::size_t p : Find(bytes, "2008:05:30 15:56:01")) std::memcpy(&bytes[p], "2008:09:25 14:03:07", 19);
  WriteAll(f, bytes);
  // The "&& echo ok" prints ok only when exiftool succeeded. -n writes the number 6 as it is.
  ASSERT_EQ(RunCommand("exiftool -q -overwrite_original -n -IFD0:Orientation=6 " + Quote(f) + " && echo ok"), "ok\n");
  const auto before = ReadAll(f);
  // This checks that exiftool left the JFIF segment in first place.
  ASSERT_EQ(before[3], 0xE0) << "still a JFIF segment first";
  const auto at = Find(before, "2008:09:25 14:03:07");
  ASSERT_GE(at.size(), 2u);
  auto want = before;
  for (std::size_t p : at) std::memcpy(&want[p], "2010", 4);

  ASSERT_TRUE(Run({"@" + f}, false));
  EXPECT_EQ(ReadAll(f), want) << "only the dates change";
  EXPECT_EQ(RunCommand("exiftool -s -s -n -IFD0:Orientation -DateTimeOriginal " + Quote(f)),
            "Orientation: 6\nDateTimeOriginal: 2010:09:25 14:03:07\n");
  EXPECT_STREQ(run.Info.ShotDate, "2010:09:25 14:03:07");
  EXPECT_EQ(run.Info.Orientation, 6u);
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2010, 9, 25, 14, 3, 6}));
  ASSERT_EQ(previews.size(), 1u);
  // The turned thumbnail is taller than it is wide, so its height is scaled to 160.
  EXPECT_EQ(previews[0].Height, 160) << "the 68 x 46 thumbnail shown upright";
  EXPECT_LT(previews[0].Width, 160);
}

// An EXIF block behind 100 KB of other segments (a large ICC profile) is found whole.
TEST_F(DateChangeRunTest, ABlockPastTheFirst64KBIsChangedWhole) {
  const std::string f = dir.File("icc.jpg");
  auto bytes = ReadAll(TestData("exif/exif-org/canon-ixus.jpg"));
  const auto at = Find(bytes, "2001:06:09 15:17:32");
  ASSERT_EQ(at.size(), 3u);
  for (std::size_t p : at) std::memcpy(&bytes[p], "2008:09:25 14:03:07", 19);
  std::vector<uint8_t> padding;
  // Each APP2 segment's length field counts its own two bytes, so one segment takes 4 + 49998 =
  // 50002 bytes. The two together push the EXIF block back by 100004 bytes.
  for (int i = 0; i < 2; ++i) {
    const std::size_t length = 50000;
    padding.insert(padding.end(), {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length)});
    padding.insert(padding.end(), length - 2, 'p');
  }
  // Inserting at 2 places the padding right after the SOI marker, before every other segment.
  bytes.insert(bytes.begin() + 2, padding.begin(), padding.end());
  WriteAll(f, bytes);
  auto want = bytes;
  for (std::size_t p : Find(bytes, "2008:09:25 14:03:07")) {
    // Every date lies past the head, so none of them can be changed by the head scan alone.
    ASSERT_GT(p, kDateChangeHead);
    std::memcpy(&want[p], "2010", 4);
  }
  ASSERT_TRUE(Run({"@" + f}, false));
  EXPECT_EQ(ReadAll(f), want);
  EXPECT_EQ(RunCommand("exiftool -s -s -DateTimeOriginal " + Quote(f)), "DateTimeOriginal: 2010:09:25 14:03:07\n");
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Width, 160);
}

TEST_F(DateChangeRunTest, WithoutRenameTheNameStays) {
  const std::string f = dir.File("keep.jpeg");
  MakePhoto(f, "2008:09:25 14:03:07");
  ASSERT_TRUE(Run({"@" + f}, false));
  EXPECT_EQ(Entries(dir.Path()), "keep.jpeg ");
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2010, 9, 25, 14, 3, 6}));
}

TEST_F(DateChangeRunTest, WithEveryNameTakenTheFileKeepsItsNameAndGetsItsTime) {
  WriteText(dir.File("20100925-140307.jpg"), "taken");
  // The plain name and all 26 names with a to z after the time are taken, 27 in all.
  for (char c = 'a'; c <= 'z'; ++c) WriteText(dir.File(std::string("20100925-140307") + c + ".jpg"), "taken");
  const std::string f = dir.File("IMG_0002.JPG");
  MakePhoto(f, "2008:09:25 14:03:07");
  ASSERT_TRUE(Run({"@" + f}));
  PictureInfo info;
  ReadExifInfo(info, f);
  EXPECT_STREQ(info.ShotDate, "2010:09:25 14:03:07");
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2010, 9, 25, 14, 3, 6}));
  // The file that held the taken name is not overwritten.
  EXPECT_EQ(ReadText(dir.File("20100925-140307.jpg")), "taken");
}

TEST_F(DateChangeRunTest, OtherDaysFoldersOtherFilesAndReadOnlyFilesAreLeftAlone) {
  const std::string other = dir.File("other.jpg"), locked = dir.File("locked.jpg"), gif = dir.File("pic.gif");
  MakePhoto(other, "2008:09:26 14:03:07");
  MakePhoto(locked, "2008:09:25 14:03:07");
  WriteText(gif, "GIF89a 2008:09:25 14:03:07 and more than nineteen bytes");
  ASSERT_TRUE(files::CreateDir(dir.File("sub")));
  ASSERT_TRUE(files::CreateDir(dir.File("folder.jpg")));
  const TDateTime t{2012, 3, 4, 5, 6, 8};
  // A known file time on each file shows whether the run touched it.
  for (const std::string& f : {other, locked, gif}) ASSERT_TRUE(files::SetFileTime(f, t));
  const auto otherBytes = ReadAll(other), lockedBytes = ReadAll(locked);
  {
    ReadOnlyGuard guard(locked);
    // The entries are folders, one of them named like a JPEG, a GIF, a read-only photo, a photo of
    // another day, and an empty entry. Each still counts a step, and none is changed or previewed.
    // The guard's scope ends before the checks that follow.
    ASSERT_TRUE(Run({"#" + dir.File("folder.jpg"), "#" + dir.File("sub"), "@" + gif, "@" + locked, "@" + other, ""}));
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(previews.empty());
  EXPECT_EQ(Entries(dir.Path()), "folder.jpg locked.jpg other.jpg pic.gif sub ");
  EXPECT_EQ(ReadAll(other), otherBytes);
  EXPECT_EQ(ReadAll(locked), lockedBytes);
  for (const std::string& f : {other, locked, gif}) EXPECT_EQ(files::GetFileTime(f), t) << f;
}

TEST_F(DateChangeRunTest, OnlyTheFirst64KBAreSearchedAndTheRestIsCopied) {
  // A date right before the end of the head, one in its last 19 bytes and one past it.
  const std::string f = dir.File("long.jpg");
  std::vector<uint8_t> bytes(200000);
  // The pattern i * 7 + 3 fills the file with bytes, so the only dates in it are the three put
  // below.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  auto put = [&](std::size_t p, const std::string& text) { std::copy(text.begin(), text.end(), bytes.begin() + long(p)); };
  // This date starts at 65496, 40 bytes before the end of the 64 KB head, with more than 20 bytes
  // of the head after it, so it is changed.
  put(65536 - 40, "2008:09:25 10:11:12");
  // This key starts at 65517, inside the head's last 19 bytes, so it is kept, by the same rule as
  // for a short buffer.
  put(65536 - 19, "2008:09:25 ");
  // This date lies past the head in a file with no EXIF block, so it is copied as it is.
  put(70000, "2008:09:25 10:11:12");
  WriteAll(f, bytes);
  auto want = bytes;
  std::memcpy(&want[65536 - 40], "2010", 4);
  ASSERT_TRUE(Run({"@" + f}, false));
  EXPECT_EQ(ReadAll(f), want);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Width, 0) << "no EXIF thumbnail: the monitor stays blue";
}

TEST_F(DateChangeRunTest, AbortAfterTheThirdOfTenStopsBeforeTheFourth) {
  std::vector<std::string> entries;
  for (int i = 1; i <= 10; ++i) {
    const std::string f = dir.File("p" + std::to_string(i) + ".jpg");
    MakePhoto(f, "2008:09:25 14:03:07", 64, 48);
    entries.push_back("@" + f);
  }
  // Step returns false at position 4 before the fourth file is touched. Run reports the stop by
  // returning false.
  EXPECT_FALSE(Run(entries, false, 4));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  for (int i = 1; i <= 10; ++i) {
    PictureInfo info;
    ReadExifInfo(info, dir.File("p" + std::to_string(i) + ".jpg"));
    EXPECT_STREQ(info.ShotDate, i <= 3 ? "2010:09:25 14:03:07" : "2008:09:25 14:03:07") << i;
  }
}

TEST_F(DateChangeRunTest, AnImpossibleNewDateIsRefusedBeforeAnyFileIsTouched) {
  const std::string f = dir.File("IMG_0003.JPG");
  MakePhoto(f, "2008:09:25 14:03:07");
  const TDateTime t{2012, 3, 4, 5, 6, 8};
  ASSERT_TRUE(files::SetFileTime(f, t));
  const auto before = ReadAll(f);
  // Step is set here so the test can show that it is never called. Preview is left unset.
  run.Step = [&](int position) {
    steps.push_back(position);
    return true;
  };
  for (const TDateFields& impossible : {TDateFields{2009, 2, 30}, TDateFields{2009, 2, 29}, TDateFields{2010, 4, 31}}) {
    SCOPED_TRACE(DateKey(impossible));
    try {
      // An impossible new date throws before the first step. The message quotes the date key
      // without its trailing blank.
      run.Run({"@" + f}, kOld, impossible, true);
      ADD_FAILURE() << "the impossible date was not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "新・日付 " + DateKey(impossible).substr(0, 10) + " は暦にない日付です。");
    }
  }
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(Entries(dir.Path()), "IMG_0003.JPG ");
  EXPECT_EQ(ReadAll(f), before);
  EXPECT_EQ(files::GetFileTime(f), t);
}

TEST_F(DateChangeRunTest, AWriteThatFailsOnAFullDiskLeavesTheFileAsItWas) {
  SmallDisk disk;
  // The test is skipped when no small disk can be mounted, and the reason is printed.
  if (!disk.Mounted()) GTEST_SKIP() << "no full disk to write on: " << disk.Why();
  const std::string f = disk.File("photo.jpg"), after = disk.File("zphoto.jpg");
  MakePhoto(f, "2008:09:25 14:03:07", 200, 150);
  MakePhoto(after, "2008:09:25 14:03:07", 200, 150);
  const TDateTime t{2012, 3, 4, 5, 6, 8};
  ASSERT_TRUE(files::SetFileTime(f, t));
  const auto before = ReadAll(f), afterBytes = ReadAll(after);
  // Filling the disk makes the rewrite of the first file fail.
  disk.Fill();
  try {
    Run({"@" + f, "@" + after});
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const std::runtime_error& e) {
    // The exception's text names the file that could not be written.
    EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
  }
  // The run stops at the first file, so the second entry never gets a step.
  EXPECT_EQ(steps, std::vector<int>{1});
  EXPECT_EQ(ReadAll(f), before);
  EXPECT_EQ(files::GetFileTime(f), t);
  EXPECT_EQ(ReadAll(after), afterBytes);
  // ".filler" is the file that filled the disk. No other name appears, so the failed write left no
  // temporary file behind.
  EXPECT_EQ(Entries(disk.Path()), ".filler photo.jpg zphoto.jpg ") << "no temporary file is left";
}

}  // namespace

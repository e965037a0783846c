// Picture load and save: formats by extension, the three shot-date sources, saving safely,
// the read-only refusal and the overwrite question, and backups of deleted pictures.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "support/PictureHelpers.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/PictureFile.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/Trash.h"

namespace {

// The copy is a new file, so its time is the moment of copying; tests that rely on the file time
// set it afterwards, as Plain does.
void Copy(const std::string& from, const std::string& to) { WriteAll(to, ReadAll(from)); }

// The names in a folder, sorted, each followed by a blank.
std::string Entries(const std::string& dir) {
  // Collecting into a std::set makes the listing independent of directory_iterator's order. The
  // blank after each name makes an empty folder give "" and lets the tests spell a listing as "a b
  // ". Names beginning with a dot are listed too.
  std::set<std::string> sorted;
  for (const auto& e : std::filesystem::directory_iterator(dir)) sorted.insert(e.path().filename().string());
  std::string names;
  for (const std::string& n : sorted) names += n + " ";
  return names;
}

// Each test gets a fresh temporary folder and a scripted UI whose Messages record every dialog.
// stamp is the file time that Plain puts on its copies, and stampText is the shot date a load must
// report when it falls back to that file time.
class LoadTest : public ::testing::Test {
 protected:
  // testorig.jpg: 227 x 149, no EXIF block.
  std::string Plain(const std::string& name) {
    // Setting the time after the copy makes the fallback date predictable: a load that finds
    // neither an EXIF date nor a dated name must give stampText.
    const std::string f = dir.File(name);
    Copy(TestData("jpeg/testorig.jpg"), f);
    files::SetFileTime(f, stamp);
    return f;
  }
  TempDir dir;
  ScopedScriptedUi ui;
  const TDateTime stamp{2019, 4, 5, 6, 7, 8};
  const std::string stampText = "2019/04/05 06:07:08";
};

TEST_F(LoadTest, JpegExtensions) {
  struct Case {
    const char* name;
    int width;
  };
  // .JPEG, .jpeg and .JPG decode the same 227 x 149 JPEG. .jpe and .png give width 0 even though
  // the bitmap started at 3 x 3, so the load clears the bitmap rather than leaving it alone. Even
  // these give a 32-bit bitmap and the file-time shot date.
  const Case cases[] = {{"photo.JPEG", 227}, {"photo.jpeg", 227}, {"photo.JPG", 227}, {"photo.jpe", 0}, {"photo.png", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    bmp.SetSize(3, 3);
    PictureInfo info;
    LoadPicture(bmp, info, Plain(c.name));
    EXPECT_EQ(bmp.Width(), c.width);
    // The height is 149 only where a picture was decoded; a cleared bitmap is 0 by 0.
    EXPECT_EQ(bmp.Height(), c.width ? 149 : 0);
    EXPECT_EQ(bmp.PixelFormat(), pf32bit);
    EXPECT_EQ(info.ShotDate, stampText) << "no EXIF, no dated name: the file time";
  }
  EXPECT_TRUE(ui.ui.Messages.empty());
}

TEST_F(LoadTest, JpegNameWithoutJpegDataGivesAnEmptyPicture) {
  // GIF bytes behind a .jpg name give an empty bitmap and no dialog; the test also expects no
  // exception to escape here.
  const std::string gif = dir.File("really-a-gif.jpg");
  Copy(TestData("gif/giflib/pic/porsche.gif"), gif);
  TBitmap bmp;
  PictureInfo info;
  LoadPicture(bmp, info, gif);
  EXPECT_TRUE(bmp.Empty());
  // The same info is reused, so the empty ShotDate shows that the missing file's load clears the
  // date rather than keeping the first load's.
  LoadPicture(bmp, info, dir.File("missing.jpg"));
  EXPECT_TRUE(bmp.Empty());
  EXPECT_STREQ(info.ShotDate, "") << "a missing file cannot be opened for writing";
  EXPECT_TRUE(ui.ui.Messages.empty());
}

TEST_F(LoadTest, ShotDateFromTheFileName) {
  struct Case {
    const char* name;
    const char* shotDate;  // nullptr: the file time
  };
  // A dated name is eight date digits, a hyphen and six time digits, with anything after them
  // ignored: "20080926-112233b.jpg" gives "2008/09/26 11:22:33". Accepted years run from 1980 to
  // 2099. An underscore, year 1979 or 2100, month 13, day 32, hour 24, minute 60, second 60, too
  // few digits, or no digits at all fall back to the file time.
  const Case cases[] = {
      {"20080926-112233.jpg", "2008/09/26 11:22:33"},
      {"20080926-112233b.jpg", "2008/09/26 11:22:33"},
      {"19800101-000000.jpg", "1980/01/01 00:00:00"},
      {"20991231-235959x.JPG", "2099/12/31 23:59:59"},
      {"20080926_112233.jpg", nullptr},
      {"19791231-235959.jpg", nullptr},
      {"21000101-000000.jpg", nullptr},
      {"20081326-112233.jpg", nullptr},
      {"20080932-112233.jpg", nullptr},
      {"20080926-242233.jpg", nullptr},
      {"20080926-116033.jpg", nullptr},
      {"20080926-112260.jpg", nullptr},
      {"2008092.jpg", nullptr},
      {"IMG_0001.jpg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    PictureInfo info;
    LoadPicture(bmp, info, Plain(c.name));
    EXPECT_EQ(bmp.Width(), 227);
    EXPECT_EQ(info.ShotDate, c.shotDate ? std::string(c.shotDate) : stampText);
  }
}

// The copy carries a dated name, yet the EXIF date wins, and it keeps EXIF's colon form rather
// than the slashes of a name or file time. ExifWidth and Model also come from the EXIF block.
TEST_F(LoadTest, ExifDateWinsOverTheName) {
  const std::string f = dir.File("20080926-112233.jpg");
  Copy(TestData("exif/gps/DSCN0010.jpg"), f);
  TBitmap bmp, thumb;
  PictureInfo info;
  LoadPicture(bmp, info, f);
  EXPECT_STREQ(info.ShotDate, "2008:10:22 16:28:39");
  EXPECT_STREQ(info.Model, "COOLPIX P6000");
  EXPECT_EQ(info.ExifWidth, 640u);
  EXPECT_EQ(bmp.Width(), 640);
  EXPECT_EQ(info.ThumbOffsetEntry, 0u) << "no thumbnail asked for";

  // Only when a thumbnail bitmap is passed is the thumbnail located and decoded. ThumbOffsetEntry
  // then becomes non-zero (4504 for this file), and the thumbnail is 160 x 120.
  LoadPicture(bmp, info, f, &thumb);
  EXPECT_EQ(info.ThumbOffsetEntry, 4504u);
  EXPECT_EQ(thumb.Width(), 160);
  EXPECT_EQ(thumb.Height(), 120);
}

TEST_F(LoadTest, ReadOnlyFileWithoutDateStaysUndated) {
  // This file is the same as Plain's other copies except that it is read-only. Here the file-time
  // fallback gives no date at all, so ShotDate stays empty.
  const std::string f = Plain("IMG_0002.jpg");
  ReadOnlyGuard guard(f);
  TBitmap bmp;
  PictureInfo info;
  LoadPicture(bmp, info, f);
  EXPECT_EQ(bmp.Width(), 227);
  EXPECT_STREQ(info.ShotDate, "");
}

TEST(FileTimeShotDate, NumbersInTheShapeOfAShotDateWhateverTheLocale) {
  struct Case {
    TDateTime t;
    const char* text;
  } const cases[] = {
      {{2008, 9, 26, 11, 22, 33}, "2008/09/26 11:22:33"},
      {{1980, 1, 1, 0, 0, 0}, "1980/01/01 00:00:00"},
      {{2107, 12, 31, 23, 59, 58}, "2107/12/31 23:59:58"},
  };
  // Each time comes out as zero-padded numbers with slashes and colons, whatever QLocale says. The
  // 2107 case lies outside the 1980 to 2099 years that a dated name accepts, so that range does
  // not limit this function.
  for (const Case& c : cases) EXPECT_EQ(FileTimeShotDate(c.t), c.text);
}

TEST_F(LoadTest, GifAndBmpArriveAs32Bit) {
  struct Case {
    const char* file;
    int w, h;
  };
  // One GIF and two BMPs, 24-bit and 8-bit palette, all of which must come back as 32-bit bitmaps.
  const Case cases[] = {{"gif/giflib/pic/porsche.gif", 320, 200}, {"bmp/g/rgb24.bmp", 127, 64}, {"bmp/g/pal8.bmp", 127, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string f = dir.File(files::ExtractFileName(c.file));
    Copy(TestData(c.file), f);
    TBitmap bmp;
    PictureInfo info;
    LoadPicture(bmp, info, f);
    EXPECT_EQ(bmp.Width(), c.w);
    EXPECT_EQ(bmp.Height(), c.h);
    EXPECT_EQ(bmp.PixelFormat(), pf32bit);
    // The fourth byte of each loaded pixel is zero, as checked at the centre.
    EXPECT_EQ(XAt(bmp, c.w / 2, c.h / 2), 0);
    // The "[0]" makes ImageMagick decode only the first frame of a GIF. A Max of 0 demands an
    // exact match with the loader's pixels.
    const Difference d = Compare(bmp, DecodeWithTool("convert " + Quote(f) + "[0] ppm:-"));
    EXPECT_EQ(d.Max, 0) << Describe(d);
  }
}

TEST_F(LoadTest, CodecErrorsReachTheCaller) {
  // Each broken file is a valid signature followed by too few bytes: a GIF header cut off after
  // one byte, a JPEG cut off inside a frame header, and a BMP cut off after three bytes.
  const std::string gif = dir.File("broken.gif"), jpg = dir.File("broken.jpg"), bmp = dir.File("broken.bmp");
  WriteAll(gif, {'G', 'I', 'F', '8', '9', 'a', 1});
  WriteAll(jpg, {0xFF, 0xD8, 0xFF, 0xC0, 0x00});
  WriteAll(bmp, {'B', 'M', 1, 2, 3});
  // A folder with a .bmp name must be refused as not a regular file rather than read.
  files::CreateDir(dir.File("folder.bmp"));
  struct Case {
    std::string file, detail;
  } cases[] = {
      {gif, "GIF のデータが壊れているか、途中で切れています。"},
      {jpg, "JPEG のデータが壊れているか、途中で切れています。"},
      {bmp, "BMP のデータが壊れているか、途中で切れています。"},
      {dir.File("missing.gif"), std::strerror(ENOENT)},
      {dir.File("folder.bmp"), "通常のファイルではありません"},
  };
  // Every case must throw a std::runtime_error whose text is the fixed head naming the file, then
  // the codec's or the system's detail (strerror(ENOENT) for the missing GIF). The bitmap stays
  // empty after the throw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TBitmap picture;
    PictureInfo info;
    try {
      LoadPicture(picture, info, c.file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // A Japanese sentence naming the file, the codec's detail on the next line.
      const std::string head = "画像ファイル「" + c.file + "」を読み込めません。\n";
      const std::string text = e.what();
      EXPECT_EQ(text.substr(0, head.size()), head) << text;
      EXPECT_EQ(text.substr(head.size(), c.detail.size()), c.detail) << text;
    }
    EXPECT_TRUE(picture.Empty());
  }
}

// A FIFO, socket, device or folder named like a picture is refused at once with the usual message
// and the reason, whatever the format (a FIFO would otherwise hold the load in open() for ever).
TEST_F(LoadTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  // Three FIFOs cover the three formats, including an upper-case .BMP. A socket, a device link and
  // a folder complete the list of things that are not regular files.
  WatchedFifo fifoJpg(dir.File("pipe.jpg")), fifoGif(dir.File("pipe.gif")), fifoBmp(dir.File("pipe.BMP"));
  ASSERT_TRUE(files::CreateDir(dir.File("folder.jpeg")));
  const std::string files[] = {fifoJpg.Name(), fifoGif.Name(), fifoBmp.Name(), MakeSocket(dir.File("sock.jpg")),
                               MakeDeviceLink(dir.File("big.bmp")), dir.File("folder.jpeg")};
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    TBitmap bmp;
    PictureInfo info;
    try {
      LoadPicture(bmp, info, f);
      ADD_FAILURE() << "no error";
    } catch (const TPictureReadError& e) {
      // The message is exact: the same head as a codec error, followed by the not-a-regular-file
      // reason and nothing else.
      EXPECT_EQ(std::string(e.what()), "画像ファイル「" + f + "」を読み込めません。\n通常のファイルではありません");
    }
    EXPECT_TRUE(bmp.Empty());
  }
  // Zero waits shows that the type of each entry is checked without an open() that would block
  // until a writer arrived.
  EXPECT_EQ(fifoJpg.Waits() + fifoGif.Waits() + fifoBmp.Waits(), 0) << "a load waited for a FIFO's writer";
}

// One load looks the name up once: the decoder, the EXIF block and the shot date from the file
// time all come from that one open file.
TEST_F(LoadTest, ALoadOpensTheFileOnce) {
  // The copies are made before the counter starts, so their writes are not counted.
  Copy(TestData("exif/gps/DSCN0010.jpg"), dir.File("camera.jpg"));
  Copy(TestData("gif/giflib/pic/porsche.gif"), dir.File("anim.gif"));
  Copy(TestData("bmp/g/rgb24.bmp"), dir.File("plain.bmp"));
  const std::string plain = Plain("plain.jpg");
  struct Case {
    const char* name;
    bool fileTimeDate;
  } cases[] = {{"camera.jpg", false}, {"plain.jpg", true}, {"anim.gif", true}, {"plain.bmp", true}};
  OpenCounter opens(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each copy gets the stamp again, since a fresh copy's time is when it was made.
    files::SetFileTime(dir.File(c.name), stamp);
    TBitmap bmp, thumbnail;
    PictureInfo info;
    LoadPicture(bmp, info, dir.File(c.name), &thumbnail);
    EXPECT_GT(bmp.Width(), 0);
    EXPECT_EQ(info.ShotDate == stampText, c.fileTimeDate) << info.ShotDate;
    // One open per load, even when a thumbnail is asked for and the date comes from the file time.
    EXPECT_EQ(opens.Count(c.name), 1);
  }
}

// Each test gets a fresh folder and a picture built in SetUp. shot is the file time a saved file
// must carry: the ShotDate 11:22:33 written by SetUp, moved down to the even second 11:22:32.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The channels are Pix(x * 4, y * 6, x ^ y), so each pixel can be recomputed from its position
    // when a test checks it.
    Make(picture, 61, 37, [](int x, int y) { return Pix(x * 4, y * 6, x ^ y); });
    for (int y = 0; y < picture.Height(); ++y) picture.ScanLine(y)[kX] = 0x5A;  // a fourth byte to keep
    std::strcpy(info.ShotDate, "2008/09/26 11:22:33");
  }
  // Saving must not change the caller's bitmap. This checks its pixel format, its width, the
  // fourth byte put on column 0 (read at row 5), and pixel (10, 3) = RGB(40, 18, 9), from 10*4,
  // 3*6 and 10^3.
  void ExpectPictureUnchanged() {
    EXPECT_EQ(picture.PixelFormat(), pf32bit);
    EXPECT_EQ(picture.Width(), 61);
    EXPECT_EQ(XAt(picture, 0, 5), 0x5A);
    EXPECT_EQ(PixelAt(picture, 10, 3), RGB(40, 18, 10 ^ 3));
  }
  TempDir dir;
  ScopedScriptedUi ui;
  TBitmap picture;
  PictureInfo info;
  const TDateTime shot{2008, 9, 26, 11, 22, 32};  // even seconds
};

TEST_F(SaveTest, Bmp32BitPictureBecomes24BitFile) {
  const std::string f = dir.File("out.BMP");
  SavePicture(picture, info, f);
  ExpectPictureUnchanged();
  const auto bytes = ReadAll(f);
  ASSERT_GT(bytes.size(), 30u);
  // Bytes 28 and 29 of a BMP file are the header's little-endian bits-per-pixel field.
  EXPECT_EQ(bytes[28] | bytes[29] << 8, 24) << "bits per pixel";
  EXPECT_EQ(RunCommand("identify -format '%wx%h %[bit-depth] %[channels]' " + Quote(f)), "61x37 8 srgb");
  const Difference d = Compare(picture, DecodeWithTool("convert " + Quote(f) + " ppm:-"));
  // With 24 bits per pixel the colours survive exactly; only the fourth byte is dropped.
  EXPECT_EQ(d.Max, 0) << Describe(d);
  EXPECT_EQ(files::GetFileTime(f), shot);
}

TEST_F(SaveTest, GifOnTheWebPaletteReadBack) {
  const std::string f = dir.File("out.gif");
  SavePicture(picture, info, f);
  ExpectPictureUnchanged();
  EXPECT_EQ(files::GetFileTime(f), shot);
  TBitmap back;
  PictureInfo backInfo;
  LoadPicture(back, backInfo, f);
  ASSERT_EQ(back.Width(), 61);
  // Each channel reads back rounded to the nearest multiple of 51 (six levels, 6^3 = 216 colours).
  // For example, pixel (10, 3) = (40, 18, 9) comes back as (51, 0, 0), since (40+25)/51 = 1 and
  // 43/51 = 0.
  auto level = [](uint8_t v) { return uint8_t((v + 25) / 51 * 51); };
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 61; ++x) {
      const TColor c = PixelAt(picture, x, y);
      ASSERT_EQ(PixelAt(back, x, y), RGB(level(GetRValue(c)), level(GetGValue(c)), level(GetBValue(c))))
          << x << "," << y;
    }
  const std::string colours = RunCommand("identify -format %k " + Quote(f));
  EXPECT_LE(std::stoi(colours), 216);
}

TEST_F(SaveTest, JpegWithExifAndFileTime) {
  const std::string f = dir.File("out.jpeg");
  std::strcpy(info.Model, "E-P3");
  SavePicture(picture, info, f);
  ExpectPictureUnchanged();
  EXPECT_EQ(files::GetFileTime(f), shot);
  // The slashed ShotDate is written as EXIF's colon form. The model reads back with a '*' in front
  // of what was set.
  EXPECT_EQ(RunCommand("exiftool -s -s -s -DateTimeOriginal -Model " + Quote(f)), "2008:09:26 11:22:33\n*E-P3\n");
  const Difference d = Compare(picture, DecodeWithTool("djpeg -pnm " + Quote(f)));
  // JPEG is lossy, so up to 40 levels of difference per channel is allowed.
  EXPECT_LE(d.Max, 40) << Describe(d);
}

TEST_F(SaveTest, UnknownExtensionIsAnErrorAndWritesNothing) {
  // .png is not a save format. The throw comes before anything is created, so the folder stays
  // empty.
  EXPECT_THROW(SavePicture(picture, info, dir.File("out.png")), std::runtime_error);
  EXPECT_EQ(Entries(dir.Path()), "");
}

TEST_F(SaveTest, FailuresLeaveTheOldFileIntact) {
  TBitmap empty;
  const TDateTime old{2019, 4, 5, 6, 7, 8};
  for (const char* name : {"old.jpg", "old.gif", "old.bmp"}) {
    SCOPED_TRACE(name);
    const std::string f = dir.File(name);
    WriteText(f, "old contents");
    files::SetFileTime(f, old);
    // Only JPEG and GIF are tried with an empty bitmap.
    if (std::string(name) != "old.bmp") {
      EXPECT_THROW(SavePicture(empty, info, f), std::runtime_error) << "the encoder refuses an empty picture";
      EXPECT_EQ(ReadText(f), "old contents");
    }
    {
      // A folder where no temporary file can be made, as on a read-only disk.
      ReadOnlyGuard guard(dir.Path());
      EXPECT_THROW(SavePicture(picture, info, f), std::runtime_error);
    }
    EXPECT_EQ(ReadText(f), "old contents");
    EXPECT_EQ(files::GetFileTime(f), old) << "the shot date belongs to a file that was written";
  }
  // After the failures only the three old files remain, so each failed attempt removed its
  // temporary file.
  EXPECT_EQ(Entries(dir.Path()), "old.bmp old.gif old.jpg ") << "no temporary file is left";
  // A path inside a missing folder is also an error.
  EXPECT_THROW(SavePicture(picture, info, dir.File("no folder/new.jpg")), std::runtime_error);
}

TEST_F(SaveTest, AFullDiskLeavesTheOldFileAndItsTime) {
  SmallDisk disk;
  // The test needs a small filesystem it can fill, so it is skipped when none can be mounted.
  if (!disk.Mounted()) GTEST_SKIP() << "no full disk to write on: " << disk.Why();
  const TDateTime old{2019, 4, 5, 6, 7, 8};
  for (const char* name : {"old.jpg", "old.gif", "old.bmp"}) {
    WriteText(disk.File(name), std::string("old ") + name);
    files::SetFileTime(disk.File(name), old);
  }
  disk.Fill();
  for (const char* name : {"old.jpg", "old.gif", "old.bmp"}) {
    SCOPED_TRACE(name);
    const std::string f = disk.File(name);
    try {
      SavePicture(picture, info, f);
      ADD_FAILURE() << "saved on a full disk";
    } catch (const std::runtime_error& e) {
      // The error must name the path it could not write.
      EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadText(f), std::string("old ") + name);
    EXPECT_EQ(files::GetFileTime(f), old);
  }
  // The listing holds the file made by Fill beside the three old files, and no temporary file.
  EXPECT_EQ(Entries(disk.Path()), ".filler old.bmp old.gif old.jpg ") << "no temporary file is left";
}

TEST_F(SaveTest, ConfirmedSaveToANewNameAsksNothing) {
  const std::string f = dir.File("new.bmp");
  // A name that does not exist yet is written without any question or beep.
  SavePictureConfirmed(picture, info, f);
  EXPECT_TRUE(ui.ui.Messages.empty());
  EXPECT_EQ(ui.ui.Beeps, 0);
  EXPECT_TRUE(files::FileExists(f));
}

TEST_F(SaveTest, ConfirmedSaveRefusesAReadOnlyFile) {
  const std::string f = dir.File("locked.jpg");
  WriteText(f, "keep me");
  ReadOnlyGuard guard(f);
  SavePictureConfirmed(picture, info, f);
  // A read-only target gets one error dialog with just an Abort button and one beep, and is not
  // written.
  ASSERT_EQ(ui.ui.Messages.size(), 1u);
  EXPECT_EQ(ui.ui.Messages[0].Kind, mtError);
  EXPECT_EQ(ui.ui.Messages[0].Buttons, mbAbort);
  EXPECT_EQ(ui.ui.Messages[0].Text, "  " + f + " は読み出し専用ファイルです．");
  EXPECT_EQ(ui.ui.Beeps, 1);
  EXPECT_EQ(ReadText(f), "keep me");
}

TEST_F(SaveTest, OverwriteQuestionAnsweredBothWays) {
  const std::string f = dir.File("photo.gif");
  WriteText(f, "old");
  files::SetFileTime(f, {2001, 1, 1, 0, 0, 0});
  const std::string question = "ﾌｧｲﾙ[ " + f + " ]に上書き保存します｡";

  // The scripted answer Cancel leaves both the contents and the old file time untouched.
  ui.ui.Answers = {mrCancel};
  SavePictureConfirmed(picture, info, f);
  ASSERT_EQ(ui.ui.Messages.size(), 1u);
  EXPECT_EQ(ui.ui.Messages[0].Text, question);
  EXPECT_EQ(ui.ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(ui.ui.Messages[0].Buttons, mbOKCancel);
  EXPECT_EQ(ReadText(f), "old");
  EXPECT_EQ(files::GetFileTime(f), (TDateTime{2001, 1, 1, 0, 0, 0}));

  // The question is asked again on each call. Answering OK writes a GIF and gives the file the
  // shot time.
  ui.ui.Answers = {mrOk};
  SavePictureConfirmed(picture, info, f);
  ASSERT_EQ(ui.ui.Messages.size(), 2u);
  EXPECT_EQ(ui.ui.Messages[1].Text, question);
  EXPECT_EQ(ReadText(f).substr(0, 6), "GIF89a");
  EXPECT_EQ(files::GetFileTime(f), shot);
  EXPECT_EQ(ui.ui.Beeps, 0);
}

TEST(MoveToBackup, BackupNamesByExtension) {
  TempDir dir;
  ScopedTrash trash;
  struct Case {
    const char* name;
    const char* backup;
  };
  // A backup name is the name in lower case, with the extension cut to its first letter plus "$$".
  // "IMG_0001.JPG" becomes "img_0001.j$$", and .jpeg and .JPG share .j$$.
  const Case cases[] = {
      {"IMG_0001.JPG", "img_0001.j$$"}, {"Photo.jpeg", "photo.j$$"}, {"Scan.BMP", "scan.b$$"}, {"Anim.Gif", "anim.g$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir.File(c.name), c.name);
    std::string why;
    EXPECT_TRUE(MoveToBackup(dir.File(c.name), &why)) << why;
    EXPECT_FALSE(files::FileExists(dir.File(c.name)));
    EXPECT_EQ(ReadText(dir.File(c.backup)), c.name);
  }
  EXPECT_TRUE(trash.Files().empty()) << "no older backup, nothing trashed";
}

TEST(MoveToBackup, AnOlderBackupOfTheSameNameGoesToTheTrash) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    const char* backup;
  };
  // In each case two pictures map to one backup name: two JPEG extensions, a difference only in
  // case, or the same name saved again.
  const Case cases[] = {
      {"two extensions", "p.jpg", "p.jpeg", "p.j$$"},
      {"names that differ in case", "x.JPG", "X.jpg", "x.j$$"},
      {"the same name saved again", "a.GIF", "a.GIF", "a.g$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedTrash trash;
    ScopedScriptedUi ui;
    TBitmap first, second;
    Make(first, 4, 4, [](int, int) { return ColorToPixel(clRed); });
    Make(second, 4, 4, [](int, int) { return ColorToPixel(clBlue); });
    PictureInfo info;
    SavePicture(first, info, dir.File(c.first));
    const auto earlier = ReadAll(dir.File(c.first));
    ASSERT_TRUE(MoveToBackup(dir.File(c.first)));
    SavePicture(second, info, dir.File(c.second));
    const auto later = ReadAll(dir.File(c.second));
    std::string why;
    ASSERT_TRUE(MoveToBackup(dir.File(c.second), &why)) << why;

    // Only the newer backup is left in the folder, holding the second picture's bytes.
    EXPECT_EQ(Entries(dir.Path()), std::string(c.backup) + " ");
    EXPECT_EQ(ReadAll(dir.File(c.backup)), later);
    // The first picture is in the desktop's Trash, where a file manager restores it from.
    ASSERT_EQ(trash.Files(), std::vector<std::string>{c.backup});
    EXPECT_EQ(ReadAll(trash.Path() + "/files/" + c.backup), earlier);
    // The trash follows the freedesktop layout: the file under files/, and a matching .trashinfo
    // under info/ with its original path and a DeletionDate line.
    EXPECT_EQ(trash.Infos(), std::vector<std::string>{std::string(c.backup) + ".trashinfo"});
    EXPECT_EQ(trash.OriginalPath(c.backup), dir.File(c.backup));
    EXPECT_NE(ReadText(trash.Path() + "/info/" + c.backup + ".trashinfo").find("\nDeletionDate="), std::string::npos);
  }
}

TEST(MoveToBackup, GoneAlreadyKeepsTheBackup) {
  TempDir dir;
  ScopedTrash trash;
  WriteText(dir.File("a.g$$"), "backup");
  // A picture that no longer exists counts as moved, and the existing backup of that name is kept
  // as it was.
  EXPECT_TRUE(MoveToBackup(dir.File("a.GIF")));
  EXPECT_EQ(ReadText(dir.File("a.g$$")), "backup");
  EXPECT_TRUE(trash.Files().empty());
}

TEST(MoveToBackup, OtherExtensionsGoToTheTrashWithoutTouchingOtherFiles) {
  TempDir dir;
  ScopedTrash trash;
  WriteText(dir.File("NOTE.TXT"), "upper");
  WriteText(dir.File("note.txt"), "lower");
  // An extension with no backup form sends the file itself to the trash, and a name differing only
  // in case is left alone.
  EXPECT_TRUE(MoveToBackup(dir.File("NOTE.TXT")));
  EXPECT_EQ(Entries(dir.Path()), "note.txt ");
  EXPECT_EQ(ReadText(dir.File("note.txt")), "lower");
  EXPECT_EQ(trash.Files(), std::vector<std::string>{"NOTE.TXT"});
}

// Each failure leaves the picture and an older backup where they were and says why.
TEST(MoveToBackup, AFailureLosesNothingAndGivesTheReason) {
  struct Case {
    const char* name;
    bool olderBackup;
    // arrange sets up the failure and may return a ReadOnlyGuard. It is kept alive only around the
    // move, so the checks afterwards can read the folder.
    std::function<std::unique_ptr<ReadOnlyGuard>(const TempDir&, const ScopedTrash&)> arrange;
    std::string head;    // our words
    std::string reason;  // the system's, "" when any
  };
  // With an older backup present, the failure is reported at the trash step (trashHead); without
  // one, at the rename (renameHead). The older backup is therefore moved to the trash before the
  // rename.
  const std::string trashHead = "古いバックアップ p.j$$ をごみ箱に移せません。\n";
  const std::string renameHead = "p.j$$ に名前を変えられません。\n";
  const Case cases[] = {
      {"the folder is read-only", false,
       [](const TempDir& d, const ScopedTrash&) { return std::make_unique<ReadOnlyGuard>(d.Path()); }, renameHead, ""},
      {"the folder is read-only, with an older backup", true,
       [](const TempDir& d, const ScopedTrash&) { return std::make_unique<ReadOnlyGuard>(d.Path()); }, trashHead, ""},
      {"the backup name is a folder", false,
       [](const TempDir& d, const ScopedTrash&) {
         files::CreateDir(d.File("p.j$$"));
         return nullptr;
       },
       renameHead, std::strerror(EISDIR)},
      {"no Trash can be made", true,
       [](const TempDir&, const ScopedTrash& t) {
         t.Block();
         return nullptr;
       },
       trashHead, std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedTrash trash;
    WriteText(dir.File("p.jpg"), "picture");
    if (c.olderBackup) WriteText(dir.File("p.j$$"), "older backup");
    std::string why;
    {
      const auto guard = c.arrange(dir, trash);
      // The move must report failure and fill why.
      EXPECT_FALSE(MoveToBackup(dir.File("p.jpg"), &why));
    }
    EXPECT_EQ(why.substr(0, c.head.size()), c.head) << why;
    EXPECT_GT(why.size(), c.head.size()) << "the system's reason follows: " << why;
    EXPECT_NE(why.find(c.reason, c.head.size()), std::string::npos) << why;
    EXPECT_EQ(ReadText(dir.File("p.jpg")), "picture");
    if (c.olderBackup) {
      EXPECT_EQ(ReadText(dir.File("p.j$$")), "older backup");
    }
    // No trash entries are left, not even an info record without its file.
    EXPECT_TRUE(trash.Files().empty());
    EXPECT_TRUE(trash.Infos().empty()) << "no record of a file that never came";
  }
}

// The same refusal for a user without root's rights: a folder of someone else.
TEST(MoveToBackup, AFolderOfAnotherUserRefusesAsAnOrdinaryUser) {
  TempDir base;
  chmod(base.Path().c_str(), 0755);
  const std::string pictures = base.File("pictures"), home = base.File("home"), report = home + "/why";
  ASSERT_TRUE(files::CreateDir(pictures));
  ASSERT_TRUE(files::CreateDir(home));
  WriteText(pictures + "/p.jpg", "picture");
  WriteText(pictures + "/p.j$$", "older backup");
  WriteText(pictures + "/q.jpg", "another picture");
  chmod(pictures.c_str(), 0555);
  // Only under root is home's owner changed, before the moves run through AsOrdinaryUser; the
  // child writes its report and any Trash inside home.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  }
  for (const char* name : {"p.jpg", "q.jpg"}) {
    SCOPED_TRACE(name);
    const int status = AsOrdinaryUser([&] {
      // HOME and XDG_DATA_HOME both point at home, so the child's trash would be created under
      // home/Trash.
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      std::string why;
      // p.jpg fails at trashing its older backup and q.jpg at the rename; both must be refused
      // with EACCES. The refusal is reported through the status and the report file.
      const bool moved = MoveToBackup(pictures + "/" + name, &why);
      WriteText(report, why);
      return moved ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadText(report).find(std::strerror(EACCES)), std::string::npos) << ReadText(report);
  }
  EXPECT_EQ(Entries(pictures), "p.j$$ p.jpg q.jpg ");
  EXPECT_EQ(ReadText(pictures + "/p.jpg"), "picture");
  EXPECT_EQ(ReadText(pictures + "/p.j$$"), "older backup");
  EXPECT_FALSE(std::filesystem::exists(home + "/Trash/files/p.j$$"));
  // Write permission goes back on pictures, without which its entries could not be removed when
  // base is cleaned up.
  chmod(pictures.c_str(), 0755);
}

}  // namespace

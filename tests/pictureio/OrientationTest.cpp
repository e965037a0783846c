// Photos stored turned or mirrored (EXIF Orientation 1 to 8) open upright: through the loader and
// as list thumbnails, decoded whole or from their EXIF thumbnail; JPEGs after JFIF show their date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ThumbHelpers.h"
#include "imgtools/Imgtools.h"
#include "jpegexif/Jpegexif.h"
#include "pictureio/Pictureio.h"
#include "pictureio/PictureioThumbs.h"
#include "platform/PictureFile.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

// Cell 0 of the sheet.
void CellOf(TBitmap& cell, const TBitmap& sheet, int index) {
  const int cx = (index % kThumbCellsPerRow) * kThumbSize, cy = (index / kThumbCellsPerRow) * kThumbSize;
  cell.SetPixelFormat(pf32bit);
  cell.SetSize(kThumbSize, kThumbSize);
  for (int y = 0; y < kThumbSize; ++y) std::memcpy(cell.ScanLine(y), sheet.ScanLine(cy + y) + cx * 4, kThumbSize * 4);
}

// The 16 test pictures: the same photo, landscape and portrait, stored in each orientation. The
// files re-encode it, so they agree up to JPEG noise (a mean of about 14 of 255 between them; a
// wrong turn gives about 68).
constexpr double kSamePicture = 24;

std::string OrientationFile(const char* kind, int n) {
  return TestData("exif/orientation/" + std::string(kind) + "_" + std::to_string(n) + ".jpg");
}

TEST(Orientation, The16TestPicturesLoadUpright) {
  for (const char* kind : {"landscape", "portrait"}) {
    TBitmap upright;
    PictureInfo info;
    LoadPicture(upright, info, OrientationFile(kind, 1));
    ASSERT_FALSE(upright.Empty());
    EXPECT_EQ(upright.Width() > upright.Height(), std::strcmp(kind, "landscape") == 0);
    for (int n = 2; n <= 8; ++n) {
      SCOPED_TRACE(OrientationFile(kind, n));
      TBitmap bmp, stored;
      LoadPicture(bmp, info, OrientationFile(kind, n));
      EXPECT_EQ(info.Orientation, uint32_t(n));
      EXPECT_EQ(bmp.Width(), upright.Width());
      EXPECT_EQ(bmp.Height(), upright.Height());
      EXPECT_LT(MeanDifference(bmp, upright), kSamePicture);
      // The pixels as stored, decoded by djpeg (which knows no orientation), are not upright.
      DecodeWithTool(stored, "djpeg -ppm " + Quote(OrientationFile(kind, n)));
      EXPECT_GT(MeanDifference(stored, upright), 1.5 * kSamePicture);
    }
  }
}

// A reduced first look is turned like the full picture, reports the upright full size, and still
// covers the view it was asked for: for 5 to 8 the stored width is the upright height.
TEST(Orientation, TheReducedFirstLookIsUprightAndCoversTheView) {
  for (const char* kind : {"landscape", "portrait"}) {
    TBitmap upright, uprightLook;
    PictureInfo info;
    LoadPicture(upright, info, OrientationFile(kind, 1));
    TReducedDecode reduce{100, 160};
    TPictureFile first(OrientationFile(kind, 1));
    DecodePicture(uprightLook, info, first, nullptr, &reduce);
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(OrientationFile(kind, n));
      TPictureFile file(OrientationFile(kind, n));
      TBitmap look;
      TReducedDecode r{100, 160};
      DecodePicture(look, info, file, nullptr, &r);
      EXPECT_GT(r.Reduction, 1);
      EXPECT_EQ(r.FullWidth, upright.Width());
      EXPECT_EQ(r.FullHeight, upright.Height());
      EXPECT_GE(look.Width(), 100);
      EXPECT_GE(look.Height(), 160);
      EXPECT_LT(MeanDifference(look, uprightLook), kSamePicture);
    }
  }
}

TEST(Orientation, The16TestPicturesAreUprightThumbnails) {
  ScopedScriptedUi ui;
  std::vector<std::string> entries;
  for (const char* kind : {"landscape", "portrait"})
    for (int n = 1; n <= 8; ++n) entries.push_back("@" + OrientationFile(kind, n));
  TThumbList list;
  list.SyncThumbIndex(entries);
  for (int k = 0; k < int(entries.size()); ++k) list.MakeThumbnail(k);
  EXPECT_TRUE(ui.ui.Messages.empty());
  for (int k = 0; k < int(entries.size()); ++k) {
    SCOPED_TRACE(entries[std::size_t(k)]);
    const std::string& line = list.ThumbIndex()[std::size_t(k)];
    EXPECT_EQ(SjisPart(line, 31, 8), k < 8 ? "600×450" : "450×600") << line;
    TBitmap upright, expected, cell;
    PictureInfo info;
    LoadPicture(upright, info, OrientationFile(k < 8 ? "landscape" : "portrait", 1));
    ExpectedCell(expected, upright);
    CellOf(cell, list.ThumbSheet(), IndexLineCell(line));
    EXPECT_LT(MeanDifference(cell, expected), kSamePicture);
  }
}

// The program's own photo with its EXIF thumbnail, given each orientation by exiftool: the list
// shows the thumbnail upright with the upright size, and the photo loads upright with it.
TEST(Orientation, TheExifThumbnailIsShownUpright) {
  ScopedScriptedUi ui;
  TempDir dir;
  TBitmap photo;
  // Four quadrants of different colours: any turn or mirror shows.
  photo.SetPixelFormat(pf32bit);
  photo.SetSize(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint32_t colours[4] = {0x00E02020, 0x0020E020, 0x002020E0, 0x00E0E020};
      const uint32_t v = colours[(x >= 160) + 2 * (y >= 120)];
      std::memcpy(photo.ScanLine(y) + x * 4, &v, 4);
    }
  PictureInfo info;
  std::strcpy(info.ShotDate, "2024:05:06 07:08:09");
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("orientation " + std::to_string(n));
    const std::string f = dir.File("o" + std::to_string(n) + ".jpg");
    ASSERT_TRUE(WriteJpegWithExif(photo, info, f));
    ASSERT_EQ(RunCommand("exiftool -q -overwrite_original -n -IFD0:Orientation=" + std::to_string(n) + " " + Quote(f) +
                         " && echo ok"),
              "ok\n");
    TBitmap stored, upright;
    stored.Assign(photo);
    upright.Assign(photo);
    OrientUpright(upright, n);

    TThumbList list;
    list.SyncThumbIndex({"@" + f});
    list.MakeThumbnail(0);
    const std::string& line = list.ThumbIndex().front();
    EXPECT_EQ(SjisPart(line, 31, 10), n >= 5 ? "240×320.." : "320×240..") << line;
    TBitmap expected, cell;
    ExpectedCell(expected, upright);
    CellOf(cell, list.ThumbSheet(), 0);
    EXPECT_LT(MeanDifference(cell, expected), 6);

    TBitmap loaded, thumbnail;
    PictureInfo back;
    LoadPicture(loaded, back, f, &thumbnail);
    EXPECT_EQ(back.Orientation, uint32_t(n));
    EXPECT_LT(MeanDifference(loaded, upright), 3);
    EXPECT_EQ(thumbnail.Width(), n >= 5 ? 120 : 160);
  }
  EXPECT_TRUE(ui.ui.Messages.empty());
}

// The program's own files carry no Orientation tag, so a photo saved upright stays upright.
TEST(Orientation, SavedPhotosCarryNoOrientationTag) {
  TempDir dir;
  TBitmap bmp;
  PictureInfo info;
  LoadPicture(bmp, info, OrientationFile("portrait", 6));
  ASSERT_EQ(info.Orientation, 6u);
  const std::string f = dir.File("saved.jpg");
  SavePicture(bmp, info, f);
  EXPECT_EQ(RunCommand("exiftool -s -s -n -Orientation -ImageSize " + Quote(f)), "ImageSize: 450 600\n");
  TBitmap back;
  PictureInfo again;
  LoadPicture(back, again, f);
  EXPECT_EQ(again.Orientation, 0u);
  EXPECT_LT(MeanDifference(back, bmp), 3);
}

// A camera file with a JFIF segment before its EXIF block gives its date and model, as exiftool.
TEST(ExifAfterJfif, LoaderAndThumbnailShowTheCamerasDate) {
  ScopedScriptedUi ui;
  const std::string file = TestData("exif/Canon_40D.jpg");
  TBitmap bmp, thumb;
  PictureInfo info;
  LoadPicture(bmp, info, file, &thumb);
  EXPECT_STREQ(info.ShotDate, "2008:05:30 15:56:01");
  EXPECT_STREQ(info.Model, "Canon EOS 40D");
  EXPECT_EQ(RunCommand("exiftool -s -s -s -DateTimeOriginal -Model " + Quote(file)),
            "2008:05:30 15:56:01\nCanon EOS 40D\n");
  EXPECT_EQ(thumb.Width(), 68);
  TThumbList list;
  list.SyncThumbIndex({"@" + file});
  list.MakeThumbnail(0);
  const std::string& line = list.ThumbIndex().front();
  EXPECT_EQ(SjisPart(line, 11, 20), "2008:05:30 15:56:01 ");
  EXPECT_EQ(ThumbItemText(line).Kind, ".JPG 100×68   +ｻﾑﾈｲﾙ");
}

}  // namespace

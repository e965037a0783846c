// The EXIF writer: the header byte for byte, files read back by exiftool, djpeg and our reader,
// the Model mark, the thumbnail and its size limit, and the box fit behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "jpegexif/Jpegexif.h"
#include "support/PictureHelpers.h"
#include "platform/Files.h"
#include "platform/JpegImage.h"
#include "support/TestFiles.h"

namespace {

// The program's APP1 header, typed out independently of the code; "?" marks the filled fields.
std::vector<uint8_t> ExpectedHeader(uint16_t n, const std::string& model, const std::string& date, uint16_t w,
                                    uint16_t h) {
  // Each ASCII tag value sits in a fixed 20-byte slot, matching the count 20 in its entry; shorter
  // text is followed by zero bytes, so "Canon X" gives 7 letters and 13 zeros.
  auto text = [](const std::string& s) {
    std::vector<uint8_t> slot(20, 0);
    std::memcpy(slot.data(), s.data(), s.size());
    return slot;
  };
  // The header is 192 bytes. The length field counts itself but not the FF E1 marker, so it holds
  // 190 plus the thumbnail's n bytes. Offsets in the entries count from the "II" at byte 10: IFD0
  // at 8 takes 2 + 3 * 12 + 4 = 42 bytes, so Model sits at 50, DateTime at 70, the Exif IFD at 90,
  // DateTimeOriginal at 132, IFD1 at 152 and the thumbnail at 182, which is byte 192 of the
  // header.
  std::vector<uint8_t> v = {
      0xFF, 0xE1,                                   // APP1
      uint8_t((n + 190) >> 8), uint8_t(n + 190),    // ? segment length
      'E', 'x', 'i', 'f', 0, 0,                     // identifier
      'I', 'I', 42, 0, 8, 0, 0, 0,                  // TIFF header, IFD0 at 8
      3, 0,                                         // IFD0 count
      0x10, 0x01, 2, 0, 20, 0, 0, 0, 50, 0, 0, 0,   // Model
      0x32, 0x01, 2, 0, 20, 0, 0, 0, 70, 0, 0, 0,   // DateTime
      0x69, 0x87, 4, 0, 1, 0, 0, 0, 90, 0, 0, 0,    // Exif IFD pointer
      152, 0, 0, 0,                                 // IFD1
  };
  // The parts are appended in file order, so each offset written above must equal the vector's
  // size minus 10 when its part is appended.
  auto append = [&](const std::vector<uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); };
  append(text(model));  // ?
  append(text(date));   // ?
  append({
      3, 0,                                                                  // Exif IFD count
      0x03, 0x90, 2, 0, 20, 0, 0, 0, 132, 0, 0, 0,                           // DateTimeOriginal
      0x02, 0xA0, 4, 0, 1, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), 0, 0,       // ? width
      0x03, 0xA0, 4, 0, 1, 0, 0, 0, uint8_t(h), uint8_t(h >> 8), 0, 0,       // ? height
      0, 0, 0, 0,                                                            // no next IFD
  });
  append(text(date));  // ?
  append({
      2, 0,                                                         // IFD1 count
      0x01, 0x02, 4, 0, 1, 0, 0, 0, 182, 0, 0, 0,                   // thumbnail offset
      0x02, 0x02, 4, 0, 1, 0, 0, 0, uint8_t(n), uint8_t(n >> 8), 0, 0,  // ? thumbnail length
      0, 0, 0, 0,                                                   // no next IFD
  });
  // 192 bytes, so a thumbnail of n bytes leaves the segment n + 190 long.
  return v;
}

// Red rises with x and green with y by integer division, and blue stays 40, so no two pixels in a
// row or column are alike and shifted or swapped pixels show up.
void PaintGradient(TBitmap& bmp, int w, int h, TPixelFormat format = pf32bit) {
  Make(bmp, w, h, [&](int x, int y) { return Pix(x * 255 / w, y * 255 / h, 40); }, format);
}

TEST(ExifWrite, TemplateAndHeaderByteForByte) {
  // The template holds zeros where each file's values go.
  std::vector<uint8_t> want = ExpectedHeader(0, "", "", 0, 0);
  // With n = 0 the low length byte would still read 190; the template keeps zero in both length
  // bytes.
  want[2] = want[3] = 0;
  EXPECT_EQ(std::vector<uint8_t>(ExifHeaderTemplate, ExifHeaderTemplate + kExifHeaderSize), want);

  TempDir dir;
  const std::string file = dir.File("out.jpg");
  TBitmap bmp;
  PaintGradient(bmp, 300, 200);
  PictureInfo info;
  std::strcpy(info.ShotDate, "2008/09/26 11:22:33");
  std::strcpy(info.Model, "Canon X");
  // "2008/09/26" is written with slashes, to check that the header gets the colon form below.
  ASSERT_TRUE(WriteJpegWithExif(bmp, info, file));
  const auto bytes = ReadAll(file);
  ASSERT_GT(bytes.size(), 400u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  // The thumbnail-length value starts at TIFF offset 174 (entry at 166, value 8 bytes in). Add 12
  // for SOI and the bytes before "II", and it is file byte 186. Only its low 16 bits are read,
  // which is enough for a segment length.
  const uint16_t n = uint16_t(bytes[2 + 184] | bytes[2 + 185] << 8);
  // Bytes 2 to 193 are the header; byte 0 and 1 are the file's SOI.
  const std::vector<uint8_t> header(bytes.begin() + 2, bytes.begin() + 194);
  // The Model value is expected with a leading "*" mark, and the date with colons in place of the
  // slashes given above.
  const std::vector<uint8_t> expected = ExpectedHeader(n, "*Canon X", "2008:09:26 11:22:33", 300, 200);
  for (std::size_t i = 0; i < kExifHeaderSize; ++i)
    EXPECT_EQ(int(header[i]), int(expected[i])) << "header byte " << i;
  // The thumbnail is a whole JPEG stream; the picture's own JFIF segment follows it.
  EXPECT_EQ(bytes[194], 0xFF);
  EXPECT_EQ(bytes[195], 0xD8);
  // The thumbnail ends with its own EOI at bytes 194 + n - 2 and 194 + n - 1.
  EXPECT_EQ(bytes[194 + n - 2], 0xFF);
  EXPECT_EQ(bytes[194 + n - 1], 0xD9);
  EXPECT_EQ(bytes[194 + n], 0xFF);
  EXPECT_EQ(bytes[194 + n + 1], 0xE0);
}

TEST(ExifWrite, ExiftoolAndDjpegReadWhatWeWrite) {
  TempDir dir;
  const std::string file = dir.File("photo.jpg");
  TBitmap bmp;
  PaintGradient(bmp, 640, 480, pf24bit);
  PictureInfo info;
  std::strcpy(info.ShotDate, "2011:12:13 14:15:16");
  std::strcpy(info.Model, "NIKON D70s");
  ASSERT_TRUE(WriteJpegWithExif(bmp, info, file));

  // -n makes exiftool print raw numbers, so the width, height and length compare as plain decimal
  // text.
  auto got = ExifToolTags("-n -DateTimeOriginal -ModifyDate -Model -ExifImageWidth -ExifImageHeight -ThumbnailLength",
                          file);
  EXPECT_EQ(got["DateTimeOriginal"], "2011:12:13 14:15:16");
  EXPECT_EQ(got["ModifyDate"], "2011:12:13 14:15:16");
  // exiftool shows the mark the writer added, not the model as given.
  EXPECT_EQ(got["Model"], "*NIKON D70s");
  EXPECT_EQ(got["ExifImageWidth"], "640");
  EXPECT_EQ(got["ExifImageHeight"], "480");
  const auto bytes = ReadAll(file);
  // Same position as in the first test: the low two bytes of the thumbnail length, little-endian.
  const uint32_t n = bytes[186] | bytes[187] << 8;
  EXPECT_EQ(got["ThumbnailLength"], std::to_string(n));

  // Any warning or error exiftool finds in the structure comes back as text and fails the test.
  const std::string warnings = RunCommand("exiftool -s -s -Warning -Error " + Quote(file));
  EXPECT_EQ(warnings, "") << warnings;

  // A 640 x 480 picture has the same 4:3 shape as the 160 x 120 thumbnail, so it fills it.
  const RgbPicture thumb = DecodeWithTool("exiftool -b -ThumbnailImage " + Quote(file) + " | djpeg -pnm");
  EXPECT_EQ(thumb.Width, 160);
  EXPECT_EQ(thumb.Height, 120);
  // The main picture is lossy JPEG; a channel may differ by up to 12 from the gradient.
  const Difference d = Compare(bmp, DecodeWithTool("djpeg -pnm " + Quote(file)));
  EXPECT_LE(d.Max, 12) << Describe(d);
}

// Rows of the decoded thumbnail that are silver, and those that are the picture (a flat colour).
void ExpectBands(const TBitmap& thumb, bool vertical, int band, TColor colour) {
  // With vertical bands the silver lies above and below the picture, so the scan runs down the
  // rows; otherwise it runs across the columns.
  const int along = vertical ? thumb.Height() : thumb.Width();
  for (int i = 0; i < along; ++i) {
    // JPEG blurs each band edge by a pixel or two.
    if (std::abs(i - band) <= 2 || std::abs(i - (along - band)) <= 2) continue;
    // The silver bands are the first band and the last band lines; everything between should be
    // the flat picture colour.
    const bool silver = i < band || i >= along - band;
    const TColor want = silver ? clSilver : colour;
    // The check samples the middle of the other axis.
    const int mid = (vertical ? thumb.Width() : thumb.Height()) / 2;
    const TColor got = vertical ? PixelAt(thumb, mid, i) : PixelAt(thumb, i, mid);
    EXPECT_NEAR(GetRValue(got), GetRValue(want), 8) << (vertical ? "row " : "column ") << i;
    EXPECT_NEAR(GetGValue(got), GetGValue(want), 8) << (vertical ? "row " : "column ") << i;
    EXPECT_NEAR(GetBValue(got), GetBValue(want), 8) << (vertical ? "row " : "column ") << i;
  }
}

TEST(ExifWrite, RoundTripThroughTheReader) {
  const TColor navy = RGB(20, 30, 120);
  struct Case {
    const char* name;
    int w, h;
    const char* model;
    const char* expectedModel;
    int thumbW, thumbH;
    bool verticalBands;
    int band;
  };
  // The picture is scaled to fit, then centred. For 3000 x 2000 into 160 x 120 the height is 2000
  // * 160 / 3000 = 106 rows, leaving (120 - 106) / 2 = 7 silver rows on each side. 100 x 50 grows
  // 1.6 times to 160 x 80, so 20 rows. The portrait case gets a 120 x 160 thumbnail with 7 silver
  // columns. The square case also gets 120 x 160, 120 high, so (160 - 120) / 2 = 20 rows. 64 x 48
  // fills 160 x 120 with no band. The model is cut to 19 characters with its mark, leaving room
  // for a terminating zero in the 20-byte slot.
  const Case cases[] = {
      {"3000 x 2000", 3000, 2000, "", "*Kestrelframe", 160, 120, true, 7},
      {"100 x 50 enlarged", 100, 50, "   ", "*Kestrelframe", 160, 120, true, 20},
      {"portrait", 2000, 3000, "*Kestrelframe", "*Kestrelframe", 120, 160, false, 7},
      {"square", 50, 50, "*already marked", "*already marked", 120, 160, true, 20},
      {"long model", 64, 48, "Canon PowerShot SX60", "*Canon PowerShot SX", 160, 120, true, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    // One flat colour makes every pixel of the thumbnail's picture area comparable with navy
    // despite scaling and JPEG loss.
    Make(bmp, c.w, c.h, [&](int, int) { return ColorToPixel(navy); }, pf24bit);
    PictureInfo info;
    std::strcpy(info.ShotDate, "2008/09/26 11:22:33");
    std::strcpy(info.Model, c.model);
    const std::string file = dir.File(std::string(c.name) + ".jpg");
    ASSERT_TRUE(WriteJpegWithExif(bmp, info, file));

    TBitmap thumb;
    PictureInfo back;
    // The reader also decodes the thumbnail into thumb.
    ReadExifInfo(back, file, &thumb);
    EXPECT_STREQ(back.ShotDate, "2008:09:26 11:22:33");
    EXPECT_STREQ(back.Model, c.expectedModel);
    EXPECT_EQ(back.ExifWidth, uint32_t(c.w));
    EXPECT_EQ(back.ExifHeight, uint32_t(c.h));
    // IFD1 starts at TIFF offset 152, so its first entry (thumbnail offset) is at 154 and the next
    // (length) at 166.
    EXPECT_EQ(back.ThumbOffsetEntry, 154u);
    EXPECT_EQ(back.ThumbLengthEntry, 166u);
    EXPECT_EQ(thumb.Width(), c.thumbW);
    EXPECT_EQ(thumb.Height(), c.thumbH);
    ExpectBands(thumb, c.verticalBands, c.band, navy);
  }
}

TEST(ExifWrite, DateTextAndModelMark) {
  struct DateCase {
    const char* shotDate;
    const char* written;
  };
  // The expected texts have colons in the date part, a slash or dash there gives a colon, text
  // past the 19 characters of "YYYY:MM:DD hh:mm:ss" is dropped, and a short or empty text stays
  // short or empty.
  const DateCase dates[] = {
      {"2008/09/26 11:22:33", "2008:09:26 11:22:33"},
      {"2008:09:26 11:22:33", "2008:09:26 11:22:33"},
      {"2008-09-26 11:22:33 JST", "2008:09:26 11:22:33"},
      {"2008/0", "2008:0"},
      {"", ""},
  };
  for (const DateCase& c : dates) EXPECT_EQ(ExifDateText(c.shotDate), c.written) << c.shotDate;

  struct ModelCase {
    const char* model;
    const char* mark;
  };
  // A leading "*" counts as the mark and is never doubled. Empty or all-blank text gets
  // "*Kestrelframe". A leading blank is kept after the mark. Mark plus text is cut to 19
  // characters, whether or not the mark was already there.
  const ModelCase models[] = {
      {"", "*Kestrelframe"},
      {"    ", "*Kestrelframe"},
      {"*Kestrelframe", "*Kestrelframe"},
      {"*", "*"},
      {"DSC-D700", "*DSC-D700"},
      {" lead", "* lead"},
      {"KODAK DC240 ZOOM DIG", "*KODAK DC240 ZOOM D"},
      {"*KODAK DC240 ZOOM DIG", "*KODAK DC240 ZOOM D"},
  };
  for (const ModelCase& c : models) EXPECT_EQ(ExifModelMark(c.model), c.mark) << "'" << c.model << "'";
}

TEST(ExifWrite, ThumbnailNeverOverflowsTheSegment) {
  // Noise does not compress: with a small limit the thumbnail is made smaller until it fits.
  TBitmap noise;
  // A fixed seed gives the same noise on every run, so the sizes are reproducible.
  std::mt19937 random(7);
  Make(noise, 160, 120, [&](int, int) { return ColorToPixel(TColor(random() & 0xFFFFFF)); });
  const auto full = EncodeExifThumbnail(noise);
  // The limit left out here is kMaxExifThumbnailBytes, and at that limit the thumbnail keeps its
  // full 160 width.
  EXPECT_LE(full.size(), kMaxExifThumbnailBytes);
  TJPEGImage jpeg;
  jpeg.LoadFromMemory(full.data(), full.size());
  EXPECT_EQ(jpeg.Width(), 160) << "fits at quality 90";
  // Each smaller limit must still yield a decodable JPEG no larger than the limit.
  for (std::size_t limit : {std::size_t(9000), std::size_t(2500), std::size_t(900)}) {
    SCOPED_TRACE(limit);
    const auto small = EncodeExifThumbnail(noise, limit);
    EXPECT_LE(small.size(), limit);
    jpeg.LoadFromMemory(small.data(), small.size());
    TBitmap decoded;
    jpeg.AssignTo(decoded);
    EXPECT_GT(decoded.Width(), 0);
  }
  // No image at all fits in 10 bytes, so the encoder gives up with an exception instead of
  // returning an oversized stream.
  EXPECT_THROW(EncodeExifThumbnail(noise, 10), std::runtime_error);
}

TEST(ExifWrite, MissingFolderReportsFalseWithTheReason) {
  TempDir dir;
  TBitmap bmp;
  PaintGradient(bmp, 40, 30);
  PictureInfo info;
  std::string error;
  // The failure comes back as false with a message naming the file.
  EXPECT_FALSE(WriteJpegWithExif(bmp, info, dir.File("no such folder/x.jpg"), &error));
  EXPECT_NE(error.find("x.jpg"), std::string::npos) << error;
  // A failed write leaves no file behind.
  EXPECT_FALSE(files::FileExists(dir.File("no such folder/x.jpg")));
}

TEST(ExifWrite, FileTimeFromTheShotDate) {
  TempDir dir;
  const std::string file = dir.File("timed.jpg");
  TBitmap bmp;
  PaintGradient(bmp, 40, 30);
  PictureInfo info;
  std::strcpy(info.ShotDate, "2008/09/26 11:22:33");
  ASSERT_TRUE(WriteJpegWithExif(bmp, info, file));
  // The file time is set from the shot date with the seconds taken down to an even number: 33
  // gives 32.
  EXPECT_EQ(files::GetFileTime(file), (TDateTime{2008, 9, 26, 11, 22, 32}));

  // An impossible date still gets written as text, then WriteJpegWithExif throws when it turns to
  // the file time.
  std::strcpy(info.ShotDate, "2008:02:30 11:22:33");  // no such day: written, then the error
  EXPECT_THROW(WriteJpegWithExif(bmp, info, file), std::runtime_error);
  PictureInfo back;
  ReadExifInfo(back, file);
  // The reader still finds the file and its date after the exception.
  EXPECT_STREQ(back.ShotDate, "2008:02:30 11:22:33");
}

// --- FitPictureInBox, exactly. ---

TEST(FillSilver, PaintsTheClippedRectangleWithXZero) {
  // A 6 x 5 blue bitmap with every fourth (X) byte set to 0x77, so the test can see which pixels
  // FillSilver touched, since it sets X to zero.
  TBitmap b;
  Make(b, 6, 5, [](int, int) { return ColorToPixel(clBlue); });
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) b.ScanLine(y)[4 * x + kX] = 0x77;
  // The rectangles are Left, Top, Right, Bottom and are clipped to the bitmap: this one covers x 0
  // to 1, y 3 to 4.
  FillSilver(b, {-3, 3, 2, 9});
  // Clipped to x 5 and y 0, a single pixel.
  FillSilver(b, {5, -2, 40, 1});
  FillSilver(b, {4, 4, 2, 5});  // inside out: nothing
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Exactly the two clipped areas change; every other pixel keeps blue and X 0x77.
      const bool silver = (x < 2 && y >= 3) || (x == 5 && y == 0);
      EXPECT_EQ(PixelAt(b, x, y), silver ? clSilver : clBlue) << x << "," << y;
      EXPECT_EQ(XAt(b, x, y), silver ? 0 : 0x77) << x << "," << y;
    }
}

TEST(FitPictureInBox, ReductionAveragesWholePixelSquares) {
  // A one-pixel checkerboard reduced by 3000 / 160 (m = 18, even): every average is exactly 127.
  TBitmap src, dest;
  // 3000 / 160 = 18.75, so squares are 18 x 18. Each square holds 162 white and 162 black pixels,
  // and 162 * 255 / 324 = 127.5 is cut to 127.
  Make(src, 3000, 2000, [](int x, int y) { return (x + y) % 2 ? Grey(255) : Grey(0); }, pf24bit);
  dest.SetSize(160, 120);
  FitPictureInBox(dest, 0, 0, 160, 120, src);
  // The destination comes back as a 32-bit bitmap.
  EXPECT_EQ(dest.PixelFormat(), pf32bit);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      // The picture is 106 rows high, as in the thumbnail round trip, so rows 0 to 6 and 113 to
      // 119 are silver.
      const TColor want = y < 7 || y >= 113 ? clSilver : RGB(127, 127, 127);
      ASSERT_EQ(PixelAt(dest, x, y), want) << x << "," << y;
    }
  EXPECT_EQ(src.PixelFormat(), pf24bit) << "the source is not changed";
}

TEST(FitPictureInBox, AverageStartsAtTheTopLeftSourcePixel) {
  // 30 x 20 into 10 x 10: dw = 10, dh = 6, f = min(768, 853) -> m = 3; source column of j is 3j.
  TBitmap src, dest;
  Make(src, 30, 20, [](int x, int y) { return Pix(x * 8, y * 12, 0); });
  dest.SetSize(10, 10);
  FitPictureInBox(dest, 0, 0, 10, 10, src);
  // Row i = 0..5 at top 2, source row i * 20 / 6; red = mean of 8 * (3j .. 3j+2), green of 12 * rows.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 10; ++j) {
      // For i = 3 the source row is 3 * 20 / 6 = 10.
      const int sy = i * 20 / 6;
      const int r = (8 * (3 * j) + 8 * (3 * j + 1) + 8 * (3 * j + 2)) / 3;
      // Rows past the last source row, 19, are clamped to it, so the bottom averages repeat row
      // 19.
      const int g = (12 * sy + 12 * std::min(sy + 1, 19) + 12 * std::min(sy + 2, 19)) / 3;
      ASSERT_EQ(PixelAt(dest, j, 2 + i), RGB(uint8_t(r), uint8_t(g), 0)) << j << "," << i;
    }
  // The 6-row picture sits in rows 2 to 7, so rows 0, 1, 8 and 9 are silver.
  EXPECT_EQ(PixelAt(dest, 5, 1), clSilver);
  EXPECT_EQ(PixelAt(dest, 5, 8), clSilver);
}

TEST(FitPictureInBox, EnlargementRepeatsPixels) {
  TBitmap src, dest;
  // The source pixel's red and green are its own x and y, so each destination pixel shows which
  // source pixel it copied.
  Make(src, 100, 50, [](int x, int y) { return Pix(x, y, 9); }, pf24bit);
  dest.SetSize(160, 120);
  FitPictureInBox(dest, 0, 0, 160, 120, src);
  for (int x = 0; x < 160; ++x) {
    // 100 x 50 grows to 160 x 80, centred in rows 20 to 99; rows 19 and 100 are the silver bands.
    EXPECT_EQ(PixelAt(dest, x, 19), clSilver);
    EXPECT_EQ(PixelAt(dest, x, 100), clSilver);
  }
  EXPECT_EQ(PixelAt(dest, 0, 20), RGB(0, 0, 9));
  // The last destination pixel copies the last source pixel, 99, 49.
  EXPECT_EQ(PixelAt(dest, 159, 99), RGB(99, 49, 9));
  // 1.6 times: destination column 8 samples source column 5, row 20 + 8 source row 5.
  EXPECT_EQ(PixelAt(dest, 8, 28), RGB(5, 5, 9));
}

TEST(FitPictureInBox, DestinationGrowsByStrips) {
  TBitmap src, dest;
  Make(src, 10, 10, [](int, int) { return ColorToPixel(clRed); });
  // The destination starts 64 x 64 blue and 24-bit, far smaller than the box at 960, 128.
  Make(dest, 64, 64, [](int, int) { return ColorToPixel(clBlue); }, pf24bit);
  FitPictureInBox(dest, 15 * 64, 2 * 64, 64, 64, src);
  // The width reaches the box's right edge exactly: 15 * 64 + 64 = 1024.
  EXPECT_EQ(dest.Width(), 1024);
  // The height comes to 128 + 1024 = 1152, more than the 192 rows the box needs.
  EXPECT_EQ(dest.Height(), 128 + 1024);
  EXPECT_EQ(dest.PixelFormat(), pf32bit);
  EXPECT_EQ(PixelAt(dest, 63, 63), clBlue) << "old pixels stay";
  EXPECT_EQ(PixelAt(dest, 15 * 64 + 32, 128 + 32), clRed);
  EXPECT_EQ(PixelAt(dest, 15 * 64, 128), clRed) << "a square picture fills a square box";
}

TEST(FitPictureInBox, DegenerateSizesAreHarmless) {
  struct Case {
    const char* name;
    int sw, sh, x, y, w, h;
  };
  // Empty and one-pixel sources, a zero or negative box, and a box wholly outside the bitmap.
  const Case cases[] = {
      {"empty source", 0, 0, 0, 0, 64, 64}, {"one pixel", 1, 1, 0, 0, 64, 64},  {"one row", 5000, 1, 0, 0, 64, 64},
      {"one column", 1, 5000, 0, 0, 64, 64}, {"empty box", 30, 20, 3, 3, 0, 0}, {"negative box", 30, 20, 10, 10, -5, -7},
      {"box left of the bitmap", 30, 20, -40, -40, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap src, dest;
    Make(src, c.sw, c.sh, [](int, int) { return ColorToPixel(clRed); });
    dest.SetSize(64, 64);
    FitPictureInBox(dest, c.x, c.y, c.w, c.h, src);
    // None of these changes the width, and the height never shrinks.
    EXPECT_EQ(dest.Width(), 64);
    EXPECT_GE(dest.Height(), 64);
  }
  // The one-pixel source lies inside its box.
  TBitmap src, dest;
  Make(src, 1, 1, [](int, int) { return ColorToPixel(clRed); });
  dest.SetSize(64, 64);
  FitPictureInBox(dest, 0, 0, 64, 64, src);
  // Unlike the 10 x 10 picture above, the one-pixel picture does not reach the box's corner, but
  // does cover its centre.
  EXPECT_EQ(PixelAt(dest, 0, 0), clSilver);
  EXPECT_EQ(PixelAt(dest, 32, 32), clRed);
}

}  // namespace

// The EXIF reader on real camera files (against the oracle table of tests/data/exif) and on small
// hand-made blocks: byte orders, value kinds, and truncated or hostile structures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>

#include "jpegexif/Jpegexif.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct OracleRow {
  std::string File, ShotDate, Model;
  uint32_t Width = 0, Height = 0, ThumbOffsetEntry = 0, ThumbLengthEntry = 0;
  std::string Thumbnail;  // "WxH", "-" or "undecodable"
  uint32_t Orientation = 0;
};

std::vector<OracleRow> ReadOracle() {
  std::vector<OracleRow> rows;
  std::istringstream in(ReadText(TestData("exif/expected.tsv")));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    if (f.size() != 9) {
      ADD_FAILURE() << "bad oracle line: " << line;
      continue;
    }
    rows.push_back({f[0], Unescape(f[1]), Unescape(f[2]), uint32_t(std::stoul(f[3])), uint32_t(std::stoul(f[4])),
                    uint32_t(std::stoul(f[5])), uint32_t(std::stoul(f[6])), f[7], uint32_t(std::stoul(f[8]))});
  }
  return rows;
}

// The JPEG files under exif/, as paths relative to it.
std::set<std::string> JpegsUnder(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg"))
      names.insert(std::filesystem::relative(e.path(), folder).string());
  }
  return names;
}

TEST(ExifRead, OracleHasOneRowPerFile) {
  std::set<std::string> listed;
  for (const OracleRow& row : ReadOracle()) EXPECT_TRUE(listed.insert(row.File).second) << "listed twice: " << row.File;
  EXPECT_EQ(listed, JpegsUnder(TestData("exif")));
}

TEST(ExifRead, CameraFilesAgreeWithTheOracle) {
  const auto rows = ReadOracle();
  int leading = 0, later = 0, thumbnails = 0;
  for (const OracleRow& row : rows) {
    SCOPED_TRACE(row.File);
    const std::string file = TestData("exif/" + row.File);
    const auto head = ReadAll(file);
    const ExifSegment segment = FindExifSegment(head.data(), head.size());
    if (segment.Size != 0) ++(segment.Offset == 2 ? leading : later);

    TBitmap thumb;
    PictureInfo info;
    info.ExifWidth = 99;  // stale values the reader must clear
    std::strcpy(info.Model, "stale");
    bool threw = false;
    try {
      ReadExifInfo(info, file, &thumb);
    } catch (const std::runtime_error&) {
      threw = true;
    }
    EXPECT_EQ(info.ShotDate, row.ShotDate);
    EXPECT_EQ(info.Model, row.Model);
    EXPECT_EQ(info.ExifWidth, row.Width);
    EXPECT_EQ(info.ExifHeight, row.Height);
    EXPECT_EQ(info.ThumbOffsetEntry, row.ThumbOffsetEntry);
    EXPECT_EQ(info.ThumbLengthEntry, row.ThumbLengthEntry);
    EXPECT_EQ(info.Orientation, row.Orientation);
    if (row.Thumbnail == "undecodable") {
      EXPECT_TRUE(threw);
    } else {
      EXPECT_FALSE(threw);
      const std::string size =
          thumb.Empty() ? "-" : std::to_string(thumb.Width()) + "x" + std::to_string(thumb.Height());
      EXPECT_EQ(size, row.Thumbnail);
      if (!thumb.Empty()) {
        ++thumbnails;
        EXPECT_EQ(thumb.PixelFormat(), pf32bit);
      }
    }

    // Without a thumbnail bitmap the thumbnail entries are not looked up.
    PictureInfo plain;
    ReadExifInfo(plain, file);
    EXPECT_EQ(plain.ShotDate, row.ShotDate);
    EXPECT_EQ(plain.ExifWidth, row.Width);
    EXPECT_EQ(plain.ThumbOffsetEntry, 0u);
    EXPECT_EQ(plain.ThumbLengthEntry, 0u);
    EXPECT_EQ(plain.Orientation, row.Orientation);

    // The same from the bytes in memory.
    PictureInfo fromBytes;
    ReadExifInfoFromBytes(fromBytes, head.data(), head.size());
    EXPECT_EQ(fromBytes.Model, row.Model);
    EXPECT_EQ(fromBytes.ExifHeight, row.Height);
    EXPECT_EQ(fromBytes.ShotDate, row.ShotDate);
  }
  // Both kinds of file are in the table: EXIF right after SOI, and EXIF after a JFIF segment (or
  // another one) first; and files without EXIF.
  EXPECT_GE(leading, 10);
  EXPECT_GE(later, 10);
  EXPECT_GE(int(rows.size()) - leading - later, 3);
  EXPECT_GE(thumbnails, 5);
}

TEST(ExifRead, ThumbnailPixelsMatchImageMagick) {
  // The camera's 160 x 120 thumbnail, cut out by exiftool and decoded by djpeg.
  const std::string file = TestData("exif/exif-org/canon-ixus.jpg");
  TBitmap thumb;
  PictureInfo info;
  ReadExifInfo(info, file, &thumb);
  const RgbPicture theirs = DecodeWithTool("exiftool -b -ThumbnailImage " + Quote(file) + " | djpeg -pnm");
  const Difference d = Compare(thumb, theirs);
  EXPECT_EQ(d.Max, 0) << Describe(d);
}

TEST(ExifRead, MissingFileAndFilesWithoutExif) {
  TempDir dir;
  WriteAll(dir.File("short.jpg"), {0xFF, 0xD8, 0xFF, 0xE1, 0x00});
  TBitmap thumb;
  thumb.SetSize(5, 5);
  for (const std::string& file : {dir.File("none.jpg"), dir.File("short.jpg"), TestData("exif/invalid/image01551.jpg"),
                                  TestData("jpeg/testorig.jpg")}) {
    SCOPED_TRACE(file);
    PictureInfo info;
    std::strcpy(info.ShotDate, "stale");
    info.ExifWidth = 7;
    ReadExifInfo(info, file, &thumb);
    EXPECT_STREQ(info.ShotDate, "");
    EXPECT_EQ(info.ExifWidth, 0u);
    EXPECT_EQ(thumb.Width(), 5) << "the thumbnail is not touched without a block";
    EXPECT_TRUE(ReadExifBlock(file).empty());
  }
}

// Builds a leading EXIF block: FF D8, APP1 with length, "Exif\0\0", then the TIFF bytes.
std::vector<uint8_t> Block(const std::vector<uint8_t>& tiff) {
  std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  const std::size_t length = tiff.size() + 8;
  b[4] = uint8_t(length >> 8);
  b[5] = uint8_t(length);
  b.insert(b.end(), tiff.begin(), tiff.end());
  return b;
}

PictureInfo Read(const std::vector<uint8_t>& bytes, TBitmap* thumb = nullptr) {
  PictureInfo info;
  ReadExifInfoFromBytes(info, bytes.data(), bytes.size(), thumb);
  return info;
}

// Big-endian TIFF: IFD0 with Model (offset) and the Exif pointer; Exif IFD with the date and
// SHORT pixel sizes.
const std::vector<uint8_t> kMotorola = {
    'M', 'M', 0x00, 0x2A, 0, 0, 0, 8,  // 0: header
    0, 2,                              // 8: IFD0, 2 entries
    0x01, 0x10, 0, 2, 0, 0, 0, 6, 0, 0, 0, 44,      // 10: Model, ASCII, 6, at 44
    0x87, 0x69, 0, 4, 0, 0, 0, 1, 0, 0, 0, 50,      // 22: Exif IFD at 50
    0, 0, 0, 0,                                     // 34: no next IFD
    0, 0, 0, 0, 0, 0,                               // 38: padding
    'C', 'a', 'm', '-', '1', 0,                     // 44: Model text
    0, 3,                                           // 50: Exif IFD, 3 entries
    0x90, 0x03, 0, 2, 0, 0, 0, 20, 0, 0, 0, 92,     // 52: DateTimeOriginal at 92
    0xA0, 0x02, 0, 3, 0, 0, 0, 1, 0x0B, 0xB8, 0, 0,  // 64: width SHORT 3000
    0xA0, 0x03, 0, 3, 0, 0, 0, 1, 0x07, 0xD0, 0, 0,  // 76: height SHORT 2000
    0, 0, 0, 0,                                     // 88: no next IFD
    '2', '0', '0', '8', ':', '0', '9', ':', '2', '6', ' ', '1', '1', ':', '2', '2', ':', '3', '3', 0,  // 92
};

// Little-endian TIFF: Model in the value field (count 4), LONG pixel sizes, Exif IFD after IFD0.
const std::vector<uint8_t> kIntel = {
    'I', 'I', 0x2A, 0x00, 8, 0, 0, 0,  // 0: header
    2, 0,                              // 8: IFD0, 2 entries
    0x10, 0x01, 2, 0, 4, 0, 0, 0, 'S', 'R', '6', ' ',  // 10: Model "SR6 " in the value field
    0x69, 0x87, 4, 0, 1, 0, 0, 0, 38, 0, 0, 0,        // 22: Exif IFD at 38
    0, 0, 0, 0,                                       // 34: no next IFD
    2, 0,                                             // 38: Exif IFD, 2 entries
    0x02, 0xA0, 4, 0, 1, 0, 0, 0, 0x40, 0x0E, 0x01, 0,  // 40: width LONG 0x10E40 = 69184
    0x03, 0xA0, 4, 0, 1, 0, 0, 0, 0xB0, 0x0A, 0, 0,    // 52: height LONG 2736
    0, 0, 0, 0,                                       // 64: no next IFD
};

TEST(ExifRead, ByteOrdersAndValueKinds) {
  const PictureInfo mm = Read(Block(kMotorola));
  EXPECT_STREQ(mm.Model, "Cam-1");
  EXPECT_STREQ(mm.ShotDate, "2008:09:26 11:22:33");
  EXPECT_EQ(mm.ExifWidth, 3000u);
  EXPECT_EQ(mm.ExifHeight, 2000u);

  const PictureInfo ii = Read(Block(kIntel));
  EXPECT_STREQ(ii.Model, "SR6 ") << "text in the value field ends with the field";
  EXPECT_STREQ(ii.ShotDate, "");
  // A LONG width read as 16 bits is 0x0E40 = 3648, not 0: the 16-bit reading stands.
  EXPECT_EQ(ii.ExifWidth, 0x0E40u);
  EXPECT_EQ(ii.ExifHeight, 2736u);
}

TEST(ExifRead, LongPixelSizesAboveTheLow16BitsAndOneTagMissing) {
  std::vector<uint8_t> t = kMotorola;
  // Width and height as big-endian LONGs: 16-bit reading gives 0, so both are read as 32 bits.
  const uint8_t width[] = {0, 4, 0, 0, 0, 1, 0, 0, 0x0B, 0xB8}, height[] = {0, 4, 0, 0, 0, 1, 0, 0, 0x07, 0xD0};
  std::memcpy(&t[66], width, 10);
  std::memcpy(&t[78], height, 10);
  PictureInfo info = Read(Block(t));
  EXPECT_EQ(info.ExifWidth, 3000u);
  EXPECT_EQ(info.ExifHeight, 2000u);

  t[76] = 0x00;  // the height tag renamed: without both, no size at all
  info = Read(Block(t));
  EXPECT_EQ(info.ExifWidth, 0u);
  EXPECT_EQ(info.ExifHeight, 0u);
}

TEST(ExifRead, FindEntrySearchOrder) {
  // IFD0 holds an Exif pointer before a DateTimeOriginal of its own; IFD1 follows with another.
  const std::vector<uint8_t> t = {
      'I', 'I', 0x2A, 0, 8, 0, 0, 0,                // header
      2, 0,                                         // 8: IFD0
      0x69, 0x87, 4, 0, 1, 0, 0, 0, 48, 0, 0, 0,    // 10: Exif IFD at 48
      0x03, 0x90, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0,    // 22: DateTimeOriginal in IFD0
      66, 0, 0, 0,                                  // 34: IFD1 at 66
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 // 38
      1, 0,                                         // 48: Exif IFD
      0x03, 0x90, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0,    // 50: DateTimeOriginal in the Exif IFD
      0, 0, 0, 0,                                   // 62
      1, 0,                                         // 66: IFD1
      0x01, 0x02, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0,     // 68: JPEGInterchangeFormat
      0, 0, 0, 0,                                   // 80
  };
  const auto file = Block(t);
  const std::span<const uint8_t> b = std::span(file).subspan(2);  // the block from its FF E1 marker
  EXPECT_EQ(FindExifEntry(b.data(), b.size(), 0x9003), 50u) << "the Exif IFD is searched in place of its pointer";
  EXPECT_EQ(FindExifEntry(b.data(), b.size(), 0x0201), 68u);
  EXPECT_EQ(FindExifEntry(b.data(), b.size(), 0x8769), 10u);
  EXPECT_EQ(FindExifEntry(b.data(), b.size(), 0x0110), 0u);
}

TEST(ExifRead, HostileBlocksEndWithoutCrashing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tiff;
  };
  const Case cases[] = {
      {"IFD0 past the end", {'I', 'I', 0x2A, 0, 8, 0, 0, 0}},
      {"entry count past the end",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0x0F, 0x01, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0}},
      {"text offset past the end",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x03, 0x90, 2, 0, 20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"Exif pointer past the end",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0}},
      {"IFD0 chained to itself",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x0F, 0x01, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0}},
      {"Exif IFD pointing at IFD0",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}},
      {"next IFD at 0xFFFFFFF0",
       {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}},
      {"less than a TIFF header", {'M'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap thumb;
    const PictureInfo info = Read(Block(c.tiff), &thumb);
    EXPECT_STREQ(info.ShotDate, "");
    EXPECT_STREQ(info.Model, "");
    EXPECT_EQ(info.ExifWidth, 0u);
    EXPECT_EQ(info.ThumbOffsetEntry, 0u);
    EXPECT_TRUE(thumb.Empty());
  }
}

TEST(ExifRead, TextAtTheEndOfTheBlockIsCutThere) {
  // DateTimeOriginal at the last 5 bytes of the block, without a NUL.
  const std::vector<uint8_t> t = {
      'I', 'I', 0x2A, 0, 8, 0, 0, 0,              // header
      1, 0,                                       // 8: IFD0
      0x03, 0x90, 2, 0, 20, 0, 0, 0, 26, 0, 0, 0,  // 10: DateTimeOriginal at 26
      0, 0, 0, 0,                                 // 22: no next IFD
      '2', '0', '0', '8', ':',                    // 26: the block ends here
  };
  EXPECT_STREQ(Read(Block(t)).ShotDate, "2008:");
}

TEST(ExifRead, TruncatedBlockReadsNothing) {
  auto bytes = Block(kMotorola);
  bytes.resize(bytes.size() - 1);  // one byte short of the stated length
  const PictureInfo info = Read(bytes);
  EXPECT_STREQ(info.Model, "");
  EXPECT_EQ(info.ExifWidth, 0u);
}

// A segment: FF, the marker, the length (payload + 2) and the payload.
std::vector<uint8_t> Segment(uint8_t marker, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> s = {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

// The EXIF segment (from its marker) of Block(tiff).
std::vector<uint8_t> ExifSegmentOf(const std::vector<uint8_t>& tiff) {
  const auto b = Block(tiff);
  return std::vector<uint8_t>(b.begin() + 2, b.end());
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::vector<uint8_t> kSoi = {0xFF, 0xD8};
const std::vector<uint8_t> kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

TEST(ExifWalk, TheBlockAfterJfifAnIccProfileXmpAndFillBytes) {
  const std::vector<uint8_t> icc = Segment(0xE2, std::vector<uint8_t>(3000, 'i'));
  const std::vector<uint8_t> xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's'});
  const std::vector<uint8_t> exif = ExifSegmentOf(kMotorola);
  const std::vector<uint8_t> fill = {0xFF, 0xFF};
  const auto bytes = Concat({kSoi, kJfif, fill, icc, xmp, exif, Segment(0xDB, std::vector<uint8_t>(65, 1))});
  const ExifSegment s = FindExifSegment(bytes.data(), bytes.size());
  EXPECT_EQ(s.Offset, kSoi.size() + kJfif.size() + fill.size() + icc.size() + xmp.size());
  EXPECT_EQ(s.Size, exif.size());
  const PictureInfo info = Read(bytes);
  EXPECT_STREQ(info.Model, "Cam-1");
  EXPECT_STREQ(info.ShotDate, "2008:09:26 11:22:33");
  EXPECT_EQ(info.ExifWidth, 3000u);

  // The same from a file, its block cut out whole.
  TempDir dir;
  WriteAll(dir.File("jfif.jpg"), bytes);
  EXPECT_EQ(ReadExifBlock(dir.File("jfif.jpg")), exif);
  PictureInfo fromFile;
  ReadExifInfo(fromFile, dir.File("jfif.jpg"));
  EXPECT_STREQ(fromFile.ShotDate, "2008:09:26 11:22:33");
}

TEST(ExifWalk, StopsAtTheFrameTheScanTheEndAndAtWhatIsNoMarker) {
  const std::vector<uint8_t> exif = ExifSegmentOf(kMotorola);
  struct Case {
    const char* name;
    std::vector<uint8_t> before;
  } cases[] = {
      {"SOF0", Segment(0xC0, std::vector<uint8_t>(15, 1))},
      {"SOF2", Segment(0xC2, std::vector<uint8_t>(15, 1))},
      {"SOS", Segment(0xDA, std::vector<uint8_t>(10, 1))},
      {"EOI", {0xFF, 0xD9}},
      {"a second SOI", {0xFF, 0xD8}},
      {"no marker", {0x12, 0x34, 0, 4, 0, 0}},
      {"FF 00", {0xFF, 0x00, 0, 4, 0, 0}},
      {"a length below 2", {0xFF, 0xE0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = Concat({kSoi, kJfif, c.before, exif});
    const ExifSegment s = FindExifSegment(bytes.data(), bytes.size());
    EXPECT_EQ(s.Size, 0u);
    EXPECT_EQ(s.Need, 0u) << "the walk ended: no more bytes help";
    EXPECT_STREQ(Read(bytes).ShotDate, "");
  }
  // DHT, DAC, a restart marker and TEM do not end the head.
  const auto bytes = Concat({kSoi, Segment(0xC4, {1, 2, 3}), Segment(0xCC, {1, 2}), {0xFF, 0xD0, 0xFF, 0x01}, exif});
  EXPECT_STREQ(Read(bytes).ShotDate, "2008:09:26 11:22:33");
  // Not a JPEG at all.
  const auto tiffOnly = Concat({{0xFF, 0xD9}, exif});
  EXPECT_EQ(FindExifSegment(tiffOnly.data(), tiffOnly.size()).Size, 0u);
}

TEST(ExifWalk, ShortBytesAskForMoreAndTheBoundsHold) {
  const std::vector<uint8_t> exif = ExifSegmentOf(kMotorola);
  const auto bytes = Concat({kSoi, kJfif, exif});
  // Every cut before the end of the EXIF segment asks for more, never for fewer than it has.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const ExifSegment s = FindExifSegment(bytes.data(), n);
    ASSERT_EQ(s.Size, 0u) << n;
    ASSERT_GT(s.Need, n) << n;
    ASSERT_LE(s.Need, bytes.size()) << n;
  }
  EXPECT_EQ(FindExifSegment(bytes.data(), bytes.size()).Size, exif.size());

  // An "Exif" segment whose length runs past the file: nothing, from a file as from memory.
  auto cut = bytes;
  cut.resize(cut.size() - 1);
  EXPECT_STREQ(Read(cut).Model, "");
  TempDir dir;
  WriteAll(dir.File("cut.jpg"), cut);
  EXPECT_TRUE(ReadExifBlock(dir.File("cut.jpg")).empty());

  // More than kExifSearchSegments segments before the block, or a block that starts past
  // kExifSearchBytes: no EXIF.
  std::vector<uint8_t> many = kSoi;
  for (int i = 0; i < kExifSearchSegments; ++i) many.insert(many.end(), {0xFF, 0xFE, 0, 2});
  const auto tooMany = Concat({many, exif});
  EXPECT_STREQ(Read(tooMany).ShotDate, "");
  std::vector<uint8_t> far = kSoi;
  while (far.size() <= kExifSearchBytes) {
    const auto pad = Segment(0xE2, std::vector<uint8_t>(65000, 'p'));
    far.insert(far.end(), pad.begin(), pad.end());
  }
  const auto tooFar = Concat({far, exif});
  EXPECT_STREQ(Read(tooFar).ShotDate, "");
  // Just within reach: after three full segments, past the first read of a file.
  std::vector<uint8_t> near = kSoi;
  for (int i = 0; i < 3; ++i) {
    const auto pad = Segment(0xE2, std::vector<uint8_t>(65533, 'p'));
    near.insert(near.end(), pad.begin(), pad.end());
  }
  const auto reachable = Concat({near, exif, Segment(0xC0, std::vector<uint8_t>(15, 1))});
  EXPECT_STREQ(Read(reachable).ShotDate, "2008:09:26 11:22:33");
  WriteAll(dir.File("far.jpg"), reachable);
  EXPECT_EQ(ReadExifBlock(dir.File("far.jpg")), exif);
  PictureInfo info;
  ReadExifInfo(info, dir.File("far.jpg"));
  EXPECT_STREQ(info.ShotDate, "2008:09:26 11:22:33");
}

TEST(ExifRead, OrientationFromIfd0Only) {
  // IFD0 with one Orientation entry of the given type and value.
  auto make = [](uint16_t type, uint32_t value) {
    std::vector<uint8_t> t = {
        'I',  'I',  0x2A, 0, 8, 0, 0, 0,              // header
        1,    0,                                      // 8: IFD0
        0x12, 0x01, 0,    0, 1, 0, 0, 0, 0, 0, 0, 0,  // 10: Orientation, type at 12, value at 18
        0,    0,    0,    0,                          // 22: no next IFD
    };
    t[12] = uint8_t(type);
    if (type == 3) {
      t[18] = uint8_t(value);
      t[19] = uint8_t(value >> 8);
    } else {
      for (int i = 0; i < 4; ++i) t[18 + i] = uint8_t(value >> (8 * i));
    }
    return t;
  };
  EXPECT_EQ(Read(Block(make(3, 6))).Orientation, 6u);
  EXPECT_EQ(Read(Block(make(4, 8))).Orientation, 8u) << "LONG as well as SHORT";
  EXPECT_EQ(Read(Block(make(3, 0))).Orientation, 0u);
  EXPECT_EQ(Read(Block(make(3, 9))).Orientation, 0u);
  EXPECT_EQ(Read(Block(make(2, 6))).Orientation, 0u) << "another type";
  EXPECT_EQ(Read(Block(kMotorola)).Orientation, 0u) << "no tag";
  // Big-endian SHORT.
  std::vector<uint8_t> mm = {'M', 'M', 0, 0x2A, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Read(Block(mm)).Orientation, 3u);
}

TEST(ExifRead, ThumbnailRanges) {
  // IFD1 with offset and length of a thumbnail; the JPEG follows at TIFF offset 38.
  TBitmap small;
  small.SetSize(8, 6);
  const std::vector<uint8_t> jpeg = EncodeExifThumbnail(small);
  auto make = [](uint32_t offset, uint32_t length, const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> t = {
        'I', 'I', 0x2A, 0, 8, 0, 0, 0,  // header
        2, 0,                           // 8: IFD0 standing in for IFD1
        0x01, 0x02, 4, 0, 1, 0, 0, 0, uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16), uint8_t(offset >> 24),
        0x02, 0x02, 4, 0, 1, 0, 0, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24),
        0, 0, 0, 0,  // 34: no next IFD
    };
    t.insert(t.end(), jpeg.begin(), jpeg.end());
    return Block(t);
  };
  const uint32_t n = uint32_t(jpeg.size());
  TBitmap thumb;
  PictureInfo info = Read(make(38, n, jpeg), &thumb);
  EXPECT_EQ(info.ThumbOffsetEntry, 10u);
  EXPECT_EQ(info.ThumbLengthEntry, 22u);
  EXPECT_EQ(thumb.Width(), 8);
  EXPECT_EQ(thumb.Height(), 6);
  EXPECT_EQ(thumb.PixelFormat(), pf32bit);

  for (auto [offset, length] : {std::pair<uint32_t, uint32_t>{38, n + 1}, {39, n}, {0xFFFFFFF0u, 0x20}, {38, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(length));
    TBitmap t2;
    PictureInfo i2;
    const auto bytes = make(offset, length, jpeg);
    EXPECT_THROW(ReadExifInfoFromBytes(i2, bytes.data(), bytes.size(), &t2), std::runtime_error);
    EXPECT_EQ(i2.ThumbOffsetEntry, 10u) << "the fields read before the thumbnail stay filled";
  }

  // A small stream declaring a picture of more than a megapixel is no thumbnail.
  TBitmap blank, t3;
  blank.SetSize(1025, 1024);
  const std::vector<uint8_t> huge = EncodeExifThumbnail(blank);
  ASSERT_LT(huge.size(), 60000u);
  PictureInfo i3;
  const auto bytes = make(38, uint32_t(huge.size()), huge);
  try {
    ReadExifInfoFromBytes(i3, bytes.data(), bytes.size(), &t3);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("1025 x 1024"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(t3.Empty());
}

}  // namespace

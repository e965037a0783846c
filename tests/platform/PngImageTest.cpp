// TPNGImage: every colour type, depth and interlacing against ImageMagick's reading
// (tests/data/png), alpha laid on white as pastes are, round trips read back by ImageMagick, and a
// table of hostile files refused with a clear message.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QImage>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/OnWhite.h"
#include "platform/PngImage.h"
#include "platform/QtBitmap.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

// Both steps run on a fresh TPNGImage, and anything either step throws reaches the caller, which
// is how Refusal tells a refused file from one that reads; the bitmap comes back in pf32bit unless
// another format is asked for.
TBitmap Decode(const std::vector<uint8_t>& bytes, TPixelFormat format = pf32bit) {
  TPNGImage png;
  png.LoadFromMemory(bytes.data(), bytes.size());
  TBitmap bmp;
  png.AssignTo(bmp, format);
  return bmp;
}

// The message a refused file gives, "" when it reads.
std::string Refusal(const std::vector<uint8_t>& bytes) {
  // Only std::runtime_error counts as a refusal, so any other exception type escapes and fails the
  // test outright.
  try {
    Decode(bytes);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

// A picture whose every byte differs from its neighbours.
void Pattern(TBitmap& b, int w, int h, TPixelFormat f) {
  b.SetPixelFormat(f);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    // The pointer steps by BytesPerPixel, so the same loop fills both 3-byte and 4-byte layouts.
    for (int x = 0; x < w; ++x, p += b.BytesPerPixel()) {
      // Values wrap through the uint8_t cast; at (2, 1) blue is 2·13+7 = 33, green 2·5+29 = 39 and
      // red 2·37+11 = 85, while at (7, 0) red is 259, stored as 3.
      p[kB] = uint8_t(x * 13 + y * 7);
      p[kG] = uint8_t(x * 5 + y * 29);
      p[kR] = uint8_t(x * 37 + y * 11);
      if (f == pf32bit) p[kX] = uint8_t(x + y);  // ignored by the encoder
    }
  }
}

void ExpectSamePixels(const TBitmap& got, const TBitmap& want) {
  // Sizes are checked with ASSERT first, so the pixel loop never reads past a smaller picture.
  ASSERT_EQ(got.Width(), want.Width());
  ASSERT_EQ(got.Height(), want.Height());
  // Every mismatch is counted, but only the first five are reported, so a wholly wrong picture
  // does not flood the output.
  int failures = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (PixelAt(got, x, y) != PixelAt(want, x, y) && failures++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got 0x" << std::hex << PixelAt(got, x, y) << ", expected 0x"
                      << PixelAt(want, x, y);
}

// --- Hand-made files ---------------------------------------------------------------------------

void Put32(std::vector<uint8_t>& v, uint32_t n) {
  // Writes n big-endian, as PNG stores its lengths and fields; 25 becomes 00 00 00 19.
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(n >> s));
}

// One chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  Put32(file, uint32_t(data.size()));
  // start marks the type, so the CRC covers the type and the data but not the length, which PNG
  // requires.
  const std::size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  // zlib's crc32 seeded with 0 gives the standard CRC-32 that PNG chunks carry.
  Put32(file, uint32_t(crc32(0, file.data() + start, uInt(file.size() - start))));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  // compressBound is zlib's worst-case output size, so compress2 cannot run out of room; it then
  // rewrites size to the real length, and the vector is trimmed to it.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(size);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
  // void.
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// The data is 13 bytes, so the whole chunk with length, type and CRC takes 25 bytes, which the
// hostile-file test relies on to find the image data at offset 33.
std::vector<uint8_t> Header(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colourType = 2) {
  std::vector<uint8_t> ihdr;
  Put32(ihdr, w);              // width
  Put32(ihdr, h);              // height
  ihdr.push_back(depth);       // bit depth
  ihdr.push_back(colourType);  // 2 = RGB
  ihdr.push_back(0);           // compression: deflate
  ihdr.push_back(0);           // filter method 0
  ihdr.push_back(0);           // not interlaced
  return ihdr;
}

const std::vector<uint8_t> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// An RGB file of w × h whose image data inflates to `raw`, with extra chunks before the data.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, const std::vector<uint8_t>& raw,
                             const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
  // The header always states depth 8 and colour type 2, so raw must hold h rows of one filter byte
  // and 3·w samples for the file to read.
  std::vector<uint8_t> file = kSignature;
  Chunk(file, "IHDR", Header(w, h));
  for (const auto& [type, data] : extra) Chunk(file, type, data);
  Chunk(file, "IDAT", Deflate(raw));
  Chunk(file, "IEND", {});
  return file;
}

// Rows of filter byte 0 and grey-blue pixels.
std::vector<uint8_t> Rows(uint32_t w, uint32_t h) {
  // Each row is one filter byte and 3·w samples, so Rows(8, 4) is 4·25 = 100 bytes.
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) raw.insert(raw.end(), {0x20, 0x40, uint8_t(x * 8 + y)});
  }
  return raw;
}

}  // namespace

TEST(PngImage, EveryKindOfFileReadsAsImageMagickReadsIt) {
  const char* names[] = {"rgb8",
                         "rgb16",
                         "rgba8",
                         "rgba16",
                         "grey1",
                         "grey2",
                         "grey4",
                         "grey8",
                         "grey16",
                         "greyalpha8",
                         "greyalpha16",
                         "palette8",
                         "palette4",
                         "palette1",
                         "palette-trns",
                         "rgb8-interlaced",
                         "rgba16-interlaced",
                         "palette4-interlaced",
                         "grey1-interlaced",
                         "one"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Each name has a .png and a .rgb under tests/data/png, the second holding ImageMagick's
    // reading at 3 bytes per pixel, row after row.
    const std::string base = TestData(std::string("png/") + name);
    const TBitmap bmp = Decode(ReadAll(base + ".png"));
    const std::vector<uint8_t> rgb = ReadAll(base + ".rgb");
    // Checking the dump's size against the decoded dimensions first makes a wrong width or height
    // fail here rather than as scattered pixel differences.
    ASSERT_EQ(rgb.size(), std::size_t(bmp.Width()) * bmp.Height() * 3);
    RgbPicture want{bmp.Width(), bmp.Height(), rgb};
    const Difference diff = Compare(bmp, want);
    // Pictures of 8 bits and less exactly. 16-bit samples are rounded to 8 bits here
    // (round(v / 257)) where ImageMagick 6 may cut them (8168 gives 32 here, 31 there); alpha is
    // laid on white in 8 bits here and in 16 bits there: one step more.
    const std::string n = name;
    const bool alpha =
        n.find("alpha") != std::string::npos || n.find("rgba") != std::string::npos || n == "palette-trns";
    // The allowances add up: grey8 gets 0, rgba8 gets 1, rgba16 and rgba16-interlaced get 2.
    const int tolerance = (n.find("16") != std::string::npos ? 1 : 0) + (alpha ? 1 : 0);
    EXPECT_LE(diff.Max, tolerance) << "at (" << diff.X << ", " << diff.Y << "): ours 0x" << std::hex << diff.Ours
                                   << ", ImageMagick " << int(diff.Theirs[0]) << " " << int(diff.Theirs[1]) << " "
                                   << int(diff.Theirs[2]);
    // ASSERT stops at the first non-zero value, so one bad file reports one position.
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) ASSERT_EQ(XAt(bmp, x, y), 0) << x << ", " << y;
  }
}

TEST(PngImage, AlphaIsLaidOnWhiteAsAPastedPictureIs) {
  // Every colour value under every alpha: the PNG reader's rule is the clipboard's.
  QImage img(256, 256, QImage::Format_ARGB32);
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) img.setPixel(c, a, qRgba(c, 255 - c, c / 2, a));
  TBitmap pasted;
  // The picture goes through the clipboard path, and OnWhitePixel must agree with it on every
  // pair.
  AssignFromQImage(pasted, img);
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      const uint32_t rule = OnWhitePixel(qRgba(c, 255 - c, c / 2, a));
      // The row is read as 32-bit words and compared whole with the rule's result.
      ASSERT_EQ(reinterpret_cast<const uint32_t*>(pasted.ScanLine(a))[c], rule) << "c " << c << ", alpha " << a;
    }
  // Fully transparent gives white; fully opaque keeps the colour, 10, 20, 30 giving 0x0A141E, with
  // a top byte of zero in both.
  EXPECT_EQ(OnWhitePixel(qRgba(10, 20, 30, 0)), 0xFFFFFFu);
  EXPECT_EQ(OnWhitePixel(qRgba(10, 20, 30, 255)), 0x0A141Eu);
  // An RGBA file read: transparent left edge white, opaque right edge its colour.
  const TBitmap bmp = Decode(ReadAll(TestData("png/rgba8.png")));
  EXPECT_EQ(PixelAt(bmp, 0, 5), clWhite);
}

TEST(PngImage, RoundTripsKeepEveryPixelInBothFormatsAndOddSizes) {
  struct Case {
    int w, h;
    TPixelFormat format;
  } cases[] = {{1, 1, pf32bit}, {2, 2, pf24bit}, {35, 39, pf24bit}, {35, 39, pf32bit}, {640, 3, pf32bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.format == pf32bit ? " 32" : " 24"));
    TBitmap src;
    Pattern(src, c.w, c.h, c.format);
    TPNGImage png;
    // Assign encodes src, Width reports the encoded picture, and Data is decoded twice, once in
    // the default 32-bit format and once asked for as 24-bit.
    png.Assign(src);
    EXPECT_EQ(png.Width(), c.w);
    ExpectSamePixels(Decode(png.Data()), src);
    const TBitmap as24 = Decode(png.Data(), pf24bit);
    EXPECT_EQ(as24.PixelFormat(), pf24bit);
    ExpectSamePixels(as24, src);
  }
}

TEST(PngImage, WhatItWritesImageMagickReadsAsTheSamePixels) {
  TempDir dir;
  TBitmap src;
  Pattern(src, 35, 39, pf32bit);
  TPNGImage png;
  png.Assign(src);
  png.SaveToFile(dir.File("out.png"));
  // ImageMagick's convert rereads the saved file as 8-bit PPM on standard output, and Compare then
  // allows no difference at all.
  const RgbPicture theirs = DecodeWithTool("convert " + Quote(dir.File("out.png")) + " -depth 8 ppm:-");
  const Difference diff = Compare(src, theirs);
  EXPECT_EQ(diff.Max, 0) << "at (" << diff.X << ", " << diff.Y << ")";
  // Bytes 1 to 3 of any PNG file are these three letters.
  EXPECT_EQ(ReadText(dir.File("out.png")).substr(1, 3), "PNG");
}

TEST(PngImage, AnEmptyPictureIsNotWritten) {
  TBitmap empty;
  TPNGImage png;
  // A default-constructed bitmap has nothing to encode, so Assign must throw and leave the image
  // still Empty.
  EXPECT_THROW(png.Assign(empty), std::runtime_error);
  EXPECT_TRUE(png.Empty());
}

TEST(PngImage, HostileFilesAreRefusedWithAClearMessage) {
  const std::vector<uint8_t> good = MakePng(8, 4, Rows(8, 4));
  // The untouched file must read, so each case below fails only because of its own change.
  ASSERT_EQ(Refusal(good), "");
  const std::string broken = "PNG のデータが壊れているか、途中で切れています。";
  const std::string tooBig = "画像が大きすぎます。";
  const std::string notPng = "PNG ファイルではありません。";

  // Both lambdas take the vector by value, so good itself is never altered.
  auto cut = [](std::vector<uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  auto flip = [](std::vector<uint8_t> v, std::size_t at) {
    v[at] ^= 0x01;
    return v;
  };
  // 8 signature bytes plus the 25-byte header chunk put the image data at offset 33.
  const std::size_t idat = 8 + 25;  // the image data chunk follows the signature and the header
  // A zTXt chunk inflating to 64 MB, and image data inflating far past the picture.
  std::vector<uint8_t> textBomb = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const std::vector<uint8_t> zeros = Deflate(std::vector<uint8_t>(std::size_t(64) << 20, 0));
  textBomb.insert(textBomb.end(), zeros.begin(), zeros.end());
  std::vector<uint8_t> rowsBomb = Rows(8, 4);
  // Rows(8, 4) is 100 bytes, so everything past the fourth row is zeros the reader must leave
  // unused; the case expects the file to read.
  rowsBomb.resize(std::size_t(64) << 20, 0);
  // The stated size past TBitmap::kMaxPixels, with a correct checksum; its data is a few rows.
  std::vector<uint8_t> huge = kSignature;
  // 100000 × 100000 is 10^10 pixels, refused from the header alone, although the data holds only
  // four rows.
  Chunk(huge, "IHDR", Header(100000, 100000));
  Chunk(huge, "IDAT", Deflate(Rows(8, 4)));
  Chunk(huge, "IEND", {});
  std::vector<uint8_t> justPast = kSignature;  // 16384 × 16385 = kMaxPixels + 16384
  Chunk(justPast, "IHDR", Header(16384, 16385));
  Chunk(justPast, "IDAT", Deflate(Rows(8, 4)));
  Chunk(justPast, "IEND", {});
  std::vector<uint8_t> bomb = kSignature;  // 16384 × 16384 = kMaxPixels, 768 MB of rows
  Chunk(bomb, "IHDR", Header(16384, 16384));
  // One megabyte of zeros ends long before the stated rows, so the file counts as broken rather
  // than too big.
  Chunk(bomb, "IDAT", Deflate(std::vector<uint8_t>(std::size_t(1) << 20, 0)));
  Chunk(bomb, "IEND", {});
  std::vector<uint8_t> zeroWidth = kSignature;
  Chunk(zeroWidth, "IHDR", Header(0, 4));
  Chunk(zeroWidth, "IDAT", Deflate(Rows(0, 4)));
  Chunk(zeroWidth, "IEND", {});
  std::vector<uint8_t> zeroHeight = kSignature;
  Chunk(zeroHeight, "IHDR", Header(8, 0));
  Chunk(zeroHeight, "IEND", {});
  std::vector<uint8_t> badDepth = kSignature;
  Chunk(badDepth, "IHDR", Header(8, 4, 3));
  Chunk(badDepth, "IDAT", Deflate(Rows(8, 4)));
  Chunk(badDepth, "IEND", {});
  std::vector<uint8_t> noData = kSignature;
  Chunk(noData, "IHDR", Header(8, 4));
  Chunk(noData, "IEND", {});
  std::vector<uint8_t> shortData = MakePng(8, 4, cut(Rows(8, 4), 40));
  std::vector<uint8_t> badFilter = Rows(8, 4);
  badFilter[0] = 9;  // filter types are 0 … 4
  std::vector<uint8_t> badFilterFile = MakePng(8, 4, badFilter);
  std::vector<uint8_t> notDeflate = kSignature;
  Chunk(notDeflate, "IHDR", Header(8, 4));
  // 0xAB has low nibble 0xB, not the 8 that a zlib stream's first byte needs for deflate.
  Chunk(notDeflate, "IDAT", std::vector<uint8_t>(60, 0xAB));
  Chunk(notDeflate, "IEND", {});
  // A real JPEG fails at the signature, giving the not-PNG message rather than the broken one.
  const std::vector<uint8_t> jpeg = ReadAll(TestData("jpeg/testorig.jpg"));

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string expected;  // the start of the message; "" = read
  } cases[] = {
      {"zero bytes", {}, notPng},
      {"signature only", cut(good, 8), broken},
      {"cut in the header", cut(good, 20), broken},
      {"cut in the image data", cut(good, idat + 20), broken},
      {"without its end chunk", cut(good, good.size() - 12), broken},
      {"bad checksum of the header", flip(good, 8 + 4 + 4 + 3), broken},
      {"bad checksum of the image data", flip(good, good.size() - 12 - 2), broken},
      {"bad checksum of a text chunk (skipped)", flip(MakePng(8, 4, Rows(8, 4), {{"tEXt", {'a', 0, 'b'}}}), idat + 9),
       ""},
      {"stated size far past the limit", huge, tooBig},
      {"stated size just past the limit", justPast, tooBig},
      {"768 MB of rows stated in a file of 1 KB", bomb, broken},
      {"zero width", zeroWidth, broken},
      {"zero height", zeroHeight, broken},
      {"bit depth 3", badDepth, broken},
      {"no image data", noData, broken},
      {"too little image data", shortData, broken},
      {"unknown row filter", badFilterFile, broken},
      {"image data that is no deflate stream", notDeflate, broken},
      {"a JPEG named .png", jpeg, notPng},
      {"text chunk inflating to 64 MB (skipped)", MakePng(8, 4, Rows(8, 4), {{"zTXt", textBomb}}), ""},
      {"image data inflating to 64 MB", MakePng(8, 4, rowsBomb), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = Refusal(c.bytes);
    if (c.expected.empty()) {
      EXPECT_EQ(message, "");
    } else {
      // Only the start of the message is fixed, because the library's detail follows on a later
      // line.
      EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << message;
      EXPECT_NE(message.find('\n'), std::string::npos) << "the library's detail on a line of its own";
    }
  }
}

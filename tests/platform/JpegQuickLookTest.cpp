// The quick look of a JPEG: near libjpeg's reduced decode, the same pixels on any number of
// threads (damaged files included), and refused where it cannot read the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/JpegImage.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

// A picture with light, edges and grain: enough coded bytes for several threads' parts.
void MakeGrainy(TBitmap& b, int w, int h) {
  uint32_t noise = 2463534242u;
  Make(b, w, h, [&](int x, int y) {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    const int grain = int(noise & 31) - 16;
    const int edge = ((x / 37) ^ (y / 23)) & 1 ? 60 : 0;
    auto c = [&](int v) { return std::clamp(v + grain, 0, 255); };
    return Pix(c((x * y / 512) % 200 + edge), c(200 - (x + y) % 180), c(x / 8 + edge));
  });
}

// The picture written by cjpeg with the given sampling ("2x2", "2x1", "1x1") and options.
std::string Encoded(const TempDir& dir, const TBitmap& b, const std::string& name, const std::string& options) {
  const std::string bmp = dir.File(name + ".bmp"), jpg = dir.File(name + ".jpg");
  b.SaveToFile(bmp);
  int status = 0;
  RunCommand("cjpeg " + options + " -outfile " + Quote(jpg) + " " + Quote(bmp), &status);
  EXPECT_EQ(status, 0) << name;
  return jpg;
}

TJPEGImage Load(const std::string& file) {
  TJPEGImage jpeg;
  jpeg.LoadFromFile(file);
  return jpeg;
}

// libjpeg's own reduced decode, which a 24-bit result always takes.
void Reduced(const TJPEGImage& jpeg, TBitmap& bmp, int reduce) {
  jpeg.AssignTo(bmp, pf24bit, reduce);
  bmp.SetPixelFormat(pf32bit);
}

struct Case {
  const char* name;
  std::string file;
};

std::vector<Case> Pictures(const TempDir& dir) {
  TBitmap grainy, odd;
  MakeGrainy(grainy, 1200, 900);
  MakeGrainy(odd, 333, 171);
  return {
      {"Baseline", TestData("jpeg/testorig.jpg")},
      {"Grey", TestData("jpeg/history/testimggray.jpg")},
      {"Cropped", TestData("jpeg/history/testimgcrop.jpg")},
      {"CameraPhoto", TestData("exif/gps/DSCN0010.jpg")},
      {"RestartIntervals", TestData("exif/xmp/BlueSquare.jpg")},
      {"Sampled420", Encoded(dir, grainy, "s420", "-sample 2x2 -quality 92")},
      {"Sampled422", Encoded(dir, grainy, "s422", "-sample 2x1 -quality 92")},
      {"Sampled444", Encoded(dir, grainy, "s444", "-sample 1x1 -quality 92")},
      {"TallSampling", Encoded(dir, grainy, "s12", "-sample 1x2 -quality 80")},
      {"OddSize", Encoded(dir, odd, "odd", "-quality 75")},
      {"GreyGrain", Encoded(dir, grainy, "grey", "-grayscale -quality 95")},
      // Blocks whose last coefficient is set end without an end-of-block code.
      {"Quality100", Encoded(dir, grainy, "q100", "-quality 100 -sample 1x1")},
      {"RestartEveryRow", Encoded(dir, grainy, "rows", "-restart 1 -quality 90")},
      {"RestartEvery5Mcus", Encoded(dir, odd, "mcus", "-restart 5B -sample 2x1 -quality 90")},
  };
}

TEST(QuickLook, IsLibjpegsReducedDecodeWithinAFewLevels) {
  TempDir dir;
  for (const Case& c : Pictures(dir)) {
    const TJPEGImage jpeg = Load(c.file);
    for (int reduce : {4, 8}) {
      SCOPED_TRACE(std::string(c.name) + " 1/" + std::to_string(reduce));
      TBitmap quick, theirs;
      ASSERT_TRUE(jpeg.QuickLookTo(quick, reduce, 1));
      Reduced(jpeg, theirs, reduce);
      ASSERT_EQ(quick.Width(), theirs.Width());
      ASSERT_EQ(quick.Height(), theirs.Height());
      EXPECT_EQ(quick.PixelFormat(), pf32bit);
      // At 1/4 colour sampled at half the resolution is read at half libjpeg's resolution.
      EXPECT_LE(MeanDifference(quick, theirs), 8.0);
      for (int y = 0; y < quick.Height(); y += 5)
        for (int x = 0; x < quick.Width(); x += 5) ASSERT_EQ(XAt(quick, x, y), 0) << x << "," << y;
      // The 32-bit reduced decode is the quick look.
      TBitmap assigned;
      jpeg.AssignTo(assigned, pf32bit, reduce);
      EXPECT_EQ(MeanDifference(assigned, quick), 0);
    }
  }
}

// Each thread starts in the middle of a code; wherever the threads meet, the pixels are those of
// one thread from the start, damaged data included.
TEST(QuickLook, AnyNumberOfThreadsGivesTheSamePixels) {
  TempDir dir;
  TBitmap grainy;
  MakeGrainy(grainy, 1600, 1200);
  std::vector<Case> cases = {{"CameraPhoto", TestData("exif/gps/DSCN0010.jpg")}};
  for (const char* options : {"-quality 90", "-restart 2 -quality 90"}) {
    const std::string name = options[1] == 'r' ? "Restarts" : "";
    const std::string whole = Encoded(dir, grainy, "whole" + name, options);
    const std::vector<uint8_t> bytes = ReadAll(whole);
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    std::vector<uint8_t> scribbled = bytes;
    for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 4099) scribbled[i] ^= 0x5A;
    std::vector<uint8_t> zeroed = bytes;
    std::fill(zeroed.begin() + std::ptrdiff_t(bytes.size() / 4), zeroed.begin() + std::ptrdiff_t(bytes.size() / 2), 0);
    WriteAll(dir.File("cut" + name + ".jpg"), cut);
    WriteAll(dir.File("scribbled" + name + ".jpg"), scribbled);
    WriteAll(dir.File("zeroed" + name + ".jpg"), zeroed);
    cases.push_back({"Whole", whole});
    cases.push_back({"CutShort", dir.File("cut" + name + ".jpg")});
    cases.push_back({"Scribbled", dir.File("scribbled" + name + ".jpg")});
    cases.push_back({"Zeroed", dir.File("zeroed" + name + ".jpg")});
  }
  for (const Case& c : cases) {
    const TJPEGImage jpeg = Load(c.file);
    for (int reduce : {4, 8}) {
      TBitmap one;
      ASSERT_TRUE(jpeg.QuickLookTo(one, reduce, 1)) << c.name;
      for (int parts : {2, 3, 5, 16}) {
        SCOPED_TRACE(std::string(c.name) + " 1/" + std::to_string(reduce) + " on " + std::to_string(parts));
        TBitmap many;
        ASSERT_TRUE(jpeg.QuickLookTo(many, reduce, parts));
        ASSERT_EQ(many.Width(), one.Width());
        ASSERT_EQ(many.Height(), one.Height());
        for (int y = 0; y < one.Height(); ++y)
          for (int x = 0; x < one.Width(); ++x) ASSERT_EQ(Px(many, x, y), Px(one, x, y)) << x << "," << y;
      }
    }
  }
}

// The first look of a file cut short: what is there, and level grey below it (the full decode
// says what is wrong).
TEST(QuickLook, AFileCutShortLooksGreyWhereItEnds) {
  TempDir dir;
  TBitmap grainy;
  MakeGrainy(grainy, 800, 800);
  const std::vector<uint8_t> bytes = ReadAll(Encoded(dir, grainy, "whole", "-quality 90"));
  WriteAll(dir.File("cut.jpg"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)));
  const TJPEGImage jpeg = Load(dir.File("cut.jpg"));
  TBitmap quick, theirs;
  ASSERT_TRUE(jpeg.QuickLookTo(quick, 8, 2));
  Reduced(Load(dir.File("whole.jpg")), theirs, 8);
  EXPECT_EQ(Px(quick, 50, 99), Grey(128));
  EXPECT_LE(std::abs(Chan(Px(quick, 10, 10), kR) - Chan(Px(theirs, 10, 10), kR)), 12);
}

// libjpeg goes on from the next restart marker after a stray marker in the data, and so does
// the quick look.
TEST(QuickLook, AStrayMarkerSpoilsOnlyItsRestartInterval) {
  TempDir dir;
  TBitmap grainy;
  MakeGrainy(grainy, 640, 480);
  std::vector<uint8_t> bytes = ReadAll(Encoded(dir, grainy, "whole", "-restart 1 -quality 90"));
  const std::size_t middle = bytes.size() / 2;
  bytes.insert(bytes.begin() + std::ptrdiff_t(middle), {0xFF, 0x9F});
  WriteAll(dir.File("stray.jpg"), bytes);
  const TJPEGImage jpeg = Load(dir.File("stray.jpg"));
  TBitmap quick, theirs;
  ASSERT_TRUE(jpeg.QuickLookTo(quick, 8, 2));
  Reduced(jpeg, theirs, 8);
  EXPECT_LE(MeanDifference(quick, theirs), 4.0);
  // The last rows are there, not level grey.
  EXPECT_NE(Px(quick, 40, quick.Height() - 1), Grey(128));
}

TEST(QuickLook, FilesItCannotReadAreLeftToLibjpeg) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Progressive", "jpeg/history/testimgp.jpg"},
      {"Arithmetic", "jpeg/testimgari.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TJPEGImage jpeg = Load(TestData(c.file));
    TBitmap bmp;
    MakeFlat(bmp, 3, 3, Grey(7));
    EXPECT_FALSE(jpeg.QuickLookTo(bmp, 4, 2));
    EXPECT_EQ(bmp.Width(), 3);
    // The reduced decode is then libjpeg's own.
    TBitmap theirs;
    jpeg.AssignTo(bmp, pf32bit, 4);
    Reduced(jpeg, theirs, 4);
    EXPECT_EQ(MeanDifference(bmp, theirs), 0);
  }
  TBitmap bmp;
  EXPECT_FALSE(TJPEGImage().QuickLookTo(bmp, 4));
  EXPECT_FALSE(Load(TestData("jpeg/testorig.jpg")).QuickLookTo(bmp, 2));
}

}  // namespace

// Helpers of the picture tests: pictures made in memory, decoded by outside tools, compared.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "support/Pixels.h"

// A picture as plain rows of R, G, B bytes, as tools like djpeg and ImageMagick write them.
struct RgbPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // Width * Height * 3
  const uint8_t* At(int x, int y) const { return &Rgb[(std::size_t(y) * Width + x) * 3]; }
};

// Parses a binary PPM (P6) or PGM (P5) with maxval 255; grey becomes R = G = B.
RgbPicture ParsePnm(const std::string& bytes);
// Runs a command that writes a PPM/PGM to standard output; fails the test when it fails.
RgbPicture DecodeWithTool(const std::string& command);
// The same as a 32-bit bitmap (X = 0); empty when the command fails.
void DecodeWithTool(TBitmap& bmp, const std::string& command);
std::string Quote(const std::string& path);
// The "Tag: value" lines of `exiftool -s -s` (with options, e.g. "-n -Model -DateTimeOriginal") on
// the file, by tag name.
std::map<std::string, std::string> ExifToolTags(const std::string& options, const std::string& file);

TColor PixelAt(const TBitmap& bmp, int x, int y);  // B, G, R as a TColor (any format)
// Writes a w × h picture of one colour in the format the file's extension names; returns the name.
std::string WriteFlatPicture(const std::string& file, TColor c, int w, int h);
uint8_t XAt(const TBitmap& bmp, int x, int y);     // fourth byte of a 32-bit bitmap

// Largest difference of one channel between the bitmap and the picture, with where it is.
struct Difference {
  int Max = 0, X = -1, Y = -1;
  TColor Ours = 0;
  uint8_t Theirs[3] = {};
};
Difference Compare(const TBitmap& bmp, const RgbPicture& pic);
// Mean difference of the channels of two pictures of one size; 255 when the sizes differ.
double MeanDifference(const TBitmap& a, const TBitmap& b);
std::string Describe(const Difference& d);

// Makes a file or folder read-only for this process while it lives: mode without write bits and,
// for root (who writes anyway), the immutable attribute. Fails the test when that is not possible.
class ReadOnlyGuard {
 public:
  explicit ReadOnlyGuard(const std::string& path);
  ~ReadOnlyGuard();
  ReadOnlyGuard(const ReadOnlyGuard&) = delete;
  ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;

 private:
  std::string path_;
  unsigned mode_ = 0;
  bool immutable_ = false;
};

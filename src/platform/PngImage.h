// TPNGImage: one PNG file in memory, decoded into a TBitmap with its alpha laid on white, and a
// bitmap written as an 8-bit RGB PNG (libpng).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

// Every failure (not a PNG, damaged or cut short, a bad checksum, a picture too big) is a
// std::runtime_error with a readable message in Japanese; the object then holds no picture.
class TPNGImage {
 public:
  // Take a PNG file (signature and header checked), so Width and Height are known before decoding.
  void LoadFromFile(const std::string& fileName);
  void LoadFromMemory(const uint8_t* data, std::size_t size);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return data_.empty(); }

  // Decodes the picture into bmp (replaced) in the given format. Every colour type and depth
  // reads: palette, grey and 16-bit samples (rounded to 8 bits), interlaced files. A picture with
  // an alpha channel or a transparent colour is laid on white as a pasted picture is
  // (OnWhitePixel). The fourth byte of a 32-bit result is 0. Text, colour-profile and unknown
  // chunks are skipped unread, so none of them can hold a decompression bomb; the image data
  // itself never inflates past the picture's size.
  void AssignTo(TBitmap& bmp, TPixelFormat format = pf24bit) const;

  // Encodes a 24- or 32-bit bitmap (the fourth byte is ignored) as an 8-bit RGB PNG, not
  // interlaced, at the library's default compression.
  void Assign(const TBitmap& bmp);

  const std::vector<uint8_t>& Data() const { return data_; }
  // Written through a temporary file, so a failure leaves an existing file untouched.
  void SaveToFile(const std::string& fileName) const;

 private:
  std::vector<uint8_t> data_;
  int width_ = 0, height_ = 0;
};

// True when the bytes start with the PNG signature.
bool IsPngSignature(const uint8_t* data, std::size_t size);

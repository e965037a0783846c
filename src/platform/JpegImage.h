// TJPEGImage: one compressed JPEG picture, decoded into and encoded from a TBitmap (libjpeg).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

// Every failure (unreadable file, damaged or unsupported data, a picture too big) is a
// std::runtime_error with a readable message; the object then holds no picture.
class TJPEGImage {
 public:
  int CompressionQuality = 90;  // 1 ... 100, used by Assign

  // Take a compressed picture (a whole file, or bytes in memory such as an EXIF thumbnail)
  // and read its header, so Width and Height are known before decoding.
  void LoadFromFile(const std::string& fileName);
  void LoadFromMemory(const uint8_t* data, std::size_t size);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return data_.empty(); }

  // Decodes the picture into bmp (replaced) in the given format; grey, CMYK and YCCK pictures
  // become B, G, R. The fourth byte of a 32-bit result is 0. With reduce 2, 4 or 8 the picture is
  // decoded at that fraction of its size (each side rounded up), for a fraction of the work.
  void AssignTo(TBitmap& bmp, TPixelFormat format = pf24bit, int reduce = 1) const;
  // The quick look at reduce 4 or 8 (JpegQuickLook.h) on `parts` threads, or on as many as suit
  // the file and the processors for 0; false, with bmp untouched, for a picture that has none
  // (progressive, arithmetic-coded, CMYK).
  bool QuickLookTo(TBitmap& bmp, int reduce, int parts = 0) const;
  // The largest reduction (1, 2, 4 or 8) that leaves the picture at least minW × minH.
  int ReductionFor(int minW, int minH) const;

  // Encodes a 24- or 32-bit bitmap (the fourth byte is ignored) as a baseline JPEG at
  // CompressionQuality.
  void Assign(const TBitmap& bmp);

  const std::vector<uint8_t>& Data() const { return data_; }
  // Written through a temporary file, so a failure leaves an existing file untouched.
  void SaveToFile(const std::string& fileName) const;

 private:
  std::vector<uint8_t> data_;
  int width_ = 0, height_ = 0;
};

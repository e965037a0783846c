// A JPEG's quick look: the picture at 1/4 or 1/8 of its size from the lowest coefficients of each
// block, for a sequential Huffman-coded picture of 8-bit samples in one scan (what cameras and
// most programs write). Unpacking the coefficients is most of a reduced decode and runs from the
// first byte to the last; here it runs on several threads at once, each from its own part of the
// file (from its own restart marker where the file has them).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

// A Huffman table as the file defines it: Bits[l] codes of length l (1 ... 16), their symbols.
struct TJpegHuffTable {
  std::array<uint8_t, 17> Bits{};
  std::array<uint8_t, 256> Values{};
};

struct TJpegScanComponent {
  int H = 1, V = 1;                 // sampling factors
  std::array<uint16_t, 64> Quant{};  // in natural (row-major) order
  TJpegHuffTable Dc, Ac;
};

// What the header says of the picture's only scan, and its coded data: from just after the start
// of scan to the end of the file.
struct TJpegScan {
  int Width = 0, Height = 0;
  bool Colour = true;  // YCbCr in three components, or grey in one
  int RestartInterval = 0;  // MCUs from one restart marker to the next; 0 for none
  std::vector<TJpegScanComponent> Components;
  const uint8_t* Data = nullptr;
  std::size_t Size = 0;
};

// Decodes scan at 1/reduce (4 or 8) of its size, each side rounded up, into bmp as 32 bits with
// the fourth byte 0, on `parts` threads (the calling one included; the pixels are the same for
// any number). Damaged data gives a picture as far as it goes. False, with bmp untouched, when the
// scan is none this reads (a bad Huffman table, sampling it cannot lay out).
bool DecodeQuickLook(const TJpegScan& scan, int reduce, int parts, TBitmap& bmp);

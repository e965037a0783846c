/*
 * Test helpers that write one-colour BMP files and build the box a picture should give when fitted
 * into an empty cell. They also compare one cell of the thumbnail sheet with that box and read the
 * cell number of every index line.
 */
#include "ThumbHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "jpegexif/Jpegexif.h"
#include "platform/BmpCodec.h"
#include "support/TestFiles.h"

void WriteSolidBmp(const std::string& fileName, int w, int h, TColor colour) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.Canvas().Brush.Color = colour;
  bmp.SetSize(w, h);
  WriteAll(fileName, EncodeBmp(bmp));
}

void ExpectedCell(TBitmap& cell, const TBitmap& picture) {
  cell.SetPixelFormat(pf32bit);
  cell.SetSize(kThumbSize, kThumbSize);
  FitPictureInBox(cell, 0, 0, kThumbSize, kThumbSize, picture);
}

int CellDifference(const TBitmap& sheet, int cell, const TBitmap& expected, std::string* where) {
  // Cells run left to right, then down. For example, with 16 cells per row of 64 pixels, cell 17
  // starts at (64, 64).
  const int cx = (cell % kThumbCellsPerRow) * kThumbSize, cy = (cell / kThumbCellsPerRow) * kThumbSize;
  if (sheet.Width() < cx + kThumbSize || sheet.Height() < cy + kThumbSize) {
    *where = "the sheet does not hold the cell";
    // 256 is above any channel difference, so a missing cell fails every tolerance.
    return 256;
  }
  int worst = 0;
  for (int y = 0; y < kThumbSize; ++y)
    for (int x = 0; x < kThumbSize; ++x) {
      const TColor a = PixelAt(sheet, cx + x, cy + y), b = PixelAt(expected, x, y);
      const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                              std::abs(GetBValue(a) - GetBValue(b))});
      // Only a strictly larger difference rewrites *where, so the first worst pixel is reported.
      // When every pixel matches, *where is left untouched and 0 is returned.
      if (d > worst) {
        worst = d;
        char text[160];
        std::snprintf(text, sizeof text, "cell pixel (%d, %d): sheet RGB(%d, %d, %d), expected RGB(%d, %d, %d)", x, y,
                      GetRValue(a), GetGValue(a), GetBValue(a), GetRValue(b), GetGValue(b), GetBValue(b));
        *where = text;
      }
    }
  return worst;
}

std::vector<int> Cells(const TThumbList& list) {
  std::vector<int> cells;
  // One cell number per index line, in index order.
  for (const std::string& line : list.ThumbIndex()) cells.push_back(IndexLineCell(line));
  return cells;
}

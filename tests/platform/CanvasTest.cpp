/*
 * Checks TCanvas drawing on a TBitmap by blanking a fresh bitmap to one colour, drawing on it, and
 * reading back which pixels changed. Blank and PixelsOf are the shared helpers: a test blanks,
 * draws, then compares the "x,y" list of the drawing colour with the coordinates it expects.
 * Lines, rectangles, ellipses, copies, stretches, single pixels and text are covered, the text
 * sizes measured against QFontMetrics. The last two tests rerun this test binary in a child
 * process under another font configuration and read the faces it reports.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "support/TestFiles.h"

namespace {

// A w x h bitmap of one colour.
void Blank(TBitmap& bmp, int w, int h, TColor c = clWhite, TPixelFormat f = pf32bit) {
  // Format and brush are set before the size and the fill, so the fill in colour c covers the
  // bitmap in the requested format.
  bmp.SetPixelFormat(f);
  bmp.Canvas().Brush.Color = c;
  bmp.Canvas().Brush.Style = bsSolid;
  bmp.SetSize(w, h);
  // FillRect leaves out the right and bottom edges, so {0, 0, w, h} covers exactly the pixels
  // 0..w-1 by 0..h-1.
  bmp.Canvas().FillRect({0, 0, w, h});
}

// The pixels of colour c, as "x,y" in row order.
std::vector<std::string> PixelsOf(TBitmap& bmp, TColor c) {
  // Rows outer, columns inner, so a 6 x 6 scan lists "2,1" before "1,2" and the expected lists
  // must follow that order.
  std::vector<std::string> out;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Canvas().Pixel(x, y) == c) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

using Pixels = std::vector<std::string>;

}  // namespace

// LineTo draws from the start up to but not including its end point, yet still moves the pen
// there; from 1,1 to 5,1 gives x 1 to 4 only.
TEST(Canvas, LineToLeavesOutTheEndPoint) {
  struct Case {
    const char* name;
    TPoint from, to;
    Pixels drawn;
  };
  const Case cases[] = {
      {"horizontal", {1, 1}, {5, 1}, {"1,1", "2,1", "3,1", "4,1"}},
      {"leftwards", {4, 2}, {1, 2}, {"2,2", "3,2", "4,2"}},
      {"vertical", {2, 0}, {2, 3}, {"2,0", "2,1", "2,2"}},
      {"diagonal", {1, 1}, {4, 4}, {"1,1", "2,2", "3,3"}},
      {"a single point draws nothing", {3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bitmap for each case, so no earlier line leaks into the next comparison.
    TBitmap bmp;
    Blank(bmp, 6, 6);
    bmp.Canvas().Pen.Color = clRed;
    bmp.Canvas().MoveTo(c.from.X, c.from.Y);
    bmp.Canvas().LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(PixelsOf(bmp, clRed), c.drawn);
    // The pen position ends at the target even for the single point, where nothing is drawn.
    EXPECT_EQ(bmp.Canvas().PenPos(), c.to);
  }
}

TEST(Canvas, DottedLineDrawsRunsOfThreeAndLeavesTheGaps) {
  TBitmap bmp;
  Blank(bmp, 16, 3, clBlue);
  // Runs of three on and three off from the start: x 1 to 3, gap 4 to 6, 7 to 9, gap 10 to 12,
  // then 13; x 14 is the left-out end point.
  bmp.Canvas().Pen = {clRed, psDot, 3};  // a dotted pen is always one pixel wide
  bmp.Canvas().MoveTo(1, 1);
  bmp.Canvas().LineTo(14, 1);
  EXPECT_EQ(PixelsOf(bmp, clRed), (Pixels{"1,1", "2,1", "3,1", "7,1", "8,1", "9,1", "13,1"}));
  // 48 pixels less the 7 red ones: the gaps keep the ground and the width of 3 adds no rows.
  EXPECT_EQ(PixelsOf(bmp, clBlue).size(), 16u * 3 - 7);
}

TEST(Canvas, ClosedOutlineDrawsEveryCornerOnce) {
  TBitmap bmp;
  Blank(bmp, 8, 8);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clNavy;
  c.MoveTo(1, 1);
  c.LineTo(5, 1);
  c.LineTo(5, 4);
  c.LineTo(1, 4);
  // Each LineTo leaves out its end, but the next segment starts there; the last end 1,1 was the
  // first start, so every corner is drawn exactly once.
  c.LineTo(1, 1);
  const Pixels drawn = PixelsOf(bmp, clNavy);
  // The outline of a 5 x 4 box: 2 · (4 + 3) pixels, each corner among them.
  EXPECT_EQ(drawn.size(), 14u);
  // Looked up by name because the corners are the pixels a left-out end point would lose.
  for (const char* corner : {"1,1", "5,1", "5,4", "1,4"})
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), corner), drawn.end()) << corner;
}

TEST(Canvas, FillRectExcludesRightAndBottom) {
  TBitmap bmp;
  Blank(bmp, 5, 4);
  bmp.Canvas().Brush.Color = clRed;
  // Right and bottom are exclusive: {1, 1, 4, 3} gives columns 1 to 3 of rows 1 and 2, six pixels.
  bmp.Canvas().FillRect({1, 1, 4, 3});
  EXPECT_EQ(PixelsOf(bmp, clRed), (Pixels{"1,1", "2,1", "3,1", "1,2", "2,2", "3,2"}));
  bmp.Canvas().Brush.Color = clBlue;
  bmp.Canvas().FillRect({-5, 3, 100, 100});  // clipped to the bitmap
  EXPECT_EQ(PixelsOf(bmp, clBlue), (Pixels{"0,3", "1,3", "2,3", "3,3", "4,3"}));
  // Only the brush style changes; the colour stays blue, so any pixel the clear fill touched would
  // raise the count above 5.
  bmp.Canvas().Brush.Style = bsClear;
  bmp.Canvas().FillRect({0, 0, 5, 4});  // a clear brush fills nothing
  EXPECT_EQ(PixelsOf(bmp, clBlue).size(), 5u);
}

TEST(Canvas, FrameRectDrawsOnePixelInside) {
  TBitmap bmp;
  Blank(bmp, 6, 5, clWhite, pf24bit);
  bmp.Canvas().Brush.Color = clRed;
  // FrameRect uses the brush colour and stays inside the exclusive bounds: columns 1 to 4, rows 1
  // to 3, the four corners counted once, ten pixels.
  bmp.Canvas().FrameRect({1, 1, 5, 4});
  EXPECT_EQ(PixelsOf(bmp, clRed),
            (Pixels{"1,1", "2,1", "3,1", "4,1", "1,2", "4,2", "1,3", "2,3", "3,3", "4,3"}));
}

TEST(Canvas, EllipseStaysInsideItsBox) {
  TBitmap bmp;
  Blank(bmp, 12, 12);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clRed;
  c.Brush.Color = clBlue;
  // The box is exclusive like FillRect, so column 10 and row 10 stay white; the brush fills the
  // middle and the pen draws the outline.
  c.Ellipse(0, 0, 10, 10);
  EXPECT_EQ(c.Pixel(5, 5), clBlue);
  EXPECT_EQ(c.Pixel(0, 0), clWhite);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(c.Pixel(10, i), clWhite) << "right edge, row " << i;
    EXPECT_EQ(c.Pixel(i, 10), clWhite) << "bottom edge, column " << i;
  }
  EXPECT_FALSE(PixelsOf(bmp, clRed).empty());
}

TEST(Canvas, StretchDrawSamplesNearestPixels) {
  TBitmap src;
  src.SetPixelFormat(pf24bit);
  src.SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Canvas().SetPixel(x, y, RGB(uint8_t(x * 60), uint8_t(y * 60), 9));

  // Enlarging 2 x 2 to 6 x 4 repeats every pixel 3 times across and twice down.
  TBitmap small;
  small.SetSize(2, 2);
  small.Canvas().CopyRect({0, 0, 2, 2}, src.Canvas(), {0, 0, 2, 2});
  TBitmap big;
  Blank(big, 8, 6);
  // The target {1, 1, 7, 5} is 6 x 4, three times across and twice down; target x 4 samples small
  // column (4 - 1) / 3 = 1.
  big.Canvas().StretchDraw({1, 1, 7, 5}, small);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
      const TColor expected = inside ? small.Canvas().Pixel((x - 1) / 3, (y - 1) / 2) : clWhite;
      EXPECT_EQ(big.Canvas().Pixel(x, y), expected) << "at " << x << ", " << y;
    }

  // Reducing 4 x 4 to 2 x 2 keeps one pixel of each 2 x 2 block, unmixed.
  TBitmap reduced;
  Blank(reduced, 2, 2);
  reduced.Canvas().StretchDraw({0, 0, 2, 2}, src);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const TColor c = reduced.Canvas().Pixel(x, y);
      bool fromBlock = false;
      for (int sy = 2 * y; sy < 2 * y + 2; ++sy)
        for (int sx = 2 * x; sx < 2 * x + 2; ++sx) fromBlock = fromBlock || src.Canvas().Pixel(sx, sy) == c;
      EXPECT_TRUE(fromBlock) << "at " << x << ", " << y << ": " << std::hex << c;
    }

  // Draw copies 1:1.
  TBitmap copy;
  Blank(copy, 5, 5);
  // Draw offsets by its position: copy pixel 4,4 is source 3,3.
  copy.Canvas().Draw(1, 1, src);
  EXPECT_EQ(copy.Canvas().Pixel(4, 4), src.Canvas().Pixel(3, 3));
  EXPECT_EQ(copy.Canvas().Pixel(1, 1), src.Canvas().Pixel(0, 0));
  EXPECT_EQ(copy.Canvas().Pixel(0, 0), clWhite);
}

TEST(Canvas, CopyRectOfEqualSizeIsExact) {
  TBitmap src;
  src.SetPixelFormat(pf32bit);
  src.SetSize(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      src.Canvas().SetPixel(x, y, RGB(uint8_t(x * 50), uint8_t(y * 50), uint8_t(x + y)));
      // The byte at kX in each 4-byte pixel is set on its own, so the check below covers a byte
      // that Pixel does not compare.
      src.ScanLine(y)[x * 4 + kX] = uint8_t(x * 10 + y);
    }
  TBitmap dst;
  Blank(dst, 4, 3);
  // Both rects are 3 x 2; target x maps to source x + 1 and rows keep their index.
  dst.Canvas().CopyRect({1, 1, 4, 3}, src.Canvas(), {2, 1, 5, 3});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // The target rect reaches the bitmap's right and bottom edges, so x >= 1 and y >= 1 alone
      // mark it.
      const bool inside = x >= 1 && y >= 1;
      EXPECT_EQ(dst.Canvas().Pixel(x, y), inside ? src.Canvas().Pixel(x + 1, y) : clWhite) << "at " << x << ", " << y;
      if (inside) {
        EXPECT_EQ(dst.ScanLine(y)[x * 4 + kX], src.ScanLine(y)[(x + 1) * 4 + kX]) << "X at " << x << ", " << y;
      }
    }
}

TEST(Canvas, PixelReadsAndWrites) {
  for (TPixelFormat f : {pf24bit, pf32bit}) {
    TBitmap bmp;
    Blank(bmp, 3, 3, clBlack, f);
    TCanvas& c = bmp.Canvas();
    c.SetPixel(2, 1, RGB(1, 2, 3));
    EXPECT_EQ(c.Pixel(2, 1), RGB(1, 2, 3));
    // The channel offsets kR and kB step by BytesPerPixel, 3 or 4, so both formats place RGB(1, 2,
    // 3) at the same channels.
    EXPECT_EQ(bmp.ScanLine(1)[2 * bmp.BytesPerPixel() + kR], 1);
    EXPECT_EQ(bmp.ScanLine(1)[2 * bmp.BytesPerPixel() + kB], 3);
    c.SetPixel(-1, 0, clWhite);  // outside: ignored
    c.SetPixel(3, 0, clWhite);
    // Reads outside the bitmap give 0 and the two writes outside changed nothing, which the white
    // count confirms.
    EXPECT_EQ(c.Pixel(-1, 0), 0u);
    EXPECT_EQ(c.Pixel(0, 3), 0u);
    EXPECT_EQ(PixelsOf(bmp, clWhite).size(), 0u);
  }
  // A bitmap never sized: reads give 0, a write is ignored and the clip rect is empty.
  TBitmap empty;
  EXPECT_EQ(empty.Canvas().Pixel(0, 0), 0u);
  empty.Canvas().SetPixel(0, 0, clWhite);
  EXPECT_EQ(empty.Canvas().ClipRect(), (TRect{0, 0, 0, 0}));
}

TEST(Canvas, ClearBrushTextPaintsOnlyGlyphs) {
  const TColor ground = RGB(0, 200, 0);
  for (TBrushStyle style : {bsClear, bsSolid}) {
    SCOPED_TRACE(style == bsClear ? "clear brush" : "solid brush");
    TBitmap bmp;
    Blank(bmp, 60, 30, ground);
    TCanvas& c = bmp.Canvas();
    c.Font.Height = 20;
    c.Font.Color = clBlack;
    c.Brush.Color = clRed;
    c.Brush.Style = style;
    c.TextOut(5, 5, "Ab");
    const int w = c.TextWidth("Ab");
    ASSERT_GT(w, 0);
    int brushPixels = 0, dark = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const TColor p = c.Pixel(x, y);
        brushPixels += p == clRed;
        // Glyph pixels are counted by low red and green rather than exact black, so anti-aliased
        // edges count too.
        dark += GetGValue(p) < 100 && GetRValue(p) < 100;
        // The cell is the text width across and the font height of 20 rows down from 5,5; nothing
        // outside it may change.
        const bool inCell = x >= 5 && x < 5 + w && y >= 5 && y < 25;
        if (!inCell) {
          EXPECT_EQ(p, ground) << "outside the text cell at " << x << ", " << y;
        }
      }
    EXPECT_GT(dark, 10);  // the glyphs
    if (style == bsClear) {
      EXPECT_EQ(brushPixels, 0);
      EXPECT_EQ(c.Pixel(5, 5), ground);  // the cell's corner keeps the picture
    } else {
      // A solid brush fills the whole cell, its corner included.
      EXPECT_EQ(c.Pixel(5, 5), clRed);
    }
  }
}

// A positive height is the cell height: the text is set in the largest pixel size whose
// QFontMetrics height fits it (equal to it where the face has such a size) and a solid brush
// fills exactly that many rows.
TEST(Canvas, PositiveFontHeightIsTheCellHeight) {
  struct Face {
    const char* name;
    const char* installed;
  };
  // Each pair gives the name the canvas is asked for and the installed face Qt should use,
  // measured directly below.
  for (const Face face : {Face{"ＭＳ ゴシック", "IPAGothic"}, Face{"ＭＳ Ｐゴシック", "IPAPGothic"}})
    for (int h : {12, 13, 16, 24, 96, 150}) {
      SCOPED_TRACE(std::string(face.name) + " " + std::to_string(h));
      QFont q{QString::fromUtf8(face.installed)};
      int px = 1;
      // Keeps the largest pixel size whose metrics height still fits h; the later sizes that
      // overshoot leave px alone.
      for (int size = 1; size <= h; ++size) {
        q.setPixelSize(size);
        if (QFontMetrics(q).height() <= h) px = size;
      }
      q.setPixelSize(px);
      const QFontMetrics fm(q);
      if (h == 12 || h == 13 || h == 16) {
        EXPECT_EQ(fm.height(), h);  // sizes the face has
      }
      // For the other heights the chosen size may fall one row short of h.
      EXPECT_GE(fm.height(), h - 1);

      TBitmap bmp;
      Blank(bmp, 3 * h, 2 * h, clWhite);
      TCanvas& c = bmp.Canvas();
      c.Font.Name = face.name;
      c.Font.Height = h;
      // TextHeight reports h itself, not the metrics height of the chosen size.
      EXPECT_EQ(c.TextHeight("あA"), h);
      EXPECT_EQ(c.TextWidth("あA"), fm.horizontalAdvance(QStringLiteral("あA")));
      c.Brush.Color = clRed;
      c.TextOut(0, 2, "あA");
      // The brush fills rows 2 to 1 + h, exactly h rows from the text's top, and row 2 + h stays
      // white.
      EXPECT_EQ(c.Pixel(0, 2), clRed);
      EXPECT_EQ(c.Pixel(0, 1 + h), clRed);
      EXPECT_EQ(c.Pixel(0, 2 + h), clWhite);
      // Bold must not change the reported cell height.
      c.Font.Bold = true;
      EXPECT_EQ(c.TextHeight("あA"), h);
    }
}

TEST(Canvas, JapaneseFacesAreSubstituted) {
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ ゴシック"))).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family(), QStringLiteral("IPAPGothic"));
}

// The faces the two names get in this process, one line each: the family, then "fixed" or
// "proportional". Run by the next test in a process of its own with another font configuration.
TEST(Canvas, FacesAsThisProcessSeesThem) {
  // Skipped in an ordinary run; only the child started below sets the variable.
  if (!std::getenv("KESTREL_REPORT_FACES")) GTEST_SKIP() << "run by Canvas.WithoutTheIpaFacesASansFaceOfTheSamePitch";
  for (const char* name : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"}) {
    const QFontInfo info{QFont(QString::fromUtf8(name))};
    // One line per name in the form the next test searches for.
    std::printf("face %s: %s %s\n", name, info.family().toUtf8().constData(), info.fixedPitch() ? "fixed" : "proportional");
  }
}

// A machine without the IPA faces: the names still get a sans face of their pitch, not the serif
// the font configuration falls back to.
TEST(Canvas, WithoutTheIpaFacesASansFaceOfTheSamePitch) {
  // A configuration that reads the system one, caches in the temp folder, and rejects the
  // installed gothic faces by path.
  TempDir dir;
  WriteText(dir.File("fonts.conf"),
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "  <cachedir>" + dir.File("cache") + "</cachedir>\n"
            "  <selectfont><rejectfont><glob>*/ipafont-gothic/*</glob><glob>*/fonts-japanese-gothic*</glob>"
            "</rejectfont></selectfont>\n"
            "</fontconfig>\n");
  // Runs this same executable through /proc/<pid>/exe with the new configuration, filtered to the
  // reporting test, stderr merged so a failure shows in the message.
  const std::string out = RunCommand("FONTCONFIG_FILE=" + dir.File("fonts.conf") +
                                     " KESTREL_REPORT_FACES=1 /proc/" + std::to_string(getpid()) +
                                     "/exe --gtest_filter=Canvas.FacesAsThisProcessSeesThem 2>&1");
  EXPECT_NE(out.find("face ＭＳ ゴシック: DejaVu Sans Mono fixed\n"), std::string::npos) << out;
  EXPECT_NE(out.find("face ＭＳ Ｐゴシック: DejaVu Sans proportional\n"), std::string::npos) << out;
  // No face name from the rejected set may appear anywhere in the output.
  EXPECT_EQ(out.find("IPA"), std::string::npos) << out;
}

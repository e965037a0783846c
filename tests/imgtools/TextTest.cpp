// Free text at the frame and the shot-date stamp.
#include <gtest/gtest.h>

#include "imgtools/Imgtools.h"
#include "support/Pixels.h"

namespace {

// Fills the picture; any pixel whose low 24 bits differ from this counts as ink.
constexpr uint32_t kBack = 0x00806040;

// The font height follows the frame's height, held between 8 and 1024: frame {5, 6, 40, 9} is 3
// high and gives 8, frame {4, 2, 60, 32} gives 30, and a 2000-high frame gives 1024.
TEST(InsertText, FontHeightFromTheFrameAndGlyphsOnlyInsideTheCell) {
  struct Case {
    const char* name;
    TRect frame;
    int height;
    int w, h;  // picture
  };
  const Case cases[] = {
      {"3 pixels high: at least 8", {5, 6, 40, 9}, 8, 120, 60},
      {"30 pixels high", {4, 2, 60, 32}, 30, 120, 60},
      {"2000 pixels high: at most 1024", {0, 0, 10, 2000}, 1024, 700, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    MakeFlat(b, c.w, c.h, kBack);
    InsertText(b, c.frame, "Ab字", RGB(255, 255, 0));
    TCanvas& cv = b.Canvas();
    EXPECT_EQ(cv.Font.Height, c.height);
    EXPECT_EQ(cv.Font.Name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(cv.Font.Color, RGB(255, 255, 0));
    EXPECT_EQ(cv.Brush.Style, bsSolid);
    // The width is measured on the same canvas after InsertText set its font, so it is the width
    // the text was drawn with.
    const int w = cv.TextWidth("Ab字");
    int inked = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // The cell starts at the frame's top-left corner, is as wide as the drawn text and as high
        // as the font; ink anywhere else fails.
        const bool cell =
            x >= c.frame.Left && x < c.frame.Left + w && y >= c.frame.Top && y < c.frame.Top + c.height;
        if ((Px(b, x, y) & 0xFFFFFF) != kBack) {
          ++inked;
          EXPECT_TRUE(cell) << "ink at " << x << ", " << y;
        }
      }
    // Without this the loop would also pass on a picture left untouched.
    EXPECT_GT(inked, 0);
  }
}

TEST(InsertText, KeepsTheFontColourWhenNoneIsChosen) {
  TBitmap b;
  MakeFlat(b, 60, 30, kBack);
  b.Canvas().Font.Color = clRed;
  // With std::nullopt the colour already on the canvas is used and left in place.
  InsertText(b, {2, 2, 50, 22}, "Hi", std::nullopt);
  EXPECT_EQ(b.Canvas().Font.Color, clRed);
  bool red = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) red |= (Px(b, x, y) & 0xFFFFFF) == 0x00FF0000;
  EXPECT_TRUE(red);
}

// What the stamp must look like, from the figures worked out by hand for each size.
void ExpectedStamp(TBitmap& want, const std::string& shown, int fh, int d, int y, TColor outline,
                   bool soften) {
  // Draws the expected stamp with the same canvas calls: font, outlined text, then the optional 3
  // x 3 softening.
  TCanvas& c = want.Canvas();
  c.Font.Name = "ＭＳ ゴシック";
  c.Font.Height = fh;
  c.Font.Bold = false;
  const int w1 = c.TextWidth("@@@" + shown), w2 = c.TextWidth("@@@");
  // The text is right-aligned so that the width of "@@@" is left free at the right edge.
  const int x = want.Width() - w1;
  DrawOutlinedText(c, x, y, clWhite, outline, fh, d, shown);
  // The softened rectangle runs d beyond the text on every side; the width of "@@@" is used as its
  // height.
  if (soften) Convolve3x3({want, {x - d, y - d, x + w1 + d, y + w2 + d}, false, false}, kStampSoftenKernel);
}

TEST(StampShotDate, HeightOutlineAndSofteningBySize) {
  struct Case {
    const char* name;
    int w, h;
    int fh, d, y;
    TColor outline;
    bool soften;
  };
  // In every case y = h - 1.5 · fh, so 150 - 18 = 132, 480 - 36 = 444 and 3000 - 225 = 2775.
  const Case cases[] = {
      {"200 x 150: s = 3 raised to 6, fh 12, dark grey, no softening", 200, 150, 12, 1, 132, 0x404040, false},
      {"640 x 480: fh 24, black, softened", 640, 480, 24, 1, 444, clBlack, true},
      {"4000 x 3000: fh 150, d 4, y = 3000 - 225", 4000, 3000, 150, 4, 2775, clBlack, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b, want;
    MakeFlat(b, c.w, c.h, kBack);
    MakeFlat(want, c.w, c.h, kBack);
    // Bold is set first so that the checks below show the stamp switching it off.
    b.Canvas().Font.Bold = true;  // the stamp is always regular
    StampShotDate(b, "2022:09:26 14:05:33");
    EXPECT_EQ(b.Canvas().Font.Height, c.fh);
    EXPECT_EQ(b.Canvas().Font.Name, "ＭＳ ゴシック");
    EXPECT_FALSE(b.Canvas().Font.Bold);
    ExpectedStamp(want, "2022.09.26 14:05:33", c.fh, c.d, c.y, c.outline, c.soften);
    EXPECT_TRUE(SamePixels(b, want, 0x00FFFFFF));
  }
}

// Colons in the date become dots and those in the time stay; the text is cut to 19 characters,
// counted as characters and not as bytes.
TEST(StampShotDate, SeparatorsAndLength) {
  struct Case {
    const char* name;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"date and time", "2022:09:26 14:05:33", "2022.09.26 14:05:33"},
      {"date alone", "2022:09:26", "2022.09.26"},
      {"slashes stay", "2022/09/26 14:05:33", "2022/09/26 14:05:33"},
      {"only the first 19 characters", "2022:09:26 14:05:33 and more", "2022.09.26 14:05:33"},
      {"short text", "12:3", "12:3"},
      {"characters, not bytes", "２０２２:09:26 14:05:33XY", "２０２２.09.26 14:05:33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b, want;
    MakeFlat(b, 640, 480, kBack);
    MakeFlat(want, 640, 480, kBack);
    StampShotDate(b, c.text);
    // Every case uses the 640 x 480 figures from the test above.
    ExpectedStamp(want, c.shown, 24, 1, 444, clBlack, true);
    EXPECT_TRUE(SamePixels(b, want, 0x00FFFFFF));
  }
}

TEST(StampShotDate, ColoursOfTheStamp) {
  // Small pictures: white text in a dark grey outline on mid grey; no channel goes below the
  // outline's 0x40, so nothing is black.
  TBitmap b;
  MakeFlat(b, 200, 150, Grey(0x80));
  StampShotDate(b, "2022:09:26");
  int darkest = 255, lightest = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t p = Px(b, x, y);
      for (int c = 0; c < 3; ++c) {
        darkest = std::min<int>(darkest, (p >> (8 * c)) & 255);
        lightest = std::max<int>(lightest, (p >> (8 * c)) & 255);
      }
    }
  // On a 200 x 150 picture there is no softening, so the outline's 0x40 is the darkest value.
  EXPECT_EQ(darkest, 0x40);
  EXPECT_GE(lightest, 0xC0);
  // The stamp sits at the bottom: nothing above its outline, y = 132 - 1.
  for (int y = 0; y < 131; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(Px(b, x, y), Grey(0x80)) << x << ", " << y;
}

}  // namespace

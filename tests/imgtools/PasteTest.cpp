// The paste into the frame (four-corner key, weights, blend through the frame shape) and the
// pastes beside the picture.
#include <gtest/gtest.h>

#include <random>

#include "imgtools/ImgtoolsPaste.h"
#include "support/Pixels.h"

namespace {

// The blend of one weighted pixel onto a target, spelt out per channel.
uint32_t Weighted(uint32_t target, uint32_t pixel) {
  // Weights run from 0 to 64. Below 4 the target is kept, and from 60 up the pixel replaces it
  // with its fourth byte dropped. In between, each channel mixes as (target·(64 − a) + pixel·a) >>
  // 6; for example, a = 32 with target 100 and pixel 200 gives 9600 >> 6 = 150.
  const int a = Chan(pixel, 3);
  if (a < 4) return target;
  if (a >= 60) return pixel & 0xFFFFFF;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= uint32_t((Chan(target, c) * (64 - a) + Chan(pixel, c) * a) >> 6) << (8 * c);
  return out;
}

// The paste into the frame done pixel by pixel from a picture already weighted and scaled.
void PlainBlend(TBitmap& bmp, const TRect& f, bool ellipse, bool inverted, const TBitmap& pic) {
  // Only pixels that lie inside the bitmap and for which FrameShape is nonzero are blended, so the
  // ellipse and inverted choices are decided entirely by FrameShape.
  const FrameShapeTest t = FrameShapeSetup(f, ellipse, inverted);
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const int tx = f.Left + x, ty = f.Top + y;
      if (tx < 0 || ty < 0 || tx >= bmp.Width() || ty >= bmp.Height()) continue;
      if (FrameShape(t, tx, ty) != 0) SetPx(bmp, tx, ty, Weighted(Px(bmp, tx, ty), Px(pic, x, y)));
    }
}

uint32_t Random(std::mt19937& rng) { return rng() & 0xFFFFFF; }

constexpr uint32_t kKey = Pix(0, 200, 40);  // a green screen, masked: Pix(0, 200, 40)

// Only the top five bits of each channel are compared, so 207 and 200 match but 8 and 0 do not. A
// 1 × 1 picture has 9 masked to 8.
TEST(FourCornerKey, TheTopFiveBitsOfAllFourCornersDecide) {
  struct Case {
    const char* name;
    uint32_t corners[4];  // top-left, top-right, bottom-left, bottom-right
    // nullopt stands for corners that disagree in their masked bits, so no key is found.
    std::optional<uint32_t> key;
  } cases[] = {
      {"four equal corners", {kKey, kKey, kKey, kKey}, Pix(0, 200, 40)},
      {"differing in the low three bits of every channel",
       {Pix(7, 207, 47), Pix(0, 200, 40), Pix(3, 201, 46), Pix(5, 206, 41)},
       Pix(0, 200, 40)},
      {"one corner differs in bit 3 of R", {kKey, kKey, kKey, Pix(8, 200, 40)}, std::nullopt},
      {"one corner differs in bit 3 of B", {kKey, Pix(0, 200, 32), kKey, kKey}, std::nullopt},
      {"the fourth byte plays no part", {Pix(0, 200, 40, 9), kKey, kKey, Pix(0, 200, 40, 64)}, Pix(0, 200, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap pic;
    // The flat inside colour is not the key, so only the four corners, at (0,0), (6,0), (0,4) and
    // (6,4) of a 7 × 5 picture, can produce a key.
    MakeFlat(pic, 7, 5, Pix(1, 2, 3));
    SetPx(pic, 0, 0, c.corners[0]);
    SetPx(pic, 6, 0, c.corners[1]);
    SetPx(pic, 0, 4, c.corners[2]);
    SetPx(pic, 6, 4, c.corners[3]);
    EXPECT_EQ(FourCornerKey(pic), c.key);
  }
  TBitmap one;
  MakeFlat(one, 1, 1, Pix(9, 9, 9));
  EXPECT_EQ(FourCornerKey(one), Pix(8, 8, 8)) << "one pixel is all four corners";
  TBitmap bgr;
  // A 24-bit picture must give the same key as a 32-bit one.
  Make(bgr, 3, 3, [](int, int) { return kKey; }, pf24bit);
  EXPECT_EQ(FourCornerKey(bgr), Pix(0, 200, 40)) << "a 24-bit picture";
}

// SetPasteWeights keeps the colour and writes the weight into the fourth byte: 0 where the masked
// colour equals the key and 64 everywhere else, whatever that byte held before.
TEST(SetPasteWeights, KeyedPixelsWeighNothingAndAllOthersSixtyFour) {
  TBitmap pic;
  // Pix(7, 207, 47, 33) masks to the key, while Pix(8, 200, 40, 255) differs in bit 3 of R and so
  // keeps weight 64.
  MakeRows(pic, {{kKey, Pix(7, 207, 47, 33), Pix(8, 200, 40, 255)}, {Pix(1, 2, 3), kKey | 0x05000000, 0}});
  TBitmap keyed;
  keyed.Assign(pic);
  SetPasteWeights(keyed, Pix(0, 200, 40));
  EXPECT_TRUE(PixelsAre(keyed, [&](int x, int y) {
    const uint32_t p = Px(pic, x, y) & 0xFFFFFF;
    return p | ((p & kPasteKeyBits) == Pix(0, 200, 40) ? 0u : 64u << 24);
  }));
  // With no key, every pixel gets weight 64 and keeps its colour, so the expected pixels can be
  // taken from the keyed copy's colours.
  SetPasteWeights(pic, std::nullopt);
  EXPECT_TRUE(PixelsAre(pic, [&](int x, int y) { return (Px(keyed, x, y) & 0xFFFFFF) | 64u << 24; }));
}

// A picture with a keyed colour around a 2-pixel border and random colours inside.
void KeyedPicture(TBitmap& pic, int w, int h, std::mt19937& rng) {
  // Border pixels differ from the key only in the low three bits of each channel (rng() &
  // 0x070707), so they still mask to the key and FourCornerKey finds it.
  Make(pic, w, h, [&](int x, int y) {
    const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    return border ? (kKey | (rng() & 0x070707)) : Random(rng);
  });
}

// The frame 5,6,28,23 is exactly 23 × 17, the picture's size, which takes the path with no
// resampling.
TEST(PasteIntoFrame, OfThePicturesSizeCopiesExactlyAndSkipsKeyedPixels) {
  std::mt19937 rng(7);
  TBitmap pic, bmp;
  KeyedPicture(pic, 23, 17, rng);
  Make(bmp, 40, 30, [&](int, int) { return Random(rng); });
  TBitmap before, original;
  before.Assign(bmp);
  // Kept aside because the expected pixels are read from this copy after the paste.
  original.Assign(pic);
  const TRect frame{5, 6, 28, 23};
  PasteIntoFrame(bmp, frame, false, false, true, pic);
  EXPECT_TRUE(PixelsAre(bmp, [&](int x, int y) {
    const bool in = x >= 5 && x < 28 && y >= 6 && y < 23;
    if (!in) return Px(before, x, y);
    const uint32_t p = Px(original, x - 5, y - 6);
    // A keyed pixel leaves the target untouched; every other pixel is copied exactly.
    return (p & kPasteKeyBits) == Pix(0, 200, 40) ? Px(before, x, y) : p;
  }));
}

TEST(PasteIntoFrame, OfAnotherSizeBlendsTheKeyedBorderWithIntermediateWeights) {
  std::mt19937 rng(11);
  TBitmap pic;
  KeyedPicture(pic, 20, 14, rng);
  TBitmap weighted;
  weighted.Assign(pic);
  // These steps rebuild the scaled, weighted picture the paste works from, so the reference blend
  // can use it.
  SetPasteWeights(weighted, FourCornerKey(weighted));
  TBitmap scaled;
  scaled.SetSize(47, 33);
  ResampleInto(scaled, 0, 0, 47, 33, weighted);
  int intermediate = 0;
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 47; ++x) intermediate += Chan(Px(scaled, x, y), 3) >= 4 && Chan(Px(scaled, x, y), 3) < 60;
  // Resampling mixes weights of 0 and 64 along the border, and these mixed weights are what the
  // blend in Weighted handles.
  EXPECT_GT(intermediate, 40) << "the scaled border carries weights between 4 and 59";

  TBitmap bmp, want;
  Make(bmp, 60, 50, [&](int, int) { return Random(rng); });
  want.Assign(bmp);
  PlainBlend(want, {4, 9, 51, 42}, false, false, scaled);
  // The paste is given the raw picture, yet it must match the blend of the picture weighted and
  // scaled beforehand.
  PasteIntoFrame(bmp, {4, 9, 51, 42}, false, false, true, pic);
  EXPECT_TRUE(SamePixels(bmp, want));
}

// Random pictures, frames (on the picture's edges too), ellipses and inversions against the
// plain blend of the picture weighted and scaled as the paste does it.
TEST(PasteIntoFrame, MatchesThePlainBlendEverywhere) {
  std::mt19937 rng(3);
  for (int i = 0; i < 60; ++i) {
    const int W = 5 + int(rng() % 50), H = 5 + int(rng() % 40);
    const int L = int(rng() % W), T = int(rng() % H);
    // R falls in L+1..W and B in T+1..H, so the frame is never empty and can reach the right and
    // bottom edges.
    const int R = L + 1 + int(rng() % (W - L)), B = T + 1 + int(rng() % (H - T));
    const bool ellipse = rng() & 1, inverted = rng() & 2, key = rng() & 4;
    // Every third case makes the picture the frame's size, which takes the path with no
    // resampling.
    const bool sameSize = i % 3 == 0;
    const int pw = sameSize ? R - L : 1 + int(rng() % 30), ph = sameSize ? B - T : 1 + int(rng() % 30);
    SCOPED_TRACE(testing::Message() << W << "x" << H << " frame " << L << "," << T << "," << R << "," << B << " pic "
                                    << pw << "x" << ph << " ellipse " << ellipse << " inverted " << inverted);
    TBitmap pic, bmp, want, scaled;
    if (key)
      KeyedPicture(pic, pw, ph, rng);
    else
      Make(pic, pw, ph, [&](int, int) { return Random(rng); });
    Make(bmp, W, H, [&](int, int) { return Random(rng); });
    want.Assign(bmp);
    scaled.Assign(pic);
    SetPasteWeights(scaled, key ? FourCornerKey(scaled) : std::nullopt);
    if (!sameSize) {
      TBitmap weighted;
      weighted.Assign(scaled);
      scaled.SetSize(R - L, B - T);
      ResampleInto(scaled, 0, 0, R - L, B - T, weighted);
      scaled.SetSize(R - L, B - T);  // the resampler grows a 1-pixel side; the paste stays in the frame
    }
    PlainBlend(want, {L, T, R, B}, ellipse, inverted, scaled);
    PasteIntoFrame(bmp, {L, T, R, B}, ellipse, inverted, key, pic);
    // An ASSERT ends the loop at the first case that fails, and the trace above names that case.
    ASSERT_TRUE(SamePixels(bmp, want));
  }
}

// With inverted set, only pixels for which FrameShape is nonzero take the picture; for a rectangle
// no pixel does, and the bitmap stays grey.
TEST(PasteIntoFrame, WithAltOnlyTheCornersOutsideTheEllipseReceiveThePicture) {
  TBitmap bmp, pic;
  MakeFlat(bmp, 30, 30, Grey(10));
  const TRect frame{3, 4, 27, 24};
  struct Case {
    const char* name;
    bool ellipse;
  } cases[] = {{"rectangle: nothing changes", false}, {"ellipse: corners and edge ring", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap work;
    work.Assign(bmp);
    // The picture is rebuilt on each pass so both cases start from the same 24 × 20 red picture,
    // the frame's size.
    MakeFlat(pic, 24, 20, Pix(200, 0, 0));
    PasteIntoFrame(work, frame, c.ellipse, true, false, pic);
    const FrameShapeTest t = FrameShapeSetup(frame, c.ellipse, true);
    EXPECT_TRUE(PixelsAre(work, [&](int x, int y) {
      const bool in = x >= 3 && x < 27 && y >= 4 && y < 24;
      return in && FrameShape(t, x, y) != 0 ? Pix(200, 0, 0) : Grey(10);
    }));
  }
}

TEST(PasteIntoFrame, AOnePixelFrameWritesNothingBesideIt) {
  // The resampler grows the picture to 2 pixels; with Alt the column next to the frame would be
  // "outside" and so selected.
  TBitmap bmp, pic;
  MakeFlat(bmp, 10, 10, Grey(10));
  MakeFlat(pic, 5, 7, Pix(200, 0, 0));
  PasteIntoFrame(bmp, {4, 2, 5, 9}, false, true, false, pic);
  EXPECT_TRUE(PixelsAre(bmp, [](int, int) { return Grey(10); }));
  // The picture is rebuilt so the second paste starts from the same input as the first.
  MakeFlat(pic, 5, 7, Pix(200, 0, 0));
  // Without inversion, only the single column x = 4, rows 2 to 8, turns red.
  PasteIntoFrame(bmp, {4, 2, 5, 9}, false, false, false, pic);
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) { return x == 4 && y >= 2 && y < 9 ? Pix(200, 0, 0) : Grey(10); }));
}

TEST(EraseFrame, WhiteWithTheFourthByteZeroWithinThePicture) {
  TBitmap bmp;
  Make(bmp, 20, 10, [](int x, int y) { return Photo(x, y); });
  // The frame reaches past the right and top edges; only its part inside the bitmap, x ≥ 15 and y
  // < 4, turns white.
  EraseFrame(bmp, {15, -3, 25, 4});
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) { return x >= 15 && y < 4 ? Pix(255, 255, 255) : Photo(x, y); }));
}

TEST(PasteRight, PutsThePictureBesideAndGrowsToTheTallerHeight) {
  TBitmap bmp, pic;
  Make(bmp, 100, 50, [](int x, int y) { return Photo(x, y) & 0xFFFFFF; });
  Make(pic, 30, 80, [](int x, int y) { return Photo(x + 7, y + 3); });
  // The result is 100 + 30 wide and max(50, 80) tall.
  PasteRight(bmp, pic);
  ASSERT_EQ(bmp.Width(), 130);
  ASSERT_EQ(bmp.Height(), 80);
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) {
    if (x >= 100) return Photo(x - 100 + 7, y + 3) & 0xFFFFFF;
    // Rows below the original's 50 are filled with white, and the expected values drop the fourth
    // byte on both sides.
    return y < 50 ? Photo(x, y) & 0xFFFFFF : Pix(255, 255, 255);
  }));
}

TEST(PasteRightEqualHeight, ScalesThePictureToTheHeight) {
  TBitmap bmp, pic, want;
  Make(bmp, 100, 50, [](int x, int y) { return Photo(x, y) & 0xFFFFFF; });
  Make(pic, 30, 80, [](int x, int y) { return Photo(x + 7, y + 3) & 0xFFFFFF; });
  TBitmap copy;
  copy.Assign(pic);
  want.SetSize(18, 50);
  // The reference scales a copy to 18 × 50 with the resampler, so the comparison uses the same
  // arithmetic as the paste.
  ResampleInto(want, 0, 0, 18, 50, copy);
  PasteRightEqualHeight(bmp, pic);
  ASSERT_EQ(bmp.Width(), 118) << "30 × 50 / 80 = 18";
  ASSERT_EQ(bmp.Height(), 50);
  EXPECT_TRUE(PixelsAre(bmp, [&](int x, int y) { return x >= 100 ? Px(want, x - 100, y) : Photo(x, y) & 0xFFFFFF; }));
}

TEST(PasteRightEqualHeight, APictureTooNarrowForAColumnChangesNothing) {
  // 1 × 50 / 80 = 0: the resampler would otherwise draw into the picture's last column.
  TBitmap bmp, pic;
  Make(bmp, 100, 50, [](int x, int y) { return Photo(x, y) & 0xFFFFFF; });
  MakeFlat(pic, 1, 80, Pix(200, 0, 0));
  PasteRightEqualHeight(bmp, pic);
  ASSERT_EQ(bmp.Width(), 100);
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) { return Photo(x, y) & 0xFFFFFF; }));
}

}  // namespace

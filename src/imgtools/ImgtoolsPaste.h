// The pastes of a clipboard picture: into the frame with per-pixel weights and a four-corner
// key, beside the picture, and through the four soft patterns with a blue-screen key.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "imgtools/Imgtools.h"

// --- Into the frame. The fourth byte of the picture pasted is its weight, 0 … 64. ---

// Of B, G and R only the top five bits count for the key.
inline constexpr uint32_t kPasteKeyBits = 0xF8F8F8;
// The four corners' colours (kPasteKeyBits of them) when all four are the same: the key.
std::optional<uint32_t> FourCornerKey(const TBitmap& pic);
// Every pixel's fourth byte: 0 where its colour is the key, else 64 (also without a key).
void SetPasteWeights(TBitmap& pic, std::optional<uint32_t> key);
// Weight a of the picture's pixel (x, y) onto bmp at (left + x, top + y) where the shape test
// selects: a < 4 leaves the pixel, a >= 60 copies the colour, else (bmp·(64 − a) + pic·a) >> 6;
// written pixels get 0 in their fourth byte. Only pixels inside both bitmaps are touched.
void BlendWeighted(TBitmap& bmp, const FrameShapeTest& shape, int left, int top, const TBitmap& pic);
// The whole paste into frame: weights (with the four-corner key when asked), the picture scaled
// to the frame by ResampleInto when the sizes differ, the blend through the frame shape
// (ellipse, inverted). pic is used up. Only the frame's own pixels are written.
void PasteIntoFrame(TBitmap& bmp, const TRect& frame, bool ellipse, bool inverted, bool cornerKey, TBitmap& pic);

// The frame's pixels (within the picture) become white, 0x00FFFFFF: the erase after a cut-out copy.
void EraseFrame(TBitmap& bmp, const TRect& frame);

// --- Beside the picture. ---

// bmp grows to (W + w) × max(H, h), pic drawn unscaled at (W, 0); the rest of the new area
// keeps the fill that growing gives.
void PasteRight(TBitmap& bmp, TBitmap& pic);
// bmp widens by w · H / h and pic is scaled into that strip at the picture's height. A strip of
// no width leaves the picture as it is.
void PasteRightEqualHeight(TBitmap& bmp, TBitmap& pic);

// --- Through a soft pattern. ---

// The opacity of a pattern level 0 … 9: 0, 14, 28, … 130.
constexpr int PatternWeight(int level) { return level * 130 / 9; }
// A 21 × 21 grid of opacities, [y][x].
using PatternGrid = std::array<std::array<uint8_t, 21>, 21>;
// The four patterns (0 uniform, 1 soft rectangle, 2 rounded corners, 3 soft oval), built once.
const std::array<PatternGrid, 4>& PastePatterns();

// A w × h mask of bytes, rows packed.
class PasteMask {
 public:
  PasteMask(int w, int h);
  int Width() const { return w_; }
  int Height() const { return h_; }
  uint8_t* Row(int y) { return bytes_.get() + std::ptrdiff_t(y) * w_; }
  const uint8_t* Row(int y) const { return bytes_.get() + std::ptrdiff_t(y) * w_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  int w_, h_;
  std::unique_ptr<uint8_t, Free> bytes_;
};

// Key blue: B >= 128 while G and R are below 128.
constexpr bool IsKeyBlue(const uint8_t* bgr) { return bgr[kB] >= 128 && bgr[kG] < 128 && bgr[kR] < 128; }
// m (of the 32-bit s's size): 0 on key blue and along the outermost rows and columns, 255 elsewhere.
void KeyMask(PasteMask& m, const TBitmap& s);
// Passes the feathering runs for a frame w wide: w / 16, at least 64.
constexpr int FeatherPasses(int w) { return w / 16 > 64 ? w / 16 : 64; }
// passes times, every interior value becomes min(itself, 3 × 3 sum / 9) of the previous pass;
// the outermost rows and columns stay as they are.
void FeatherMask(PasteMask& m, int passes);

// 16.16 steps that spread the grid over a w × h frame (w, h >= 2).
struct PatternSteps {
  int32_t sx, sy;
};
PatternSteps PatternStepsFor(int w, int h);
// The grid's opacity at pixel (x, y) of the frame, bilinear in 16.16 fixed point: 0 … 130.
int PatternOpacity(const PatternGrid& t, const PatternSteps& st, int x, int y);
// Every interior pixel (x, y) of s with a = (opacity · m) >> 8 above 0 onto bmp at (left + x,
// top + y): (bmp·(255 − a) + s·a) >> 8, fourth byte 0. Only pixels inside bmp are touched.
void BlendPattern(TBitmap& bmp, int left, int top, const TBitmap& s, const PasteMask& m, const PatternGrid& t);
// The whole pattern paste of pic (used up) into the frame: scaled to it when the sizes differ,
// key mask, FeatherPasses(w) passes, blend. False, and bmp unchanged, for an empty picture or a
// frame less than 2 pixels wide or high, which the grid cannot span.
bool PatternPaste(TBitmap& bmp, const TRect& frame, int pattern, TBitmap& pic);

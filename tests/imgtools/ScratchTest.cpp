// Scratch leases: one holder per slot, buffers kept within a scope and freed when it ends.
#include <gtest/gtest.h>

#include <functional>

#include "imgtools/Imgtools.h"
#include "imgtools/ImgtoolsScratch.h"
#include "support/Pixels.h"

using imgtools::ScratchBytes;
using imgtools::ScratchLease;

namespace {

TEST(ScratchLease, GivesA32BitBitmapOfTheSizeAskedFor) {
  const ScratchLease a(imgtools::kScratchCopy, 7, 3);
  EXPECT_EQ(a->Width(), 7);
  EXPECT_EQ(a->Height(), 3);
  EXPECT_EQ(a->PixelFormat(), pf32bit);
  const ScratchLease b(imgtools::kScratchHalf + 4, 2, 5);
  // Different slots give distinct bitmaps, which is checked by comparing their addresses.
  EXPECT_NE(&*a, &*b);
  EXPECT_EQ(b->Width(), 2);
}

TEST(ScratchLease, ASecondHolderOfASlotIsCaught) {
  // The threadsafe style runs the death test in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    const ScratchLease first(imgtools::kScratchWork, 4, 4);
#ifdef NDEBUG
    // Release builds go on, but never hand one buffer to two holders.
    const ScratchLease second(imgtools::kScratchWork, 4, 4);
    EXPECT_NE(&*first, &*second);
    EXPECT_EQ(second->Width(), 4);
#else
    // Debug builds abort with a message containing "leased twice".
    EXPECT_DEATH(ScratchLease(imgtools::kScratchWork, 4, 4), "leased twice");
#endif
  }
  // Free again once its holder is gone.
  const ScratchLease later(imgtools::kScratchWork, 4, 4);
  EXPECT_EQ(later->Width(), 4);
}

TEST(ScratchLease, BuffersAreFreedWhenTheOutermostScopeEnds) {
  // This test depends on no scratch memory being held when it starts.
  ASSERT_EQ(ScratchBytes(), 0u);
  { const ScratchLease a(imgtools::kScratchCopy, 100, 50); }
  EXPECT_EQ(ScratchBytes(), 0u) << "a lease alone is its own scope";

  const uint8_t* first = nullptr;
  {
    // The scope keeps freed buffers in memory until the scope itself ends.
    const ScratchScope command;
    {
      const ScratchLease a(imgtools::kScratchCopy, 100, 50);
      // The first row's address is saved so the next lease can be checked for reuse of the same
      // buffer.
      first = a->ScanLine(0);
    }
    // 100 × 50 pixels at 4 bytes each is 20000 bytes.
    EXPECT_EQ(ScratchBytes(), 100u * 50 * 4) << "kept for the rest of the command";
    {
      const ScratchScope inner;
      const ScratchLease again(imgtools::kScratchCopy, 100, 50);
      EXPECT_EQ(again->ScanLine(0), first) << "the same size reuses the buffer";
    }
    EXPECT_EQ(ScratchBytes(), 100u * 50 * 4) << "an inner scope frees nothing";
  }
  EXPECT_EQ(ScratchBytes(), 0u);
}

struct Operation {
  const char* name;
  std::function<void(TBitmap&)> run;
};

void Scale(TBitmap& b) {
  TRect cut;
  ScaleByPercent(b, cut, 141);
}
void Margin(TBitmap& b) {
  TRect cut{0, 0, b.Width(), b.Height()};
  AddMargin(b, cut, true);
}
void Blur(TBitmap& b) {
  TBitmap blurred;
  HalvingBlur(blurred, b, 3);
  b.Swap(blurred);
}

// Each operation runs on a 45 × 31 picture, and the rectangles passed to some of them fall within
// or on its edges.
const Operation kOperations[] = {
    {"RotateQuarter", [](TBitmap& b) { RotateQuarter(b, true); }},
    {"ScaleByPercent", Scale},
    {"AddMargin", Margin},
    {"AddRightMargin", AddRightMargin},
    {"DarkContrast", [](TBitmap& b) { DarkContrast({b, {2, 3, 40, 30}, true, false}); }},
    {"HalvingBlur", Blur},
    {"WhiteboardClean", [](TBitmap& b) { WhiteboardClean(b, {1, 1, 44, 30}, false); }},
    {"WhiteboardClean strong", [](TBitmap& b) { WhiteboardClean(b, {0, 0, 45, 31}, true); }},
};

// Left-over pixels of earlier operations in the same command do not change any result, and
// nothing stays behind once the operation or the command is over.
TEST(ScratchLease, OperationsGiveTheSameResultWithinACommandAndLeaveNothing) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    TBitmap alone;
    Make(alone, 45, 31, Photo);
    op.run(alone);
    // Without an enclosing scope, every buffer is freed as soon as the operation returns.
    EXPECT_EQ(ScratchBytes(), 0u);

    TBitmap inCommand;
    {
      const ScratchScope command;
      for (const Operation& other : kOperations) {
        TBitmap junk;
        // Every operation first runs on junk pixels, including a fourth byte of 0x99, so the
        // scratch buffers hold leftovers before the operation under test runs.
        Make(junk, 45, 31, [](int x, int y) { return Pix(255 - x, 3 * y, x ^ y, 0x99); });
        other.run(junk);
      }
      Make(inCommand, 45, 31, Photo);
      op.run(inCommand);
      // While the command scope is still open, the buffers stay held.
      EXPECT_GT(ScratchBytes(), 0u);
    }
    EXPECT_EQ(ScratchBytes(), 0u);
    ASSERT_EQ(inCommand.Width(), alone.Width());
    ASSERT_EQ(inCommand.Height(), alone.Height());
    // The result must match, pixel for pixel, the same operation run with no leftovers.
    EXPECT_TRUE(SamePixels(inCommand, alone));
  }
}

}  // namespace

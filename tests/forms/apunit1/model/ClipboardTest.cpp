// The clipboard decisions of the main window: the copy origin and the preview click's frame.
#include <gtest/gtest.h>

#include "forms/apunit1/model/ApUnit1Clipboard.h"

namespace {

// On a 100 × 50 picture, a frame over all of it keeps the earlier origin; moving any one edge
// inward makes the frame the new origin.
TEST(CopyOriginAfterCopy, APartOfThePictureBecomesTheOriginTheWholeKeepsIt) {
  const TRect before{7, 8, 9, 10};
  struct Case {
    const char* name;
    TRect frame, want;
  } cases[] = {
      {"the whole picture keeps the origin", {0, 0, 100, 50}, before},
      {"left > 0", {1, 0, 100, 50}, {1, 0, 100, 50}},
      {"top > 0", {0, 1, 100, 50}, {0, 1, 100, 50}},
      {"right < width", {0, 0, 99, 50}, {0, 0, 99, 50}},
      {"bottom < height", {0, 0, 100, 49}, {0, 0, 100, 49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopyOriginAfterCopy(c.frame, before, 100, 50), c.want);
    // FrameIsWholePicture is true for exactly the case that keeps the origin.
    EXPECT_EQ(FrameIsWholePicture(c.frame, 100, 50), c.want == before);
  }
}

// A pasted w × h picture on a 100 × 50 one gets a frame at the top left, clipped to the picture,
// unless the origin has exactly that size and lies inside the picture.
TEST(ClipboardPictureFrame, ThePictureSizeAtTheTopLeftOrWhereItWasCut) {
  struct Case {
    const char* name;
    int w, h;
    TRect origin, want;
  } cases[] = {
      {"smaller: at the top left", 30, 20, {}, {0, 0, 30, 20}},
      {"wider than the picture: clipped", 150, 20, {}, {0, 0, 100, 20}},
      {"taller than the picture: clipped", 30, 70, {}, {0, 0, 30, 50}},
      {"larger both ways: the whole picture", 300, 200, {0, 0, 300, 200}, {0, 0, 100, 50}},
      {"the size cut from the origin: the origin", 30, 20, {60, 25, 90, 45}, {60, 25, 90, 45}},
      {"the origin reaching past the right", 30, 20, {71, 25, 101, 45}, {0, 0, 30, 20}},
      {"the origin reaching past the bottom", 30, 20, {60, 31, 90, 51}, {0, 0, 30, 20}},
      {"the origin of another size", 30, 20, {60, 25, 90, 46}, {0, 0, 30, 20}},
      {"the whole picture's size", 100, 50, {0, 0, 100, 50}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClipboardPictureFrame(c.w, c.h, 100, 50, c.origin), c.want);
  }
}

}  // namespace

// The arrow keys on the cut frame: the eight rows, the limits that leave the view alone, and the
// repetition on a reduced view (the 20-step cap, Shift's single step, Ctrl's two edges).
#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/apunit1/model/ApUnit1Keys.h"
#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "support/Pixels.h"

namespace {

// A 100 × 50 picture drawn 1:1; a 401 × 201 one reduced four times (400 / 100 picture pixels per
// screen pixel on both axes); a 3001 × 201 one reduced 30 times across.
struct View {
  int W, H;
  TRect rect;
};
constexpr View kOneToOne{100, 50, {356, 281, 456, 331}};
constexpr View kQuarter{401, 201, {6, 6, 107, 57}};
constexpr View kThirtieth{3001, 201, {6, 6, 107, 207}};

constexpr TShiftState kNone{}, kCtrl{false, true, false}, kShift{true, false, false}, kCtrlShift{true, true, false};

TEST(ArrowKeys, Table) {
  struct Case {
    const char* name;
    View view;
    TRect frame;
    TArrowKey key;
    TShiftState shift;
    TRect want;
    bool redraw;
  };
  const Case cases[] = {
      {"← narrows at the right edge", kOneToOne, {10, 5, 60, 45}, TArrowKey::Left, kNone, {10, 5, 59, 45}, true},
      {"→ widens", kOneToOne, {10, 5, 60, 45}, TArrowKey::Right, kNone, {10, 5, 61, 45}, true},
      {"↑ makes it shorter", kOneToOne, {10, 5, 60, 45}, TArrowKey::Up, kNone, {10, 5, 60, 44}, true},
      {"↓ makes it taller", kOneToOne, {10, 5, 60, 45}, TArrowKey::Down, kNone, {10, 5, 60, 46}, true},
      {"Ctrl+← moves left", kOneToOne, {10, 5, 60, 45}, TArrowKey::Left, kCtrl, {9, 5, 59, 45}, true},
      {"Ctrl+→ moves right", kOneToOne, {10, 5, 60, 45}, TArrowKey::Right, kCtrl, {11, 5, 61, 45}, true},
      {"Ctrl+↑ moves up", kOneToOne, {10, 5, 60, 45}, TArrowKey::Up, kCtrl, {10, 4, 60, 44}, true},
      {"Ctrl+↓ moves down", kOneToOne, {10, 5, 60, 45}, TArrowKey::Down, kCtrl, {10, 6, 60, 46}, true},

      {"Ctrl+← at the left edge: nothing, no redraw", kOneToOne, {0, 5, 60, 45}, TArrowKey::Left, kCtrl,
       {0, 5, 60, 45}, false},
      {"Ctrl+↑ at the top edge", kOneToOne, {10, 0, 60, 45}, TArrowKey::Up, kCtrl, {10, 0, 60, 45}, false},
      {"Ctrl+→ at the right edge", kOneToOne, {10, 5, 100, 45}, TArrowKey::Right, kCtrl, {10, 5, 100, 45}, false},
      {"↓ at the bottom edge", kOneToOne, {10, 5, 60, 50}, TArrowKey::Down, kNone, {10, 5, 60, 50}, false},
      {"← on a frame one pixel wide", kOneToOne, {10, 5, 11, 45}, TArrowKey::Left, kNone, {10, 5, 11, 45}, false},
      {"↑ on a frame one pixel high", kOneToOne, {10, 5, 60, 6}, TArrowKey::Up, kNone, {10, 5, 60, 6}, false},

      // (R - 1) · 100 / 400: the right screen edge moves every fourth picture pixel.
      {"→ on a view reduced four times widens by four", kQuarter, {100, 40, 201, 121}, TArrowKey::Right, kNone,
       {100, 40, 205, 121}, true},
      {"Shift+→ there widens by one", kQuarter, {100, 40, 201, 121}, TArrowKey::Right, kShift,
       {100, 40, 202, 121}, true},
      {"↑ there stops as soon as the screen edge moved", kQuarter, {100, 40, 201, 123}, TArrowKey::Up, kNone,
       {100, 40, 201, 120}, true},
      {"Ctrl+Shift+↓ moves by one", kQuarter, {100, 40, 201, 121}, TArrowKey::Down, kCtrlShift,
       {100, 41, 201, 122}, true},
      {"→ on a view reduced 30 times stops after 20 steps", kThirtieth, {0, 0, 31, 100}, TArrowKey::Right, kNone,
       {0, 0, 51, 100}, true},
      {"Ctrl+← there moves 20 pixels", kThirtieth, {1000, 0, 1500, 100}, TArrowKey::Left, kCtrl,
       {980, 0, 1480, 100}, true},
      // Left 102 and Right 201 lie out of step: the left screen edge moves after two steps, the
      // right one after four; a moved frame goes on until both have moved.
      {"Ctrl+→ goes on while one screen edge has moved and the other not yet", kQuarter, {102, 40, 201, 121},
       TArrowKey::Right, kCtrl, {106, 40, 205, 121}, true},
      {"→ (not moving) stops when the right edge moved", kQuarter, {102, 40, 201, 121}, TArrowKey::Right, kNone,
       {102, 40, 205, 121}, true},
      {"Ctrl+↓ the same downward", kQuarter, {100, 42, 201, 121}, TArrowKey::Down, kCtrl, {100, 46, 201, 125},
       true},
      // The right edge reaches the picture's edge after two steps: the frame stays there, redrawn.
      {"Ctrl+→ reaching the edge part way", kQuarter, {300, 40, 399, 121}, TArrowKey::Right, kCtrl,
       {302, 40, 401, 121}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TArrowKeyResult r = ArrowKeyFrame(c.frame, c.view.W, c.view.H, c.view.rect, c.key, c.shift);
    EXPECT_EQ(Str(r.CutRect), Str(c.want));
    EXPECT_EQ(r.Redraw, c.redraw);
  }
}

// Whatever the view, a press that changes the frame changes what the screen shows, unless it
// stopped at the cap; Shift always takes exactly one picture pixel.
TEST(ArrowKeys, ShowsEveryChangeWithinTheCap) {
  for (const View& v : {kOneToOne, kQuarter, kThirtieth})
    for (TArrowKey key : {TArrowKey::Left, TArrowKey::Right, TArrowKey::Up, TArrowKey::Down})
      for (bool ctrl : {false, true}) {
        SCOPED_TRACE(::testing::Message() << v.W << " x " << v.H << " key " << int(key) << " ctrl " << ctrl);
        const TRect frame{v.W / 4, v.H / 4, v.W / 2 + 1, v.H / 2 + 3};
        const TArrowKeyResult r = ArrowKeyFrame(frame, v.W, v.H, v.rect, key, {false, ctrl, false});
        ASSERT_TRUE(r.Redraw);
        const int moved = std::abs(r.CutRect.Right - frame.Right) + std::abs(r.CutRect.Bottom - frame.Bottom);
        EXPECT_LE(moved, 20);
        if (moved < 20) {
          EXPECT_NE(Str(ImageToScreen(r.CutRect, v.W, v.H, v.rect)), Str(ImageToScreen(frame, v.W, v.H, v.rect)));
        }
        const TArrowKeyResult one = ArrowKeyFrame(frame, v.W, v.H, v.rect, key, {true, ctrl, false});
        EXPECT_EQ(std::abs(one.CutRect.Right - frame.Right) + std::abs(one.CutRect.Bottom - frame.Bottom), 1);
      }
}

}  // namespace

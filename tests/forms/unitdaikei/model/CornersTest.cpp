// The trapezoid window's corners: kept across openings of the same picture size, a click moves
// the nearest corner, a drag turns about the centre but not near it, zoom, arrow keys, the angle.
#include <gtest/gtest.h>

#include <cmath>

#include "forms/unitdaikei/model/UnitdaikeiCorners.h"

namespace {
constexpr TRect kRect{100, 50, 300, 150};  // the picture rectangle of the cases
// Corners run top-left, top-right, bottom-right, bottom-left, with the right and bottom ones at
// 299 and 149. That is one pixel inside kRect's right of 300 and bottom of 150, which is what the
// CornersOn check at the end expects.
const TDaikeiQuad kOnRect{{{100, 50}, {299, 50}, {299, 149}, {100, 149}}};

::testing::AssertionResult Near(const TDaikeiQuad& got, const TDaikeiQuad& want, double tolerance = 1e-9) {
  // Compares each coordinate within a tolerance rather than exactly, since zoom and turn results
  // come from double arithmetic. The failure message names the first corner that is off.
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[i].X - want[i].X) > tolerance || std::abs(got[i].Y - want[i].Y) > tolerance)
      return ::testing::AssertionFailure() << "corner " << i << " at (" << got[i].X << ", " << got[i].Y
                                           << ") want (" << want[i].X << ", " << want[i].Y << ")";
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST(DaikeiCorners, SameSizeReopeningKeepsTheCornersAnotherSizeResetsThem) {
  TDaikeiCorners k;
  // Settle resets only when a reset was requested and the size differs from the one kept at the
  // last reset, or no size is kept yet. The steps below show a repaint without a request never
  // resets, even at 999 x 999.
  k.RequestReset();
  EXPECT_TRUE(k.Settle(400, 200, kRect));  // the first showing: nothing remembered yet
  EXPECT_EQ(k.P, kOnRect);
  // Corner 1 is moved so that kept corners can be told apart from reset ones.
  k.P[1] = {250, 70};
  const TDaikeiQuad edited = k.P;

  struct Step {
    const char* name;
    bool request;
    int w, h;
    bool reset;
  } steps[] = {
      {"a repaint without a request", false, 999, 999, false},
      {"reopened with a picture of the same size", true, 400, 200, false},
      {"reopened with another width", true, 401, 200, true},
      {"reopened with that size again", true, 401, 200, false},
      {"reopened with another height", true, 401, 199, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Each step starts again from the edited corners, so a reset in one step does not leak into
    // the next.
    k.P = edited;
    if (s.request) k.RequestReset();
    EXPECT_EQ(k.Settle(s.w, s.h, kRect), s.reset);
    EXPECT_EQ(k.P, s.reset ? kOnRect : edited);
    // The size is one pixel wider and there is no new request, so this returns false. This shows
    // the request is used up by the Settle before it, whether or not that one reset.
    EXPECT_FALSE(k.Settle(s.w + 1, s.h, kRect)) << "the request is consumed";
  }
}

TEST(DaikeiCorners, AClickMovesTheNearestCornerToThePressPoint) {
  struct Case {
    const char* name;
    TPoint press, release;
    uint32_t held;  // ms between press and release
    int corner;     // -1: nothing moves
  } cases[] = {
      {"near the top-left", {120, 60}, {122, 63}, 100, 0},
      {"near the bottom-right", {280, 140}, {280, 140}, 0, 2},
      {"nearest to the release point, not the press point", {120, 60}, {124, 64}, 10, 0},
      {"near the bottom-left, 499 ms", {105, 145}, {105, 145}, 499, 3},
      {"held 500 ms is no click", {105, 145}, {105, 145}, 500, -1},
      {"moved 5 pixels is a drag", {120, 60}, {125, 60}, 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDaikeiCorners k;
    k.P = kOnRect;
    // Time 1000 is the press; the release comes held ms later. Per the cases, a click needs under
    // 500 ms held and a move of under 5 pixels: 499 ms clicks, 500 ms does not, and a 5-pixel move
    // is a drag.
    k.MouseDown(true, c.press.X, c.press.Y, 1000);
    k.MouseMove(true, c.release.X, c.release.Y);
    EXPECT_EQ(k.MouseUp(true, c.release.X, c.release.Y, 1000 + c.held), c.corner);
    TDaikeiQuad want = kOnRect;
    // The chosen corner is placed on the press point, not on the release point where the cases
    // choose it.
    if (c.corner >= 0) want[c.corner] = {double(c.press.X), double(c.press.Y)};
    EXPECT_EQ(k.P, want);
  }
}

TEST(DaikeiCorners, TheReleaseOfAnotherButtonWhileTheLeftIsHeldIsNoClick) {
  TDaikeiCorners k;
  k.P = kOnRect;
  k.MouseDown(true, 120, 60, 1000);
  // A press and release of another button while the left is held gives -1. It does not spoil the
  // left click, which still moves corner 0 at its own release.
  k.MouseDown(false, 120, 60, 1010);
  EXPECT_EQ(k.MouseUp(false, 120, 60, 1020), -1);
  EXPECT_EQ(k.MouseUp(true, 120, 60, 1030), 0);
}

TEST(DaikeiCorners, ADragTurnsAboutTheCentreButNotWithin19Pixels) {
  TDaikeiCorners k;
  k.P = {{{190, 90}, {210, 90}, {210, 110}, {190, 110}}};  // centre (200, 100)
  const TDaikeiQuad square = k.P;
  // The press is 10 pixels right of the centre (200, 100); the drag's start line runs from the
  // centre through here.
  k.MouseDown(true, 210, 100, 0);
  EXPECT_FALSE(k.MouseMove(true, 212, 102)) << "under 5 pixels: still a press";
  EXPECT_FALSE(k.MouseMove(true, 215, 100)) << "the drag starts here";
  // (200, 119) and (219, 100) lie 19 pixels from the centre, and (186, 114) about 19.8. None of
  // them turns the corners.
  for (TPoint p : {TPoint{200, 119}, TPoint{219, 100}, TPoint{186, 114}}) {
    SCOPED_TRACE(testing::Message() << "pointer at (" << p.X << ", " << p.Y << ")");
    EXPECT_FALSE(k.MouseMove(true, p.X, p.Y));
    EXPECT_EQ(k.P, square);
  }
  // From 30 pixels right of the centre to 30 above it: a quarter turn against the clock.
  EXPECT_TRUE(k.MouseMove(true, 230, 100)) << "30 pixels out, on the line where the drag began: a turn by 0";
  EXPECT_EQ(k.P, square);
  // (200, 70) is straight above the centre. Each corner moves to the place the corner one index
  // lower held, and corner 0 goes to corner 3's place: (190, 90) becomes (190, 110).
  EXPECT_TRUE(k.MouseMove(true, 200, 70));
  EXPECT_TRUE(Near(k.P, {{{190, 110}, {190, 90}, {210, 90}, {210, 110}}}));
  EXPECT_EQ(k.MouseUp(true, 200, 70, 10), -1) << "a drag is no click";
}

TEST(DaikeiCorners, WiderThenNarrowerGivesBackTheCorners) {
  TDaikeiQuad q{{{10, 20}, {310.5, 35}, {290, 250.25}, {-5, 230}}};
  const TDaikeiQuad before = q;
  // With centre c, the wider zoom scales each corner's distance from c by 10/9, so x = 10 goes to
  // c.X + (10 - c.X) * 10 / 9. The centre stays where it was, and the narrower zoom undoes the
  // wider one within 1e-9.
  ZoomQuad(q, kZoomWider);
  const TPointF c = QuadCentre(before);
  EXPECT_NEAR(q[0].X, c.X + (10 - c.X) * 10 / 9, 1e-9);
  EXPECT_NEAR(q[2].Y, c.Y + (250.25 - c.Y) * 10 / 9, 1e-9);
  EXPECT_NEAR(QuadCentre(q).X, c.X, 1e-9);
  EXPECT_NEAR(QuadCentre(q).Y, c.Y, 1e-9);
  ZoomQuad(q, kZoomNarrower);
  EXPECT_TRUE(Near(q, before, 1e-9));
}

TEST(DaikeiCorners, BottomEdgeAngle) {
  struct Case {
    const char* name;
    TPointF p3, p2;  // bottom-left, bottom-right
    const char* text;
  } cases[] = {
      {"square", {0, 100}, {100, 100}, "0.00"},
      {"corners 2 and 3 at one point", {50, 50}, {50, 50}, "0.00"},
      {"falling to the right", {0, 0}, {100, 100}, "45.00"},
      {"rising to the right", {0, 100}, {100, 0}, "-45.00"},
      {"one pixel in a hundred", {0, 10}, {100, 11}, "0.57"},
      {"fractions are cut off", {0.9, 10.2}, {100.5, 10.9}, "0.00"},
      {"upright", {0, 0}, {0, 40}, "90.00"},
      {"turned over", {100, 0}, {0, 0}, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only corners 3 and 2 matter. The text is the angle in degrees with two decimals: (0, 10) to
    // (100, 11) gives atan(1/100), about 0.5729, shown as "0.57". The fractional case gives "0.00"
    // because 10.2 and 10.9 count as 10. A bottom edge running right to left gives "0.00", not
    // 180.
    EXPECT_EQ(BottomEdgeAngle({{{0, 0}, {0, 0}, c.p2, c.p3}}), c.text);
  }
}

TEST(DaikeiCorners, ArrowKeysMoveTheTargetCornersByOnePixel) {
  struct Case {
    TArrowKey key;
    std::array<bool, 4> targets;
    TDaikeiQuad want;
  } cases[] = {
      {TArrowKey::Up, {true, false, false, false}, {{{100, 49}, {299, 50}, {299, 149}, {100, 149}}}},
      {TArrowKey::Down, {false, true, false, true}, {{{100, 50}, {299, 51}, {299, 149}, {100, 150}}}},
      {TArrowKey::Left, {true, true, true, true}, {{{99, 50}, {298, 50}, {298, 149}, {99, 149}}}},
      {TArrowKey::Right, {false, false, true, false}, {{{100, 50}, {299, 50}, {300, 149}, {100, 149}}}},
      {TArrowKey::Right, {false, false, false, false}, kOnRect},
  };
  for (const Case& c : cases) {
    TDaikeiQuad q = kOnRect;
    // Each corner whose flag is set moves one pixel in the key's direction, and Up lowers Y. With
    // no flags set the corners stay as they are.
    NudgeCorners(q, c.targets, c.key);
    EXPECT_EQ(q, c.want) << int(c.key);
  }
}

TEST(DaikeiCorners, CornersOnThePictureRectangleAndTheNearestCorner) {
  EXPECT_EQ(CornersOn(kRect), kOnRect);
  const TDaikeiQuad square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  // (5, 5) is the same distance from all four corners, so the answer is decided by the tie rule.
  EXPECT_EQ(NearestCorner(square, 5, 5), 0) << "a tie goes to the lower index";
  EXPECT_EQ(NearestCorner(square, 9, 5), 1);
  EXPECT_EQ(NearestCorner({{{0, 0}, {10.9, 0}, {10, 10}, {0, 10}}}, 5, 0), 0) << "the differences are truncated";
  // Far-out corners (many presses of "広く") still compare without overflow.
  TDaikeiQuad far{{{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {5, 5}}};
  // Squaring a 1e300 difference goes past the range of a double. Corner 3 at (5, 5) must still
  // come out nearest to (0, 0).
  EXPECT_EQ(NearestCorner(far, 0, 0), 3);
}

// The colour curves: the preset steps, memory, negative, the tables per segment and the channels
// a row acts on.
#include <gtest/gtest.h>

#include "forms/uniteffect/model/UniteffectCurves.h"

namespace {
// Each range is a first and last channel, both included: {0, 0} is red alone and {0, 2} is all
// three.
constexpr TChannelRange kOnlyR{0, 0}, kOnlyG{1, 1}, kOnlyB{2, 2}, kAll{0, 2};
using L = TCurveLevels;
}  // namespace

// Each step runs on green only, through a member-function pointer. After every repeat, all green
// levels must stay within 0 to 255.
TEST(ToneCurves, PresetStepsFromTheIdentity) {
  struct Case {
    const char* name;
    void (TToneCurves::*step)(TChannelRange);
    int times;
    L want;
  } cases[] = {
      {"明るくする adds step A on and above the diagonal", &TToneCurves::Brighter, 1,
       {0, 46, 76, 106, 136, 166, 196, 226, 255}},
      {"暗くする subtracts step B on and below it", &TToneCurves::Darker, 1, {0, 30, 60, 90, 120, 150, 180, 210, 255}},
      {"repeated 暗くする stops at 0", &TToneCurves::Darker, 40, {0, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"repeated 明るくする stops at 255", &TToneCurves::Brighter, 40, {0, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"標準に戻す", &TToneCurves::Normal, 1, kCurveInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TToneCurves k;
    for (int i = 0; i < c.times; ++i) {
      (k.*c.step)(kOnlyG);
      for (int v : k.Y[1]) ASSERT_TRUE(v >= 0 && v <= 255);
    }
    EXPECT_EQ(k.Y[1], c.want);
    EXPECT_EQ(k.Y[0], kCurveInput) << "other channels untouched";
    EXPECT_EQ(k.Y[2], kCurveInput);
  }
}

TEST(ToneCurves, StepsChooseTheTableByTheSideOfTheDiagonal) {
  TToneCurves k;
  // Darker leaves the curve below the diagonal, so Brighter then uses step B, which exactly undoes
  // it.
  k.Darker(kOnlyR);  // below the diagonal now: brighter adds step B, giving the identity back
  k.Brighter(kOnlyR);
  EXPECT_EQ(k.Y[0], kCurveInput);
  k.Brighter(kOnlyB);  // above: darker subtracts step A
  k.Darker(kOnlyB);
  EXPECT_EQ(k.Y[2], kCurveInput);
}

TEST(ToneCurves, MemoryNegativeAndOriginal) {
  TToneCurves k;
  // The memory starts all zero, so Recall before any Store empties the channel.
  k.Recall(kOnlyR);  // RM before any M: all zero
  EXPECT_EQ(k.Y[0], (L{}));

  k.Brighter(kAll);
  k.Store(kOnlyG);
  // Original resets all three curves but not the memory, which the following Recall shows.
  k.Original();
  EXPECT_EQ(k.Y, (std::array<L, 3>{kCurveInput, kCurveInput, kCurveInput}));
  k.Recall(kOnlyG);
  EXPECT_EQ(k.Y[1], (L{0, 46, 76, 106, 136, 166, 196, 226, 255}));

  k.Negative();
  for (const L& y : k.Y) EXPECT_EQ(y, (L{255, 223, 191, 159, 127, 95, 63, 31, 0}));
  const TToneTable t = k.Table(kCurveB);
  EXPECT_EQ(t[0], 255);
  // Input 128 is point 4, whose negated level is 127.
  EXPECT_EQ(t[128], 127);
  EXPECT_EQ(t[255], 0);
}

TEST(ToneCurves, RaiseMovesOnePointOfTheChosenChannelsWithinTheLevels) {
  TToneCurves k;
  k.Raise(kAll, 4, 20);
  for (const L& y : k.Y) EXPECT_EQ(y[4], 148);
  // Raise clamps to 0 to 255, here 148 - 500 stops at 0, and only the channels in the range move.
  k.Raise(kOnlyR, 4, -500);
  EXPECT_EQ(k.Y[0][4], 0);
  EXPECT_EQ(k.Y[1][4], 148);
  k.Raise(kOnlyB, 8, 9);
  EXPECT_EQ(k.Y[2][8], 255);
  // An index outside 0 to 8 changes nothing.
  k.Raise(kOnlyB, 9, 9);  // no such point
  EXPECT_EQ(k.Y[2][8], 255);
}

// Between neighbouring points the table is linear with truncation. For example, input 16 in the
// brighter curve gives 46 × 16 / 32 = 23, and input 31 gives 44.56, which becomes 44.
TEST(ToneCurves, TableIsLinearPerSegmentAndTruncates) {
  struct Case {
    const char* name;
    L y;
    std::vector<std::pair<int, int>> at;  // input, output
  } cases[] = {
      {"identity", kCurveInput, {{0, 0}, {1, 1}, {100, 100}, {254, 254}, {255, 255}}},
      {"brighter", {0, 46, 76, 106, 136, 166, 196, 226, 255},
       {{16, 23}, {31, 44}, {32, 46}, {33, 46}, {240, 240}, {255, 255}}},
      {"a step at one point", {0, 32, 64, 96, 255, 160, 192, 224, 255},
       {{96, 96}, {112, 175}, {128, 255}, {129, 252}, {160, 160}}},
      {"all zero", {}, {{0, 0}, {200, 0}, {255, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TToneTable t = CurveTable(c.y);
    for (auto [in, out] : c.at) EXPECT_EQ(t[in], out) << "input " << in;
    // Every curve point's own input must map exactly to its level.
    for (int j = 0; j < kCurvePoints; ++j) EXPECT_EQ(t[kCurveInput[j]], c.y[j]) << "point " << j;
  }
}

// Joint mode always gives all three channels. Otherwise the tag is clamped into 0 to 2, so 7 gives
// blue and -1 gives red.
TEST(ToneCurves, ChannelsOfARow) {
  struct Case {
    int tag;
    bool together;
    int first, last;
  } cases[] = {{0, false, 0, 0}, {1, false, 1, 1}, {2, false, 2, 2}, {7, false, 2, 2},
               {-1, false, 0, 0}, {0, true, 0, 2}, {2, true, 0, 2}};
  for (const Case& c : cases) {
    const TChannelRange r = CurveChannels(c.tag, c.together);
    EXPECT_EQ(r.First, c.first) << c.tag << c.together;
    EXPECT_EQ(r.Last, c.last) << c.tag << c.together;
  }
}

/*
 * Keeps three nine-point tone curves and turns each into a 256-entry lookup table by straight
 * lines between neighbouring points. Each edit but Original and Negative takes a channel range, so
 * a row's button or drag changes its own channel or, with the channels together, all three in one
 * pass through ForChannels. Store and Recall copy between the live curves and the memory; Original
 * and Negative reset all three channels at once.
 */
#include "forms/uniteffect/model/UniteffectCurves.h"

#include <algorithm>

namespace {
// Steps of "明るくする" and "暗くする": A away from the diagonal's side the point is on, B toward it.
constexpr TCurveLevels kStepA{0, 14, 12, 10, 8, 6, 4, 2, 0};
constexpr TCurveLevels kStepB{0, 2, 4, 6, 8, 10, 12, 14, 0};

template <class F>
void ForChannels(TChannelRange r, F f) {
  for (int c = r.First; c <= r.Last; ++c) f(c);
}
}  // namespace

// Each segment fills its inputs x0 … x0 + n, and a shared end is written twice with the same
// value. For example, with y[0] = 0 and y[1] = 64, the input 16 gives (16 · 0 + 16 · 64) / 32 =
// 32; the last segment has n = 31 because it ends at 255.
TToneTable CurveTable(const TCurveLevels& y) {
  TToneTable t{};
  for (int k = 0; k + 1 < kCurvePoints; ++k) {
    const int x0 = kCurveInput[k], n = kCurveInput[k + 1] - x0;
    for (int d = 0; d <= n; ++d)
      t[x0 + d] = uint8_t(std::clamp(((n - d) * y[k] + d * y[k + 1]) / n, 0, 255));
  }
  return t;
}

TChannelRange CurveChannels(int tag, bool together) {
  if (together) return {kCurveR, kCurveB};
  const int c = std::clamp(tag, 0, 2);
  return {c, c};
}

void TToneCurves::Brighter(TChannelRange r) {
  ForChannels(r, [this](int c) {
    for (int j = 0; j < kCurvePoints; ++j) {
      int& y = Y[c][j];
      // A point on or above the diagonal takes the larger step A, and one below takes B. For
      // example, at j = 1 (input 32), y = 40 becomes 54 and y = 20 becomes 22; the end points
      // never move.
      y += y >= kCurveInput[j] ? kStepA[j] : kStepB[j];
      y = std::min(y, 255);
    }
  });
}

void TToneCurves::Darker(TChannelRange r) {
  ForChannels(r, [this](int c) {
    for (int j = 0; j < kCurvePoints; ++j) {
      int& y = Y[c][j];
      // This test is > where Brighter's is >=, so a point exactly on the diagonal goes up by A but
      // down only by B: at j = 1, y = 32 becomes 46 when brighter and 30 when darker.
      y -= y > kCurveInput[j] ? kStepA[j] : kStepB[j];
      y = std::max(y, 0);
    }
  });
}

void TToneCurves::Normal(TChannelRange r) {
  ForChannels(r, [this](int c) { Y[c] = kCurveInput; });
}

void TToneCurves::Store(TChannelRange r) {
  ForChannels(r, [this](int c) { Memory[c] = Y[c]; });
}

void TToneCurves::Recall(TChannelRange r) {
  ForChannels(r, [this](int c) { Y[c] = Memory[c]; });
}

void TToneCurves::Raise(TChannelRange r, int index, int dy) {
  // An index outside 0 … 8, for example from a press past the plot, changes nothing.
  if (index < 0 || index >= kCurvePoints) return;
  ForChannels(r, [&](int c) { Y[c][index] = std::clamp(Y[c][index] + dy, 0, 255); });
}

void TToneCurves::Original() { Y.fill(kCurveInput); }

void TToneCurves::Negative() {
  for (TCurveLevels& y : Y)
    for (int j = 0; j < kCurvePoints; ++j) y[j] = 255 - kCurveInput[j];
}

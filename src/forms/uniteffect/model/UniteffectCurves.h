// The colour curve window's three tone curves (R, G, B): nine control points each at fixed input
// levels, the preset steps, the curve memory and the lookup table of a curve.
#pragma once
#include <array>

#include "imgtools/ImgtoolsCurves.h"

inline constexpr int kCurvePoints = 9;
using TCurveLevels = std::array<int, kCurvePoints>;
// The fixed input levels: j × 32, the last one 255.
inline constexpr TCurveLevels kCurveInput{0, 32, 64, 96, 128, 160, 192, 224, 255};

enum TCurveChannel : int { kCurveR = 0, kCurveG = 1, kCurveB = 2 };

// The table of a curve: linear between neighbouring points, truncating.
TToneTable CurveTable(const TCurveLevels& y);

// The channels a button or graph of a row acts on: its own (Tag limited to 0 … 2), or all three
// when they go together.
struct TChannelRange {
  int First, Last;  // inclusive
};
TChannelRange CurveChannels(int tag, bool together);

class TToneCurves {
 public:
  TToneCurves() { Original(); }

  std::array<TCurveLevels, 3> Y;       // output levels per channel, 0 … 255
  std::array<TCurveLevels, 3> Memory{};  // "Ｍ" stores here, "RM" recalls; all 0 at first

  // For the channels in r.
  void Brighter(TChannelRange r);  // "明るくする"
  void Darker(TChannelRange r);    // "暗くする"
  void Normal(TChannelRange r);    // "標準に戻す"
  void Store(TChannelRange r);     // "Ｍ"
  void Recall(TChannelRange r);    // "RM"
  // Point index raised by dy levels (negative: lowered), limited to 0 … 255.
  void Raise(TChannelRange r, int index, int dy);
  // All three channels.
  void Original();  // "元画像": identity
  void Negative();  // "ネ ガ": 255 − input

  TToneTable Table(int channel) const { return CurveTable(Y[channel]); }
};

// The colour curve window: three tone tables applied to a 6000 x 4000 frame beside one memcpy
// of the same bitmap, and the live preview's update (a picture reduced to about 900 x 500).
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchPhoto.h"
#include "forms/uniteffect/model/UniteffectCurves.h"
#include "forms/uniteffect/model/UniteffectPreview.h"

namespace {

constexpr int kW = 6000, kH = 4000;

TBitmap& Photo() {
  static TBitmap photo;
  if (photo.Empty()) MakePhoto(photo, kW, kH);
  return photo;
}

TToneTables Brighter() {
  TToneCurves k;
  k.Brighter({kCurveR, kCurveB});
  k.Darker({kCurveB, kCurveB});
  return {k.Table(kCurveR), k.Table(kCurveG), k.Table(kCurveB)};
}

void BM_Memcpy(benchmark::State& state) {
  TBitmap& from = Photo();
  static TBitmap to;
  to.Assign(from);
  for (auto _ : state) {
    std::memcpy(to.ScanLine(0), from.ScanLine(0), std::size_t(from.Stride()) * kH);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The OK of the window: in place on the working image, frame = whole picture (Arg 1: its ellipse).
void BM_ApplyCurves(benchmark::State& state) {
  TBitmap& pic = Photo();
  const TToneTables t = Brighter();
  const EffectArgs args{pic, {0, 0, kW, kH}, state.range(0) != 0, false};
  for (auto _ : state) {
    ApplyCurves(args, t);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_ApplyCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drag step's preview: the reduced picture copied, the tables applied outside the frame's
// ellipse (the most work: shape test and outline), the outline drawn.
void BM_PreviewUpdate(benchmark::State& state) {
  TBitmap& pic = Photo();
  const TCurveTarget target{&pic, {1500, 1000, 4500, 3000}, true, true};
  TCurvePreview preview;
  preview.MakeSource(target, 900, 500);
  const TToneTables t = Brighter();
  for (auto _ : state) {
    preview.Update(target, t);
    benchmark::DoNotOptimize(preview.Preview().ScanLine(0));
  }
  state.counters["width"] = preview.Preview().Width();
  state.counters["height"] = preview.Preview().Height();
}
BENCHMARK(BM_PreviewUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

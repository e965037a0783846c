// The trapezoid window's repaint: the first paint stretches the picture into the view's buffer;
// every later one (a drag step) copies that buffer and draws the quadrilateral, whatever the
// picture's size. A 6000 x 4000 picture beside a 600 x 400 one in an 880 x 600 view.
#include <benchmark/benchmark.h>

#include "BenchPhoto.h"
#include "forms/unitdaikei/model/UnitdaikeiView.h"

namespace {

constexpr int kViewW = 880, kViewH = 600;

TBitmap& Picture(int w) {
  static TBitmap big, small;
  TBitmap& b = w == 6000 ? big : small;
  if (b.Empty()) MakePhoto(b, w, w * 2 / 3);
  return b;
}

TBitmap& Screen() {
  static TBitmap s;
  s.SetPixelFormat(pf32bit);
  s.SetSize(kViewW, kViewH);
  return s;
}

void BM_FirstPaint(benchmark::State& state) {
  const TBitmap& pic = Picture(int(state.range(0)));
  TBitmap& screen = Screen();
  TDaikeiView view;
  for (auto _ : state) {
    view.Invalidate();
    const TDaikeiQuad q = CornersOn(view.Prepare(kViewW, kViewH, pic, true));
    view.Show(screen.Canvas(), q);
    benchmark::DoNotOptimize(screen.ScanLine(0));
  }
}
BENCHMARK(BM_FirstPaint)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DragRepaint(benchmark::State& state) {
  const TBitmap& pic = Picture(int(state.range(0)));
  TBitmap& screen = Screen();
  TDaikeiView view;
  TDaikeiQuad q = CornersOn(view.Prepare(kViewW, kViewH, pic, true));
  const TPointF c = QuadCentre(q);
  int step = 0;
  for (auto _ : state) {
    // A drag step: the pointer a little further round the centre.
    TurnQuad(q, int(c.X) + 200, int(c.Y), int(c.X) + 200, int(c.Y) - 1 - (step++ & 7));
    view.Prepare(kViewW, kViewH, pic, true);
    view.Show(screen.Canvas(), q);
    benchmark::DoNotOptimize(screen.ScanLine(0));
  }
  if (view.Stretches() != 1) state.SkipWithError("the picture was stretched again");
}
BENCHMARK(BM_DragRepaint)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Speed of the pastes next to one memcpy of the frame's bitmap: the pattern paste on a 6000 x 4000
// and a 1000 x 800 frame, the paste into the frame, and the pastes beside the picture on 24 MP.
// The clipboard picture is a subject before a blue screen. Compare the figures as ratios within
// one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "imgtools/ImgtoolsPaste.h"

namespace {

// Photo-like shading and noise; with blueScreen, key blue outside an oval subject.
void MakePicture(TBitmap& b, int w, int h, bool blueScreen) {
  b.SetPixelFormat(pf32bit);
  b.SetSize(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 4) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 27) - 16;
      const double dx = (x - w / 2.0) / (w * 0.35), dy = (y - h / 2.0) / (h * 0.4);
      if (blueScreen && dx * dx + dy * dy > 1.0) {
        p[kR] = uint8_t(20 + noise), p[kG] = uint8_t(40 + noise), p[kB] = uint8_t(200 + noise);
      } else {
        p[kR] = uint8_t(std::clamp(int(128 + 90 * std::sin(x / 310.0)) + noise, 0, 255));
        p[kG] = uint8_t(std::clamp(int(120 + 70 * std::cos(y / 190.0)) + noise / 2, 0, 255));
        p[kB] = uint8_t(std::clamp(int(110 + 60 * std::sin((x + y) / 250.0)) - noise / 2, 0, 255));
      }
      p[kX] = 0;
    }
  }
}

// Pictures made once per size and kind.
const TBitmap& Picture(int w, int h, bool blueScreen) {
  static std::map<std::tuple<int, int, bool>, TBitmap> made;
  TBitmap& b = made[{w, h, blueScreen}];
  if (b.Empty()) MakePicture(b, w, h, blueScreen);
  return b;
}

// One memcpy of a w x h 32-bit bitmap: the unit of the ratios.
void BM_Memcpy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  static TBitmap copy;
  copy.Assign(Picture(w, h, false));
  const TBitmap& from = Picture(w, h, false);
  for (auto _ : state) {
    std::memcpy(copy.ScanLine(0), from.ScanLine(0), std::size_t(w) * h * 4);
    benchmark::ClobberMemory();
  }
}

// The working image (W x H) and the clipboard picture (w x h) restored outside the timed part;
// each timed run is one paste, which uses the picture up.
template <class F>
void RunPaste(benchmark::State& state, int W, int H, int w, int h, bool blueScreen, F paste) {
  static TBitmap work, pic;
  work.Assign(Picture(W, H, false));
  pic.Assign(Picture(w, h, blueScreen));
  paste(work, pic);  // once untimed: the pattern table and the first page faults
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(Picture(W, H, false));
    pic.Assign(Picture(w, h, blueScreen));
    state.ResumeTiming();
    paste(work, pic);
    benchmark::ClobberMemory();
  }
}

void BM_PatternPaste(benchmark::State& s) {
  const int w = int(s.range(0)), h = int(s.range(1));
  RunPaste(s, w, h, w, h, true, [&](TBitmap& work, TBitmap& pic) { PatternPaste(work, {0, 0, w, h}, 1, pic); });
}
// The clipboard picture at two thirds of the frame: scaled up first.
void BM_PatternPasteScaled(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 4000, 2666, true,
           [](TBitmap& work, TBitmap& pic) { PatternPaste(work, {0, 0, 6000, 4000}, 3, pic); });
}
void BM_PasteIntoFrameSameSize(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 6000, 4000, true, [](TBitmap& work, TBitmap& pic) {
    PasteIntoFrame(work, {0, 0, 6000, 4000}, false, false, true, pic);
  });
}
void BM_PasteIntoFrameScaled(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 4000, 2666, true, [](TBitmap& work, TBitmap& pic) {
    PasteIntoFrame(work, {0, 0, 6000, 4000}, false, false, true, pic);
  });
}
void BM_PasteIntoFrameEllipse(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 4000, 2666, true, [](TBitmap& work, TBitmap& pic) {
    PasteIntoFrame(work, {0, 0, 6000, 4000}, true, false, true, pic);
  });
}
// The resampler alone on the scaled pastes' sizes: what they cost beyond their own passes.
void BM_ResampleForPaste(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 4000, 2666, true,
           [](TBitmap& work, TBitmap& pic) { ResampleInto(work, 0, 0, 6000, 4000, pic); });
}
void BM_PasteRight(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 3000, 4000, false, [](TBitmap& work, TBitmap& pic) { PasteRight(work, pic); });
}
void BM_PasteRightEqualHeight(benchmark::State& s) {
  RunPaste(s, 6000, 4000, 1500, 1000, false, [](TBitmap& work, TBitmap& pic) { PasteRightEqualHeight(work, pic); });
}

#define KF_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
KF_BENCH(BM_Memcpy)->Args({6000, 4000})->Args({1000, 800});
KF_BENCH(BM_PatternPaste)->Args({6000, 4000})->Args({1000, 800});
KF_BENCH(BM_PatternPasteScaled);
KF_BENCH(BM_PasteIntoFrameSameSize);
KF_BENCH(BM_PasteIntoFrameScaled);
KF_BENCH(BM_PasteIntoFrameEllipse);
KF_BENCH(BM_ResampleForPaste);
KF_BENCH(BM_PasteRight);
KF_BENCH(BM_PasteRightEqualHeight);

}  // namespace

BENCHMARK_MAIN();

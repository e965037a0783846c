// Speed of one history step's file on a 6000 x 4000 picture (a 96 MB 32-bit BMP), next to one
// memcpy of the bitmap and one plain write() of the same bytes into a file of the same folder;
// and what of it the user waits for while the writer thread writes the file.
// Compare the figures as ratios within one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/apunit1/model/ApUnit1UndoRing.h"
#include "platform/BmpCodec.h"
#include "platform/Files.h"

namespace {

constexpr int kW = 6000, kH = 4000;

const TBitmap& Picture() {
  static TBitmap picture;
  if (picture.Empty()) {
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(kW, kH);
    for (int y = 0; y < kH; ++y) {
      uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < kW * 4; ++x) p[x] = uint8_t(x * 7 + y * 13);
    }
  }
  return picture;
}

// A private folder in the temporary folder, where the history files go (removed by main).
const std::string& Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_history.XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    return name + "/";
  }();
  return folder;
}

void BM_Memcpy(benchmark::State& state) {
  const TBitmap& src = Picture();
  TBitmap copy;
  copy.Assign(src);
  for (auto _ : state) {
    std::memcpy(copy.ScanLine(0), src.ScanLine(0), std::size_t(kW) * kH * 4);
    benchmark::ClobberMemory();
  }
}

// The file's bytes, already in memory, written by one write() call.
void BM_PlainWrite(benchmark::State& state) {
  const std::vector<uint8_t> bytes = EncodeBmp(Picture());
  const std::string name = Folder() + "plain.bmp";
  for (auto _ : state) {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || close(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
}

// What recording a history step writes: one slot file (the same slot every time), waited for.
void BM_PushUndo(benchmark::State& state) {
  TUndoRing ring(Folder(), 0xBE4C0001);
  const TBitmap& picture = Picture();
  const TRect frame{0, 0, kW, kH};
  for (auto _ : state) {
    ring.Reset();
    ring.Push(picture, frame, "bench.jpg", frame, PictureInfo{});
    ring.Flush();
  }
}

// What the user waits for when a history step is recorded: the copy the writer thread takes.
void BM_PushUndoBehind(benchmark::State& state) {
  TUndoRing ring(Folder(), 0xBE4C0002);
  const TBitmap& picture = Picture();
  const TRect frame{0, 0, kW, kH};
  for (auto _ : state) {
    ring.Reset();
    ring.Push(picture, frame, "bench.jpg", frame, PictureInfo{});
    state.PauseTiming();
    ring.Flush();
    state.ResumeTiming();
  }
}

// The whole file built in memory first, then written, as picture saving does for BMP files.
void BM_EncodeThenWrite(benchmark::State& state) {
  const std::string name = Folder() + "encoded.bmp";
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = EncodeBmp(Picture());
    if (!files::WriteFileAtomic(name, bytes.data(), bytes.size(), nullptr, 0600, false)) {
      state.SkipWithError("write failed");
      break;
    }
  }
}

#define KF_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
KF_BENCH(BM_Memcpy);
KF_BENCH(BM_PlainWrite);
KF_BENCH(BM_PushUndo);
KF_BENCH(BM_PushUndoBehind);
KF_BENCH(BM_EncodeThenWrite);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}

// The batch reduction's path per file on a 4000 × 3000 photo with EXIF: decode, the monitor's
// preview, ResampleInto to 1600 × 1200, the JPEG with the program's EXIF block and thumbnail,
// the safe write and the file time; a folder of such photos with the next one decoded ahead; its
// steps alone; and, in the same run, libvips' command
// line (`vips resize`) reducing the same file as a whole process. Compare the figures as ratios
// within one run; the vips case is skipped when the program is not installed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/unittosmall/model/UnittosmallRun.h"
#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"

extern char** environ;

namespace {

// A temporary folder holding one camera-sized photo, made once and removed at exit.
class PhotoFolder {
 public:
  PhotoFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_tosmall.XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
    folder_ = name + "/";
    // Smooth shading with fine texture, so the encoder meets detail as in a photo.
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(4000, 3000);
    uint32_t seed = 12345;
    for (int y = 0; y < 3000; ++y) {
      uint8_t* p = bmp.ScanLine(y);
      for (int x = 0; x < 4000; ++x, p += 4) {
        seed = seed * 1664525u + 1013904223u;
        const int n = int(seed >> 28) - 8;
        p[kB] = uint8_t(std::clamp(x / 16 + n, 0, 255));
        p[kG] = uint8_t(std::clamp(y / 12 + n, 0, 255));
        p[kR] = uint8_t(std::clamp((x + y) / 28 + ((x / 40 + y / 40) % 2) * 30 + n, 0, 255));
        p[kX] = 0;
      }
    }
    PictureInfo info;
    std::strcpy(info.ShotDate, "2008:09:26 11:22:33");
    std::strcpy(info.Model, "Camera");
    SavePicture(bmp, info, Original());
    std::ifstream in(Original(), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~PhotoFolder() { std::filesystem::remove_all(folder_); }
  std::string Original() const { return folder_ + "original.jpg"; }
  std::string Work(int i = 0) const { return folder_ + "work" + std::to_string(i) + ".jpg"; }
  std::string VipsOut() const { return folder_ + "vips.jpg"; }
  // Fresh copies of the photo to be reduced in place: work0.jpg … work<n-1>.jpg.
  void Restore(int n = 1) const {
    for (int i = 0; i < n; ++i) {
      std::ofstream out(Work(i), std::ios::binary | std::ios::trunc);
      out.write(bytes_.data(), std::streamsize(bytes_.size()));
    }
  }

 private:
  std::string folder_;
  std::vector<char> bytes_;
};

const PhotoFolder& Photo() {
  static const PhotoFolder photo;
  return photo;
}

void BM_ToSmallPerFile(benchmark::State& state) {
  const PhotoFolder& photo = Photo();
  TToSmallRun run;
  for (auto _ : state) {
    state.PauseTiming();
    photo.Restore();
    state.ResumeTiming();
    run.Run({"@" + photo.Work()}, {1600, false, false});
  }
}
BENCHMARK(BM_ToSmallPerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of kFolder photos in one run (the next photo decoded while the current one is scaled
// and written), and the same photos each in a run of its own (one after the other, nothing
// ahead); items per second are photos per second.
constexpr int kFolder = 8;

void BM_ToSmallFolder(benchmark::State& state) {
  const PhotoFolder& photo = Photo();
  std::vector<std::string> entries;
  for (int i = 0; i < kFolder; ++i) entries.push_back("@" + photo.Work(i));
  TToSmallRun run;
  for (auto _ : state) {
    state.PauseTiming();
    photo.Restore(kFolder);
    state.ResumeTiming();
    run.Run(entries, {1600, false, false});
  }
  state.SetItemsProcessed(state.iterations() * kFolder);
}
BENCHMARK(BM_ToSmallFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToSmallFolderOneByOne(benchmark::State& state) {
  const PhotoFolder& photo = Photo();
  TToSmallRun run;
  for (auto _ : state) {
    state.PauseTiming();
    photo.Restore(kFolder);
    state.ResumeTiming();
    for (int i = 0; i < kFolder; ++i) run.Run({"@" + photo.Work(i)}, {1600, false, false});
  }
  state.SetItemsProcessed(state.iterations() * kFolder);
}
BENCHMARK(BM_ToSmallFolderOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToSmallDecode(benchmark::State& state) {
  TBitmap source;
  PictureInfo info;
  for (auto _ : state) LoadPicture(source, info, Photo().Original());
}
BENCHMARK(BM_ToSmallDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToSmallResample(benchmark::State& state) {
  TBitmap source, preview, target;
  PictureInfo info;
  LoadPicture(source, info, Photo().Original());
  for (auto _ : state) {
    ResampleWhole(preview, FitLongerSide(4000, 3000, kToSmallPreviewSide), source);
    ResampleWhole(target, FitLongerSide(4000, 3000, 1600), source);
  }
}
BENCHMARK(BM_ToSmallResample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToSmallSave(benchmark::State& state) {
  TBitmap source, target;
  PictureInfo info;
  LoadPicture(source, info, Photo().Original());
  ResampleWhole(target, FitLongerSide(4000, 3000, 1600), source);
  for (auto _ : state) SavePicture(target, info, Photo().Work());
}
BENCHMARK(BM_ToSmallSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// `vips resize original.jpg vips.jpg[Q=90] 0.4` as a process of its own, as a user would run it.
void BM_VipsResizeProcess(benchmark::State& state) {
  const PhotoFolder& photo = Photo();
  const std::string out = photo.VipsOut() + "[Q=90]";
  std::vector<std::string> args = {"vips", "resize", photo.Original(), out, "0.4"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto runVips = [&] {
    pid_t pid;
    if (posix_spawnp(&pid, "vips", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  if (!runVips()) {
    state.SkipWithError("vips is not installed (Debian: libvips-tools)");
    return;
  }
  for (auto _ : state)
    if (!runVips()) state.SkipWithError("vips failed");
}
BENCHMARK(BM_VipsResizeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

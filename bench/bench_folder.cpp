// The folder list's refill without its window, on a folder of 10,000 empty picture files: the
// entries read, sorted and the current one found, and the thumbnail index rebuilt, next to a
// plain readdir() of the same folder. Compare the figures as ratios within one run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/apunit1/model/ApUnit1Folder.h"
#include "pictureio/PictureioThumbs.h"

namespace {

constexpr int kFiles = 10000;

// A temporary folder of kFiles empty pictures of mixed names and cases and a few sub-folders,
// made once and removed at exit.
class EmptyFolder {
 public:
  EmptyFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_folder.XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
    folder_ = name + "/";
    static const char* const kPatterns[] = {"IMG_%05d.JPG", "dsc%05d.jpg", "Scan %05d.bmp", "anim%05d.GIF"};
    for (int i = 0; i < kFiles; ++i) {
      char file[64];
      std::snprintf(file, sizeof file, kPatterns[i % 4], (i * 7919) % 100000);
      const int fd = open((folder_ + file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || close(fd) != 0) throw std::runtime_error("cannot create " + folder_ + file);
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(folder_ + "Folder" + std::to_string(i));
    current_ = folder_ + "dsc05000.jpg";  // somewhere in the middle
  }
  ~EmptyFolder() { std::filesystem::remove_all(folder_); }
  const std::string& Folder() const { return folder_; }
  const std::string& Current() const { return current_; }

 private:
  std::string folder_, current_;
};

const EmptyFolder& Folder() {
  static const EmptyFolder folder;
  return folder;
}

// The least any listing costs: the names, read.
void BM_Readdir(benchmark::State& state) {
  const std::string& folder = Folder().Folder();
  for (auto _ : state) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) {
      state.SkipWithError("cannot read the folder");
      break;
    }
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    benchmark::DoNotOptimize(names.data());
  }
}

// FillFileList for a folder listed for the first time: entries, selection, a fresh index.
void BM_FillFileList_AnotherFolder(benchmark::State& state) {
  TThumbList thumbs;
  for (auto _ : state) {
    const std::vector<std::string> entries = FolderEntries(Folder().Current());
    benchmark::DoNotOptimize(EntryIndexOf(entries, Folder().Current()));
    thumbs.SyncThumbIndex({});
    thumbs.SyncThumbIndex(entries);
  }
  state.counters["entries"] = double(thumbs.ThumbIndex().size());
}

// FillFileList for the folder listed already (after a delete or a rename): the index keeps the
// lines of the entries that stay.
void BM_FillFileList_SameFolder(benchmark::State& state) {
  TThumbList thumbs;
  thumbs.SyncThumbIndex(FolderEntries(Folder().Current()));
  for (auto _ : state) {
    const std::vector<std::string> entries = FolderEntries(Folder().Current());
    benchmark::DoNotOptimize(EntryIndexOf(entries, Folder().Current()));
    thumbs.SyncThumbIndex(entries);
  }
}

#define KF_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
KF_BENCH(BM_Readdir);
KF_BENCH(BM_FillFileList_AnotherFolder);
KF_BENCH(BM_FillFileList_SameFolder);

}  // namespace

BENCHMARK_MAIN();

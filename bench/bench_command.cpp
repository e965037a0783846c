// Speed of one effect command on a 6000 x 4000 picture from click to repainted view: GreyScale
// through the main window's effect helper (the operation, the history step, the repaint), each
// part alone, next to one memcpy of the bitmap and one plain write() of its BMP bytes; and Page
// Down in the folder list to the next 24 MP photo, next to the decode of that photo alone: to a
// photo not read ahead until its first look is painted, to the photo read ahead until it is
// painted, and both until the full picture is in. The window runs on Qt's offscreen platform.
// Compare the figures as ratios within one run; the counters FirstPaint/Decode and
// ReadAhead/Decode give them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1PictureLoad.h"
#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"
#include "platform/BmpCodec.h"
#include "platform/Canvas.h"
#include "platform/widgets/QtUi.h"

namespace {

constexpr int kW = 6000, kH = 4000;
TForm1* form = nullptr;

void Fill(TBitmap& picture) {
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(kW, kH);
  for (int y = 0; y < kH; ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < kW * 4; ++x) p[x] = uint8_t(x * 7 + y * 13);
  }
}

void BM_Memcpy(benchmark::State& state) {
  TBitmap copy;
  copy.Assign(form->Work().Bitmap());
  for (auto _ : state) {
    std::memcpy(copy.ScanLine(0), form->Work().Bitmap().ScanLine(0), std::size_t(kW) * kH * 4);
    benchmark::ClobberMemory();
  }
}

// The BMP bytes of the picture, already in memory, written by one write() into the history's folder.
void BM_PlainWrite(benchmark::State& state) {
  const std::vector<uint8_t> bytes = EncodeBmp(form->Work().Bitmap());
  const std::string name = form->DataFolder() + "plain.bmp";
  for (auto _ : state) {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || close(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  std::filesystem::remove(name);
}

void BM_GreyScaleAlone(benchmark::State& state) {
  TBitmap picture;
  Fill(picture);
  for (auto _ : state) GreyScale({picture, {0, 0, picture.Width(), picture.Height()}, false, false});
}

// Every history step goes to the same slot file, so the run leaves one file, not 51.
void BM_PushUndoAlone(benchmark::State& state) {
  TWorkPicture& work = form->Work();
  for (auto _ : state) {
    work.History().Reset();
    work.History().Push(work.Bitmap(), work.Frame(), work.Names().CurrentFileName, work.Frame(), work.Info());
  }
}

void BM_ShowPictureAlone(benchmark::State& state) {
  for (auto _ : state) form->ShowPicture(false);
}

// The whole command as the grey button runs it, less the hour-glass picture.
void BM_GreyScaleCommand(benchmark::State& state) {
  for (auto _ : state) {
    form->Work().History().Reset();
    form->Show(form->Work().ApplyEffect(GreyScale, false, false));
  }
}

// A stand-in for a camera photo: smooth light, edges and a grain of noise, about as many JPEG
// bytes per pixel as a camera writes (Fill's pattern packs twice as many, all detail).
void FillPhoto(TBitmap& picture, int seed) {
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(kW, kH);
  uint32_t noise = 2463534242u + uint32_t(seed);
  for (int y = 0; y < kH; ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < kW; ++x, p += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = int(noise & 15) - 8;
      const int light = (x / 7 + y / 5 + seed * 40) % 256;
      const bool edge = ((x / 97) ^ (y / 61)) & 1;
      p[kB] = uint8_t(std::clamp(light / 2 + (edge ? 90 : 20) + grain, 0, 255));
      p[kG] = uint8_t(std::clamp(200 - light / 2 + grain, 0, 255));
      p[kR] = uint8_t(std::clamp((x * y / 4096) % 200 + grain, 0, 255));
      p[kX] = 0;
    }
  }
}

// Three 24 MP photos side by side in a folder of their own, written once.
const std::vector<std::string>& Photos() {
  static const std::vector<std::string> photos = [] {
    const std::string folder = form->DataFolder() + "photos/";
    std::filesystem::create_directory(folder);
    std::vector<std::string> names;
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) {
      TBitmap picture;
      FillPhoto(picture, int(names.size()));
      PictureInfo info;
      SavePicture(picture, info, folder + name);
      names.push_back(folder + name);
    }
    return names;
  }();
  return photos;
}

// Seconds of one decode of the second photo, the yardstick of the Page Down figures.
double decodeSeconds = 0;

// What showing a photo cannot do without: its decode into a new bitmap.
void BM_Decode24MpPhoto(benchmark::State& state) {
  Photos();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    TBitmap picture;
    PictureInfo info;
    LoadPicture(picture, info, Photos()[1]);
    benchmark::DoNotOptimize(picture.ScanLine(0));
  }
  state.counters["FileMB"] = double(std::filesystem::file_size(Photos()[1])) / 1e6;
  decodeSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
}

// The first look alone, for the view of the bench's window, with no full decode.
void BM_FirstLook24MpPhoto(benchmark::State& state) {
  const TRect v = form->View().ViewRect;
  for (auto _ : state) {
    TPictureLoad look(Photos()[1], v.Width(), v.Height());
    benchmark::DoNotOptimize(look.Look().ScanLine(0));
    state.counters["LookWidth"] = look.Look().Width();
  }
}

QListWidget* List() { return form->findChild<QListWidget*>("FileList1"); }

// Opens the photo of row as a click does, whole, and waits for what it reads ahead.
void OpenRow(int row) {
  List()->setCurrentRow(row);
  form->FileList1Click(List());
  form->Work();
  while (!form->ReadAheadName().empty() && !form->ReadAheadReady())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The history's files of the steps before written, so their writes run in no timed part.
void Quiet() { form->Work().History().Flush(); }

// The time of one timed iteration over decodeSeconds, as a counter.
void Ratio(benchmark::State& state, const char* name, double seconds) {
  if (decodeSeconds > 0) state.counters[name] = seconds / double(state.iterations()) / decodeSeconds;
}

// Page Down from the first photo, opened after a Page Up (so nothing is read ahead), to the
// second: until its first look is painted.
void BM_FirstPaintAfterPageDown(benchmark::State& state) {
  form->FillFileList(Photos()[0]);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenRow(1);
    form->FileList1KeyDown(Qt::Key_PageUp, Qt::NoModifier);
    form->Work();
    Quiet();
    if (!form->ReadAheadName().empty()) state.SkipWithError("a photo was read ahead");
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    form->FileList1KeyDown(Qt::Key_PageDown, Qt::NoModifier);  // the view repaints at once
    state.PauseTiming();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (form->ShownPixels().Width() >= kW) state.SkipWithError("no reduced first look");
    form->Work();
    state.ResumeTiming();
  }
  Ratio(state, "FirstPaint/Decode", seconds);
  form->Work().History().Flush();
}

// Page Down from the first photo, opened by a click, to the second read ahead meanwhile: until it
// is painted, whole (its history step follows the paint).
void BM_PageDownToReadAhead(benchmark::State& state) {
  form->FillFileList(Photos()[0]);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenRow(0);
    Quiet();
    if (form->ReadAheadName() != Photos()[1]) state.SkipWithError("nothing read ahead");
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    form->FileList1KeyDown(Qt::Key_PageDown, Qt::NoModifier);  // the view repaints at once
    state.PauseTiming();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The look drawn with the read-ahead for the view, not a first look decoded anew.
    if (form->ShownPixels().Width() != form->View().ViewRect.Width()) state.SkipWithError("decoded anew");
    form->Work();  // the history step, after the paint
    state.ResumeTiming();
  }
  Ratio(state, "ReadAhead/Decode", seconds);
  form->Work().History().Flush();
}

// Page Down in the folder list, then Page Up, each to a 24 MP photo opened and painted, and its
// full picture taken: the two history states, the decodes and the repaints.
void BM_PageDownTo24MpPhoto(benchmark::State& state) {
  form->FillFileList(Photos()[0]);
  form->FileList1Click(List());
  form->Timer100Timer();  // the rows' thumbnails, made before the clock runs
  QApplication::processEvents();
  int key = Qt::Key_PageDown;
  for (auto _ : state) {
    form->FileList1KeyDown(key, Qt::NoModifier);
    QApplication::processEvents();
    form->Work();
    key = key == Qt::Key_PageDown ? Qt::Key_PageUp : Qt::Key_PageDown;
  }
  form->Work().History().Flush();
}

// The folder list refilled in the window for a folder of 10,000 empty pictures, and painted.
// The timer stays off: it would try to make their thumbnails.
void BM_FillFileList10000(benchmark::State& state) {
  const std::string folder = form->DataFolder() + "many/";
  std::filesystem::create_directory(folder);
  for (int i = 0; i < 10000; ++i) {
    const std::string name = folder + "IMG_" + std::to_string(10000 + i) + ".JPG";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) close(fd);
  }
  QTimer* timer = form->findChild<QTimer*>("Timer100");
  const bool ticking = timer->isActive();
  timer->stop();
  for (auto _ : state) {
    form->FillFileList(folder + "IMG_15000.JPG");
    QApplication::processEvents();
  }
  form->FillFileList(Photos()[0]);
  if (ticking) timer->start();
  std::filesystem::remove_all(folder);
}

#define KF_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
KF_BENCH(BM_FillFileList10000);
KF_BENCH(BM_Decode24MpPhoto)->Iterations(10);
KF_BENCH(BM_PageDownTo24MpPhoto)->Iterations(10);
KF_BENCH(BM_FirstLook24MpPhoto)->Iterations(10);
KF_BENCH(BM_FirstPaintAfterPageDown)->Iterations(10);
KF_BENCH(BM_PageDownToReadAhead)->Iterations(10);
KF_BENCH(BM_Memcpy);
KF_BENCH(BM_PlainWrite);
KF_BENCH(BM_GreyScaleAlone);
KF_BENCH(BM_PushUndoAlone);
KF_BENCH(BM_ShowPictureAlone);
KF_BENCH(BM_GreyScaleCommand);

// A private folder for the data home and the runtime folder, removed at the end.
std::string MakeTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_command.XXXXXX";
  if (!mkdtemp(name.data())) std::abort();
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string home = MakeTempDir();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  QtUi ui;
  SetUi(&ui);
  {
    auto window = std::make_unique<TForm1>(TStartup{home + "/kestrelframe", {}});
    window->setWindowState(Qt::WindowNoState);
    window->resize(1213, 874);
    window->show();
    QApplication::processEvents();
    form = window.get();
    TLoadedPicture photo;
    Fill(photo.Bitmap);
    form->Show(form->Work().Take(std::move(photo), "", TTakeWay::Started));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->close();
  }
  std::filesystem::remove_all(home);
  return 0;
}

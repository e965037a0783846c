// Speed of one effect command on a 6000 x 4000 picture from click to repainted view: GreyScale
// through the main window's effect helper (the operation, the history step, the repaint), each
// part alone, next to one memcpy of the bitmap and one plain write() of its BMP bytes; and Page
// Down in the folder list to the next 24 MP photo, shown, next to the decode of that photo alone.
// The window runs on Qt's offscreen platform. Compare the figures as ratios within one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/apunit1/ApUnit1.h"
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

// Two 24 MP photos side by side in a folder of their own, written once.
const std::vector<std::string>& Photos() {
  static const std::vector<std::string> photos = [] {
    const std::string folder = form->DataFolder() + "photos/";
    std::filesystem::create_directory(folder);
    std::vector<std::string> names;
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) {
      TBitmap picture;
      Fill(picture);
      if (names.empty()) picture.ScanLine(0)[0] ^= 0xFF;  // two different files
      PictureInfo info;
      SavePicture(picture, info, folder + name);
      names.push_back(folder + name);
    }
    return names;
  }();
  return photos;
}

// What showing a photo cannot do without: its decode into a new bitmap.
void BM_Decode24MpPhoto(benchmark::State& state) {
  Photos();
  for (auto _ : state) {
    TBitmap picture;
    PictureInfo info;
    LoadPicture(picture, info, Photos()[1]);
    benchmark::DoNotOptimize(picture.ScanLine(0));
  }
}

// Page Down in the folder list, then Page Up, each to a 24 MP photo opened and painted: the two
// history states, the decode and the repaint.
void BM_PageDownTo24MpPhoto(benchmark::State& state) {
  form->FillFileList(Photos()[0]);
  form->FileList1Click(form->findChild<QListWidget*>("FileList1"));
  form->Timer100Timer();  // the rows' thumbnails, made before the clock runs
  QApplication::processEvents();
  int key = Qt::Key_PageDown;
  for (auto _ : state) {
    form->FileList1KeyDown(key, Qt::NoModifier);
    QApplication::processEvents();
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

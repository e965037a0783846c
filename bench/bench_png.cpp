// PNG open and save of a 24 MP screen capture against the library's own decode into a fresh
// buffer and its own encode of the same pixels, and the choice of library: libpng against
// libspng decoding the same 24 MP photo and capture. The inputs are made by
// bench/make-png-inputs.sh (KESTREL_BENCH_PNG names their folder; default /tmp/kestrel-bench-png).
//   ratios to read: OpenCapture / LibpngDecodeCapture (goal ≤ 1.2),
//                   SaveCapture / LibpngEncodeCapture (goal ≤ 1.5).
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictureio/Pictureio.h"
#include "platform/Bitmap.h"
#include "platform/PngImage.h"

#ifdef KESTREL_BENCH_SPNG
#include <spng.h>
#endif

namespace {

std::string InputFolder() {
  const char* env = std::getenv("KESTREL_BENCH_PNG");
  return env && *env ? env : "/tmp/kestrel-bench-png";
}

std::vector<uint8_t> ReadInput(const std::string& name) {
  const std::string path = InputFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::vector<uint8_t> bytes;
  uint8_t buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

const std::vector<uint8_t>& Capture() {
  static const std::vector<uint8_t> bytes = ReadInput("capture.png");
  return bytes;
}
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> bytes = ReadInput("photo.png");
  return bytes;
}

bool Missing(benchmark::State& state, const std::vector<uint8_t>& input) {
  if (!input.empty()) return false;
  state.SkipWithError("no input: run bench/make-png-inputs.sh first");
  return true;
}

// libpng's simplified API into a fresh buffer, as a program using it directly decodes.
void LibpngDecode(benchmark::State& state, const std::vector<uint8_t>& input) {
  if (Missing(state, input)) return;
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, input.data(), input.size())) state.SkipWithError(image.message);
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError(image.message);
    benchmark::DoNotOptimize(pixels.data());
  }
}

#ifdef KESTREL_BENCH_SPNG
void SpngDecode(benchmark::State& state, const std::vector<uint8_t>& input) {
  if (Missing(state, input)) return;
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, input.data(), input.size());
    std::size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    std::vector<uint8_t> pixels(size);
    if (spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0)) state.SkipWithError("libspng failed");
    spng_ctx_free(ctx);
    benchmark::DoNotOptimize(pixels.data());
  }
}
#endif

void BM_LibpngDecodePhoto(benchmark::State& state) { LibpngDecode(state, Photo()); }
void BM_LibpngDecodeCapture(benchmark::State& state) { LibpngDecode(state, Capture()); }
#ifdef KESTREL_BENCH_SPNG
void BM_SpngDecodePhoto(benchmark::State& state) { SpngDecode(state, Photo()); }
void BM_SpngDecodeCapture(benchmark::State& state) { SpngDecode(state, Capture()); }
#endif

// The program's open: the file read, decoded into a fresh 32-bit bitmap, info filled.
void BM_OpenCapture(benchmark::State& state) {
  if (Missing(state, Capture())) return;
  const std::string file = InputFolder() + "/capture.png";
  for (auto _ : state) {
    TBitmap bmp;
    PictureInfo info;
    LoadPicture(bmp, info, file);
    benchmark::DoNotOptimize(bmp.ScanLine(0));
  }
}

// The capture's pixels as the program holds them (32-bit) and as RGB rows for libpng.
struct Pixels {
  TBitmap Bitmap;
  std::vector<uint8_t> Rgb;
  Pixels() {
    TPNGImage png;
    png.LoadFromMemory(Capture().data(), Capture().size());
    png.AssignTo(Bitmap, pf32bit);
    Rgb.resize(std::size_t(Bitmap.Width()) * Bitmap.Height() * 3);
    for (int y = 0; y < Bitmap.Height(); ++y) {
      const uint8_t* s = Bitmap.ScanLine(y);
      uint8_t* d = Rgb.data() + std::size_t(y) * Bitmap.Width() * 3;
      for (int x = 0; x < Bitmap.Width(); ++x, s += 4, d += 3) {
        d[0] = s[kR];
        d[1] = s[kG];
        d[2] = s[kB];
      }
    }
  }
};

const Pixels& CapturePixels() {
  static const Pixels pixels;
  return pixels;
}

// libpng's own encode of the capture's RGB pixels into memory at its default compression.
void BM_LibpngEncodeCapture(benchmark::State& state) {
  if (Missing(state, Capture())) return;
  const Pixels& p = CapturePixels();
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.Bitmap.Width());
    image.height = png_uint_32(p.Bitmap.Height());
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, p.Rgb.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.Rgb.data(), 0, nullptr))
      state.SkipWithError(image.message);
    benchmark::DoNotOptimize(out.data());
  }
}

// The program's save: encoded from the 32-bit bitmap, written through a temporary file.
void BM_SaveCapture(benchmark::State& state) {
  if (Missing(state, Capture())) return;
  const Pixels& p = CapturePixels();
  char folder[] = "/tmp/bench_png_XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  const std::string file = std::string(folder) + "/saved.png";
  for (auto _ : state) SavePicture(p.Bitmap, PictureInfo{}, file);
  struct stat st {};
  if (stat(file.c_str(), &st) == 0) state.counters["bytes"] = double(st.st_size);
  unlink(file.c_str());
  rmdir(folder);
}

}  // namespace

BENCHMARK(BM_LibpngDecodePhoto)->Unit(benchmark::kMillisecond)->MinTime(2);
#ifdef KESTREL_BENCH_SPNG
BENCHMARK(BM_SpngDecodePhoto)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SpngDecodeCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
#endif
BENCHMARK(BM_LibpngDecodeCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LibpngEncodeCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();

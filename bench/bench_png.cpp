// PNG open and save of a 24 MP screen capture against libpng's own decode into a fresh buffer
// and its own encode of the same pixels, and the choice of library: libpng against libspng
// decoding the same 24 MP photo and capture, each as stored. The inputs are made by
// bench/make-png-inputs.sh (KESTREL_BENCH_PNG names their folder; default /tmp/kestrel-bench-png).
//   ratios to read: OpenCapture / LibpngDecodeCapture (goal ≤ 1.2),
//                   SaveCapture / LibpngEncodeCapture (goal ≤ 1.5).
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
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

struct MemoryReader {
  const uint8_t* data;
  std::size_t size, pos;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "file ends early");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

void WriteToMemory(png_structp png, png_bytep data, std::size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void NoFlush(png_structp) {}

// libpng as a program using it directly decodes: the rows as stored (no transforms) into a fresh
// buffer, from the file's bytes in memory.
void LibpngDecode(benchmark::State& state, const std::vector<uint8_t>& input) {
  if (Missing(state, input)) return;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      png_destroy_read_struct(&png, &info, nullptr);
      return;
    }
    MemoryReader reader{input.data(), input.size(), 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    const std::size_t stride = png_get_rowbytes(png, info), height = png_get_image_height(png, info);
    std::vector<uint8_t> pixels(stride * height);
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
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
    spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size);
    std::vector<uint8_t> pixels(size);
    if (spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_PNG, 0)) state.SkipWithError("libspng failed");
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

// libpng's own encode of the capture's RGB pixels into memory, every setting at its default.
void BM_LibpngEncodeCapture(benchmark::State& state) {
  if (Missing(state, Capture())) return;
  const Pixels& p = CapturePixels();
  const std::size_t stride = std::size_t(p.Bitmap.Width()) * 3;
  std::vector<png_bytep> rows(std::size_t(p.Bitmap.Height()));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(p.Rgb.data() + y * stride);
  for (auto _ : state) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      png_destroy_write_struct(&png, &info);
      return;
    }
    png_set_write_fn(png, &out, WriteToMemory, NoFlush);
    png_set_IHDR(png, info, png_uint_32(p.Bitmap.Width()), png_uint_32(p.Bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    state.counters["bytes"] = double(out.size());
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

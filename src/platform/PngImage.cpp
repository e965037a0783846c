// TPNGImage on libpng. libpng reports errors through an error function that must not return;
// here it longjmps back to the libpng call made in this file, and the C++ caller throws.
// No C++ object with a destructor lives between a setjmp and the libpng calls it guards.
#include "platform/PngImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/OnWhite.h"
#include "platform/PictureFault.h"
#include "platform/PictureFile.h"

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
// Ancillary chunks libpng would keep in memory: none of ours needs more than this.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;

// What went wrong, for the message: a libpng error, or memory that could not be had.
enum class Why { Library, NoMemory };

struct Errors {
  std::jmp_buf jump;
  char message[200];
  Why why;
};

[[noreturn]] void ErrorExit(png_structp png, png_const_charp text) {
  auto* e = static_cast<Errors*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", text ? text : "error");
  if (e->why == Why::Library && text && std::strstr(text, "memory")) e->why = Why::NoMemory;
  std::longjmp(e->jump, 1);
}

// Warnings (a damaged ancillary chunk, which libpng skips) are not errors.
void Warning(png_structp, png_const_charp) {}

struct Source {
  const uint8_t* data;
  std::size_t size, pos;
};

void ReadBytes(png_structp png, png_bytep out, std::size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "file ends early");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

// The text, profile and unknown chunks are skipped without inflating or keeping them.
const png_byte kSkipped[] = {'i', 'C', 'C', 'P', 0, 'i', 'T', 'X', 't', 0, 't', 'E', 'X', 't', 0,
                             'z', 'T', 'X', 't', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};

class Decoder {
 public:
  Decoder(const uint8_t* data, std::size_t size) : source_{data, size, 0} {
    std::memset(errors_.message, 0, sizeof errors_.message);
    errors_.why = Why::Library;
  }
  ~Decoder() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool ReadHeader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors_, ErrorExit, Warning);
    if (!png_) return NoMemory();
    info_ = png_create_info_struct(png_);
    if (!info_) return NoMemory();
    if (setjmp(errors_.jump)) return false;
    png_set_read_fn(png_, &source_, ReadBytes);
    // The size is checked against TBitmap::kMaxPixels by the caller, not libpng's smaller limits.
    png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_cache_max(png_, 1000);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
    png_read_info(png_, info_);
    return true;
  }

  // Sets the transforms to rows of B, G, R, X (X = 0), or B, G, R, A for a picture with alpha
  // (*hasAlpha); false on a libpng error.
  bool Transform(bool* hasAlpha) {
    if (setjmp(errors_.jump)) return false;
    const int type = png_get_color_type(png_, info_);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info_, PNG_INFO_tRNS);
    png_set_expand(png_);  // palette to RGB, grey below 8 bits to 8, a transparent colour to alpha
    png_set_scale_16(png_);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png_);
    png_set_bgr(png_);
    if (!alpha) png_set_filler(png_, 0, PNG_FILLER_AFTER);
    passes_ = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != png_size_t(png_get_image_width(png_, info_)) * 4)
      png_error(png_, "unexpected row layout");
    *hasAlpha = alpha;
    return true;
  }

  // Reads the rows into rows[y]; with alpha, each row is laid on white once it is complete.
  bool ReadRows(uint8_t* const* rows, int height, int width, bool alpha) {
    if (setjmp(errors_.jump)) return false;
    if (passes_ > 1) {
      png_read_image(png_, const_cast<png_bytepp>(rows));
      if (alpha)
        for (int y = 0; y < height; ++y) LayRowOnWhite(reinterpret_cast<uint32_t*>(rows[y]), width);
    } else {
      for (int y = 0; y < height; ++y) {
        png_read_row(png_, rows[y], nullptr);
        if (alpha) LayRowOnWhite(reinterpret_cast<uint32_t*>(rows[y]), width);
      }
    }
    png_read_end(png_, nullptr);
    return true;
  }

  uint32_t Width() const { return png_get_image_width(png_, info_); }
  // The rows as stored, each with its filter byte, before any transform.
  uint64_t StoredBytes() const { return (uint64_t(png_get_rowbytes(png_, info_)) + 1) * Height(); }
  uint32_t Height() const { return png_get_image_height(png_, info_); }
  const Errors& Error() const { return errors_; }

 private:
  bool NoMemory() {
    errors_.why = Why::NoMemory;
    std::snprintf(errors_.message, sizeof errors_.message, "out of memory");
    return false;
  }

  Errors errors_;
  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int passes_ = 1;
};

// A decoding error as the user is told it.
[[noreturn]] void Fail(const Errors& e) {
  TPictureFault fault = TPictureFault::Broken;
  if (std::strstr(e.message, "Not a PNG file") || std::strstr(e.message, "PNG file corrupted by ASCII"))
    fault = TPictureFault::OtherFormat;
  else if (e.why == Why::NoMemory)
    fault = TPictureFault::Memory;
  throw std::runtime_error(PictureFaultText(fault, "PNG", std::string("libpng: ") + e.message));
}

[[noreturn]] void FailTooBig(uint32_t w, uint32_t h) {
  throw std::runtime_error(
      PictureFaultText(TPictureFault::TooBig, "PNG", std::to_string(w) + " × " + std::to_string(h)));
}

// Writing into a vector; a failed growth becomes libpng's error, never an exception through C frames.
struct Sink {
  std::vector<uint8_t>* out;
};

void WriteBytes(png_structp png, png_bytep data, std::size_t n) {
  auto* s = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    s->out->insert(s->out->end(), data, data + n);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void Flush(png_structp) {}

class Encoder {
 public:
  explicit Encoder(std::vector<uint8_t>& out) : sink_{&out} {
    std::memset(errors_.message, 0, sizeof errors_.message);
    errors_.why = Why::Library;
  }
  ~Encoder() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool Encode(const TBitmap& bmp, uint8_t* const* rows) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors_, ErrorExit, Warning);
    if (!png_) return false;
    info_ = png_create_info_struct(png_);
    if (!info_) return false;
    if (setjmp(errors_.jump)) return false;
    png_set_write_fn(png_, &sink_, WriteBytes, Flush);
    png_set_IHDR(png_, info_, png_uint_32(bmp.Width()), png_uint_32(bmp.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    png_set_bgr(png_);
    if (bmp.PixelFormat() == pf32bit) png_set_filler(png_, 0, PNG_FILLER_AFTER);  // drops X
    png_write_image(png_, const_cast<png_bytepp>(rows));
    png_write_end(png_, nullptr);
    return true;
  }

  const char* Message() const { return errors_.message; }

 private:
  Errors errors_;
  Sink sink_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

bool IsPngSignature(const uint8_t* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

void TPNGImage::LoadFromFile(const std::string& fileName) {
  DecodePictureFile(fileName, kMaxFileBytes, [this](const uint8_t* d, std::size_t n) { LoadFromMemory(d, n); });
}

void TPNGImage::LoadFromMemory(const uint8_t* data, std::size_t size) {
  data_.clear();
  width_ = height_ = 0;
  if (!IsPngSignature(data, size))
    throw std::runtime_error(PictureFaultText(TPictureFault::OtherFormat, "PNG", "libpng: Not a PNG file"));
  Decoder d(data, size);
  if (!d.ReadHeader()) Fail(d.Error());
  data_.assign(data, data + size);
  // Sizes past int are refused when decoding; here they only must not wrap.
  width_ = int(std::min<uint32_t>(d.Width(), 0x7FFFFFFF));
  height_ = int(std::min<uint32_t>(d.Height(), 0x7FFFFFFF));
}

void TPNGImage::AssignTo(TBitmap& bmp, TPixelFormat format) const {
  if (data_.empty()) throw std::runtime_error(PictureFaultText(TPictureFault::Broken, "PNG", "no picture"));
  Decoder d(data_.data(), data_.size());
  if (!d.ReadHeader()) Fail(d.Error());
  const uint32_t w = d.Width(), h = d.Height();
  if (int64_t(w) * h > TBitmap::kMaxPixels) FailTooBig(w, h);
  // Deflate packs at most 1032 bytes into one, so a file smaller than its rows over 1032 cannot
  // hold them: refused before the picture's memory is taken.
  if (d.StoredBytes() / 1032 > data_.size())
    throw std::runtime_error(PictureFaultText(TPictureFault::Broken, "PNG",
                                              "libpng: " + std::to_string(w) + " × " + std::to_string(h) +
                                                  " pixels stated in a file of " + std::to_string(data_.size()) +
                                                  " bytes"));
  bool alpha = false;
  if (!d.Transform(&alpha)) Fail(d.Error());

  TBitmap result;
  result.Allocate(int(w), int(h), pf32bit);
  if (result.Width() != int(w) || result.Height() != int(h))
    throw std::runtime_error(PictureFaultText(TPictureFault::Memory, "PNG", ""));
  std::vector<uint8_t*> rows(h);
  for (uint32_t y = 0; y < h; ++y) rows[y] = result.ScanLine(int(y));
  if (!d.ReadRows(rows.data(), int(h), int(w), alpha)) Fail(d.Error());
  if (format == pf24bit) result.SetPixelFormat(pf24bit);
  bmp.Swap(result);
}

void TPNGImage::Assign(const TBitmap& bmp) {
  if (bmp.Empty()) throw std::runtime_error("空の画像は PNG に変換できません。");
  std::vector<uint8_t*> rows(std::size_t(bmp.Height()));
  for (int y = 0; y < bmp.Height(); ++y) rows[std::size_t(y)] = const_cast<uint8_t*>(bmp.ScanLine(y));
  std::vector<uint8_t> out;
  out.reserve(std::size_t(bmp.Width()) * std::size_t(bmp.Height()) / 2 + 1024);
  Encoder e(out);
  if (!e.Encode(bmp, rows.data()))
    throw std::runtime_error(std::string("PNG に変換できません。\n（libpng: ") + e.Message() + "）");
  data_ = std::move(out);
  width_ = bmp.Width();
  height_ = bmp.Height();
}

void TPNGImage::SaveToFile(const std::string& fileName) const { WritePictureFile(fileName, data_); }

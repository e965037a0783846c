// TJPEGImage on libjpeg. libjpeg reports errors by calling error_exit, which must not return;
// here it longjmps back to the libjpeg call made in this file, and the C++ caller throws.
// No C++ object with a destructor lives between a setjmp and the libjpeg calls it guards.
#include "platform/JpegImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/JpegQuickLook.h"
#include "platform/PictureFault.h"
#include "platform/PictureFile.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// A progressive file with more scans than this is refused: decoding it could take minutes.
constexpr int kMaxScans = 500;
// libjpeg's own message codes are nonnegative, so -1 cannot collide with one in Fail.
constexpr int kTooManyScans = -1;  // the message code of that refusal
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

// pub must stay the first member: cinfo->err points at it, and ErrorsOf casts that pointer back to
// the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int code;  // libjpeg's message code of the error
};

ErrorManager& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

// Replaces libjpeg's exit: formats the message, keeps the code, and jumps to the setjmp of the
// Decompressor or Compressor method that made the failing call, which then returns false.
void ErrorExit(j_common_ptr cinfo) {
  ErrorManager& e = ErrorsOf(cinfo);
  (*cinfo->err->format_message)(cinfo, e.message);
  e.code = cinfo->err->msg_code;
  std::longjmp(e.jump, 1);
}

// Warnings (corrupt entropy data, a missing end marker) are not errors: the decoder goes on and
// fills what is missing, as viewers do.
void OutputMessage(j_common_ptr) {}

// Progress monitor used while decoding. In a progressive file input_scan_number counts scans, and
// scan 501 aborts through the same jump as an error.
void Progress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    ErrorManager& e = ErrorsOf(cinfo);
    std::snprintf(e.message, sizeof e.message, "Too many scans (more than %d)", kMaxScans);
    e.code = kTooManyScans;
    std::longjmp(e.jump, 1);
  }
}

// The progress monitor is only attached by ReadHeader, so compressing never runs it.
void InitErrors(ErrorManager& e, jpeg_common_struct& cinfo) {
  std::memset(&e, 0, sizeof e);
  cinfo.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = ErrorExit;
  e.pub.output_message = OutputMessage;
  e.progress.progress_monitor = Progress;
}

// A decoding error as the user is told it, by libjpeg's message code.
[[noreturn]] void Fail(const char* message, int code) {
  // Codes not listed, corrupt data among them, are reported as a broken picture; the scan limit's
  // -1 counts as unsupported.
  TPictureFault fault = TPictureFault::Broken;
  switch (code) {
    case JERR_NO_SOI: fault = TPictureFault::OtherFormat; break;
    case JERR_OUT_OF_MEMORY: fault = TPictureFault::Memory; break;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case kTooManyScans: fault = TPictureFault::Unsupported; break;
    default: break;
  }
  throw std::runtime_error(PictureFaultText(fault, "JPEG", std::string("libjpeg: ") + message));
}

// Owns a decompression struct and its error manager together. Zeroing cinfo_ leaves its mem
// pointer null, so jpeg_destroy_decompress in the destructor does nothing when
// jpeg_create_decompress never ran.
class Decompressor {
 public:
  Decompressor() {
    std::memset(&cinfo_, 0, sizeof cinfo_);
    InitErrors(err_, *reinterpret_cast<jpeg_common_struct*>(&cinfo_));
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // Each method sets its own setjmp because a longjmp target must be a frame still running.
  // jpeg_mem_src reads data in place, so data must outlive this object.
  bool ReadHeader(const uint8_t* data, std::size_t size) {
    if (setjmp(err_.jump)) return false;
    jpeg_create_decompress(&cinfo_);
    cinfo_.progress = &err_.progress;
    jpeg_mem_src(&cinfo_, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo_, TRUE);
    return true;
  }

  // out_color_space must be set before jpeg_start_decompress, which fixes output_width and
  // output_height.
  bool Start(J_COLOR_SPACE out) {
    if (setjmp(err_.jump)) return false;
    cinfo_.out_color_space = out;
    jpeg_start_decompress(&cinfo_);
    return true;
  }

  // Rows go straight into rows[y] when convert is null, else through scratch and convert.
  bool ReadRows(uint8_t* const* rows, uint8_t* scratch, void (*convert)(const uint8_t*, uint8_t*, int, bool, int),
                bool adobe, int bpp) {
    if (setjmp(err_.jump)) return false;
    // y is taken before the read because jpeg_read_scanlines advances output_scanline. A read that
    // returns no row ends the loop.
    while (cinfo_.output_scanline < cinfo_.output_height) {
      const JDIMENSION y = cinfo_.output_scanline;
      JSAMPROW target = convert ? scratch : rows[y];
      if (jpeg_read_scanlines(&cinfo_, &target, 1) != 1) break;
      if (convert) convert(scratch, rows[y], int(cinfo_.output_width), adobe, bpp);
    }
    return true;
  }

  jpeg_decompress_struct& Info() { return cinfo_; }
  const char* Message() const { return err_.message; }
  int Code() const { return err_.code; }

 private:
  jpeg_decompress_struct cinfo_;
  ErrorManager err_;
};

// Copies each grey value into all three channels; a bpp of 4 steps over the fourth byte without
// writing it.
void GreyToBgr(const uint8_t* s, uint8_t* d, int w, bool, int bpp) {
  for (int x = 0; x < w; ++x, d += bpp) d[kB] = d[kG] = d[kR] = s[x];
}

// Adobe writes CMYK inverted (255 = no ink); other writers store plain ink amounts.
void CmykToBgr(const uint8_t* s, uint8_t* d, int w, bool adobe, int bpp) {
  for (int x = 0; x < w; ++x, s += 4, d += bpp) {
    int c = s[0], m = s[1], y = s[2], k = s[3];
    if (!adobe) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // After the inversion c, m, y and k hold 255 minus the ink, and each channel is a product over
    // 255, rounded. For example, c = 255 and k = 128 give (32640 + 127) / 255 = 128.
    d[kR] = uint8_t((c * k + 127) / 255);
    d[kG] = uint8_t((m * k + 127) / 255);
    d[kB] = uint8_t((y * k + 127) / 255);
  }
}

// Destination growing a malloc buffer that this file owns, so nothing leaks on an error.
struct MemoryDestination {
  // pub comes first so DestinationOf can cast cinfo->dest back to the whole struct.
  jpeg_destination_mgr pub;
  uint8_t* buffer;
  std::size_t capacity;
};

MemoryDestination& DestinationOf(j_compress_ptr cinfo) { return *reinterpret_cast<MemoryDestination*>(cinfo->dest); }

// Called from jpeg_start_compress. It starts with 64 KiB, and a failed malloc exits through
// ErrorExit.
void InitDestination(j_compress_ptr cinfo) {
  MemoryDestination& d = DestinationOf(cinfo);
  d.capacity = 65536;
  d.buffer = static_cast<uint8_t*>(std::malloc(d.capacity));
  if (!d.buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  d.pub.next_output_byte = d.buffer;
  d.pub.free_in_buffer = d.capacity;
}

// Called when the buffer is full: realloc doubles it and output resumes in the new half, e.g.
// 65536 becomes 131072 with the next byte at offset 65536 and 65536 free. If realloc fails, the
// old buffer is still held and the destructor frees it.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  MemoryDestination& d = DestinationOf(cinfo);
  auto* grown = static_cast<uint8_t*>(std::realloc(d.buffer, d.capacity * 2));
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  d.buffer = grown;
  d.pub.next_output_byte = d.buffer + d.capacity;
  d.pub.free_in_buffer = d.capacity;
  d.capacity *= 2;
  return TRUE;
}

// Nothing to flush; Size is derived from the space still free.
void TermDestination(j_compress_ptr) {}

class Compressor {
 public:
  Compressor() {
    std::memset(&cinfo_, 0, sizeof cinfo_);
    std::memset(&dest_, 0, sizeof dest_);
    InitErrors(err_, *reinterpret_cast<jpeg_common_struct*>(&cinfo_));
    dest_.pub.init_destination = InitDestination;
    dest_.pub.empty_output_buffer = EmptyOutputBuffer;
    dest_.pub.term_destination = TermDestination;
  }
  // The buffer is freed here whether or not compression finished.
  ~Compressor() {
    jpeg_destroy_compress(&cinfo_);
    std::free(dest_.buffer);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Bitmap rows are fed as they are, in BGR or BGRX order through libjpeg-turbo's extended colour
  // spaces, so no converted copy is made and the X byte is ignored.
  bool Compress(const TBitmap& bmp, int quality) {
    if (setjmp(err_.jump)) return false;
    jpeg_create_compress(&cinfo_);
    cinfo_.dest = &dest_.pub;
    cinfo_.image_width = JDIMENSION(bmp.Width());
    cinfo_.image_height = JDIMENSION(bmp.Height());
    cinfo_.input_components = bmp.BytesPerPixel();
    cinfo_.in_color_space = bmp.PixelFormat() == pf32bit ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo_);
    jpeg_set_quality(&cinfo_, quality, TRUE);
    jpeg_start_compress(&cinfo_, TRUE);
    while (cinfo_.next_scanline < cinfo_.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(bmp.ScanLine(int(cinfo_.next_scanline)));
      jpeg_write_scanlines(&cinfo_, &row, 1);
    }
    jpeg_finish_compress(&cinfo_);
    return true;
  }

  const uint8_t* Bytes() const { return dest_.buffer; }
  // Bytes written: everything but the free tail, since each earlier buffer was full when it grew.
  std::size_t Size() const { return dest_.capacity - dest_.pub.free_in_buffer; }
  const char* Message() const { return err_.message; }

 private:
  jpeg_compress_struct cinfo_;
  MemoryDestination dest_;
  ErrorManager err_;
};

// The header of a picture the quick look reads (one sequential Huffman scan of 8-bit YCbCr or
// grey), as it needs it; false for any other.
bool QuickLookScan(const jpeg_decompress_struct& info, TJpegScan& scan) {
  // Progressive files, arithmetic-coded files, precisions other than 8 bits and first scans
  // holding fewer than all components are left to libjpeg.
  if (info.progressive_mode || info.arith_code || info.data_precision != 8 ||
      info.comps_in_scan != info.num_components || !info.src)
    return false;
  if (!(info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr) &&
      !(info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE))
    return false;
  scan.Width = int(info.image_width);
  scan.Height = int(info.image_height);
  scan.Colour = info.num_components == 3;
  scan.RestartInterval = int(info.restart_interval);
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info* c = info.cur_comp_info[i];
    if (c != &info.comp_info[i]) return false;  // the scan's order is the frame's
    // Table numbers as the header gave them: libjpeg checks them only when it starts decoding.
    if (c->quant_tbl_no < 0 || c->quant_tbl_no >= NUM_QUANT_TBLS || c->dc_tbl_no < 0 || c->dc_tbl_no >= NUM_HUFF_TBLS ||
        c->ac_tbl_no < 0 || c->ac_tbl_no >= NUM_HUFF_TBLS)
      return false;
    const JQUANT_TBL* q = info.quant_tbl_ptrs[c->quant_tbl_no];
    const JHUFF_TBL* dc = info.dc_huff_tbl_ptrs[c->dc_tbl_no];
    const JHUFF_TBL* ac = info.ac_huff_tbl_ptrs[c->ac_tbl_no];
    // A table number for which no table was loaded is refused as well.
    if (!q || !dc || !ac) return false;
    TJpegScanComponent& s = scan.Components.emplace_back();
    s.H = c->h_samp_factor;
    s.V = c->v_samp_factor;
    std::copy(std::begin(q->quantval), std::end(q->quantval), s.Quant.begin());
    std::copy(std::begin(dc->bits), std::end(dc->bits), s.Dc.Bits.begin());
    std::copy(std::begin(dc->huffval), std::end(dc->huffval), s.Dc.Values.begin());
    std::copy(std::begin(ac->bits), std::end(ac->bits), s.Ac.Bits.begin());
    std::copy(std::begin(ac->huffval), std::end(ac->huffval), s.Ac.Values.begin());
  }
  // jpeg_read_header stops after the scan header, so the rest of the source buffer starts at the
  // scan's coded data.
  scan.Data = info.src->next_input_byte;
  scan.Size = info.src->bytes_in_buffer;
  return true;
}

// The quick look of a picture whose header info has read, on parts threads (0: as suits the file).
bool QuickLook(const jpeg_decompress_struct& info, int reduce, int parts, TBitmap& bmp) {
  TJpegScan scan;
  if (!QuickLookScan(info, scan)) return false;
  if (parts <= 0) {
    // A thread for every 256 KiB of coded data, as many as there are processors.
    const int cores = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    parts = int(std::clamp<std::size_t>(scan.Size / (256 * 1024), 1, std::size_t(cores)));
  }
  return DecodeQuickLook(scan, reduce, parts, bmp);
}

}  // namespace

void TJPEGImage::LoadFromFile(const std::string& fileName) {
  DecodePictureFile(fileName, kMaxFileBytes, [this](const uint8_t* d, std::size_t n) { LoadFromMemory(d, n); });
}

// Reads only the header, to check the file and take its size. The bytes are kept for AssignTo and
// SaveToFile, and a failure leaves an empty image.
void TJPEGImage::LoadFromMemory(const uint8_t* data, std::size_t size) {
  data_.clear();
  width_ = height_ = 0;
  Decompressor d;
  if (!d.ReadHeader(data, size)) Fail(d.Message(), d.Code());
  data_.assign(data, data + size);
  width_ = int(d.Info().image_width);
  height_ = int(d.Info().image_height);
}

// Picks the largest of 8, 4 and 2 whose rounded-up reduced size still covers minW × minH. For
// example, 4000 × 3000 with a minimum of 600 × 400 fails at 8 (500 wide) and gives 4 (1000 × 750).
int TJPEGImage::ReductionFor(int minW, int minH) const {
  for (int reduce : {8, 4, 2})
    if ((width_ + reduce - 1) / reduce >= minW && (height_ + reduce - 1) / reduce >= minH) return reduce;
  return 1;
}

// Decodes the whole picture, scaled down when reduce is 2, 4 or 8, and swaps it into bmp only on
// success.
void TJPEGImage::AssignTo(TBitmap& bmp, TPixelFormat format, int reduce) const {
  if (data_.empty()) Fail("no picture", JERR_NO_IMAGE);
  Decompressor d;
  if (!d.ReadHeader(data_.data(), data_.size())) Fail(d.Message(), d.Code());
  jpeg_decompress_struct& info = d.Info();
  // The pixel count is checked from the header, before any memory is taken for the bitmap.
  if (int64_t(info.image_width) * info.image_height > TBitmap::kMaxPixels)
    throw std::runtime_error(PictureFaultText(
        TPictureFault::TooBig, "JPEG", std::to_string(info.image_width) + " × " + std::to_string(info.image_height)));
  // The quick look serves only 32-bit output at 4 or 8; when the file does not qualify, decoding
  // goes on through libjpeg.
  if (format == pf32bit && (reduce == 4 || reduce == 8) && QuickLook(info, reduce, 0, bmp)) return;
  J_COLOR_SPACE out = format == pf32bit ? JCS_EXT_BGRX : JCS_EXT_BGR;
  void (*convert)(const uint8_t*, uint8_t*, int, bool, int) = nullptr;
  int scratchBytes = 0;
  // Grey and CMYK or YCCK output passes through the scratch row and a converter. Every other
  // colour space is written by libjpeg straight into the rows as BGR or BGRX.
  if (info.jpeg_color_space == JCS_GRAYSCALE) {
    out = JCS_GRAYSCALE;
    convert = GreyToBgr;
    scratchBytes = 1;
  } else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    out = JCS_CMYK;
    convert = CmykToBgr;
    scratchBytes = 4;
  }
  info.scale_num = 1;
  // libjpeg applies the scale itself, so the bitmap is sized from output_width and output_height
  // after Start.
  info.scale_denom = reduce == 2 || reduce == 4 || reduce == 8 ? unsigned(reduce) : 1;
  if (!d.Start(out)) Fail(d.Message(), d.Code());

  TBitmap result;
  result.SetPixelFormat(format);
  result.SetSize(int(info.output_width), int(info.output_height));
  std::vector<uint8_t*> rows(std::size_t(result.Height()));
  for (int y = 0; y < result.Height(); ++y) rows[std::size_t(y)] = result.ScanLine(y);
  std::vector<uint8_t> scratch(std::size_t(scratchBytes) * std::size_t(result.Width()));
  if (!d.ReadRows(rows.data(), scratch.data(), convert, info.saw_Adobe_marker != 0, result.BytesPerPixel()))
    Fail(d.Message(), d.Code());
  // The fourth byte of every pixel is set to 0, including pixels the converters wrote, since they
  // never touch it.
  if (format == pf32bit) {
    for (int y = 0; y < result.Height(); ++y) {
      uint8_t* p = result.ScanLine(y);
      for (int x = 0; x < result.Width(); ++x) p[x * 4 + kX] = 0;
    }
  }
  bmp.Swap(result);
}

// Makes the same checks as AssignTo, but every failure returns false instead of throwing.
bool TJPEGImage::QuickLookTo(TBitmap& bmp, int reduce, int parts) const {
  if (data_.empty()) return false;
  Decompressor d;
  if (!d.ReadHeader(data_.data(), data_.size())) return false;
  if (int64_t(d.Info().image_width) * d.Info().image_height > TBitmap::kMaxPixels) return false;
  return QuickLook(d.Info(), reduce, parts, bmp);
}

void TJPEGImage::Assign(const TBitmap& bmp) {
  Compressor c;
  // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
  const int quality = CompressionQuality < 1 ? 1 : CompressionQuality > 100 ? 100 : CompressionQuality;
  if (!c.Compress(bmp, quality))
    throw std::runtime_error(std::string("JPEG に変換できません。\n（libjpeg: ") + c.Message() + "）");
  // The bytes are copied out before c's destructor frees its buffer.
  data_.assign(c.Bytes(), c.Bytes() + c.Size());
  width_ = bmp.Width();
  height_ = bmp.Height();
}

void TJPEGImage::SaveToFile(const std::string& fileName) const { WritePictureFile(fileName, data_); }

// TGIFImage on giflib 5: record-by-record reading up to the first frame, one-frame writing.
#include "platform/GifImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/Canvas.h"
#include "platform/PictureFault.h"
#include "platform/PictureFile.h"

namespace {

// Size limit handed to DecodePictureFile by LoadFromFile: 1 << 30 bytes, that is 1 GiB.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }
// A giflib error as the user is told it: reading a picture, or making one to save.
[[noreturn]] void FailCode(int code) {
  const char* text = GifErrorString(code);
  const std::string detail = std::string("giflib: ") + (text ? text : "error " + std::to_string(code));
  // giflib numbers its decoder errors from D_GIF_ERR_OPEN_FAILED upward and its encoder errors
  // below it. Any other code at or above it is therefore a broken file being read, and any code
  // below it is a failure while saving. Every path throws.
  switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE: Fail(PictureFaultText(TPictureFault::OtherFormat, "GIF", detail));
    case D_GIF_ERR_NOT_ENOUGH_MEM:
    case E_GIF_ERR_NOT_ENOUGH_MEM: Fail(PictureFaultText(TPictureFault::Memory, "GIF", detail));
    default:
      if (code >= D_GIF_ERR_OPEN_FAILED) Fail(PictureFaultText(TPictureFault::Broken, "GIF", detail));
      Fail("GIF に変換できません。\n（" + detail + "）");
  }
}

// The input that ReadBytes serves to giflib; pos only grows and never passes size.
struct Reader {
  const uint8_t* data;
  std::size_t size, pos;
};

// giflib's input callback copies at most n bytes from pos, clamping a negative n to 0; near the
// end it returns fewer than asked, e.g. with 10 bytes left a request for 16 gives 10 and the next
// gives 0.
int ReadBytes(GifFileType* gif, GifByteType* buf, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t take = std::min<std::size_t>(std::size_t(std::max(n, 0)), r->size - r->pos);
  if (take > 0) std::memcpy(buf, r->data + r->pos, take);
  r->pos += take;
  return int(take);
}

// Deleter for Decoder; the close error is dropped because the decoder is being discarded, possibly
// while an exception is already on its way.
struct CloseDecoder {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};
using Decoder = std::unique_ptr<GifFileType, CloseDecoder>;

// The decoder keeps &reader as its UserData, so reader must be declared before the Decoder and
// outlive it.
Decoder Open(Reader& reader) {
  int err = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &err);
  if (!gif) FailCode(err);
  return Decoder(gif);
}

struct Rgb {
  uint8_t r, g, b;
};

// Skips the sub-blocks of an extension; remembers the transparent index of a graphic control block.
void ReadExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) FailCode(gif->Error);
  // block[0] is the length of the first sub-block, and a graphic control block needs 4 bytes. When
  // several come before the image, the last one's transparent index wins.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock gcb;
    if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
  }
  // Each call yields the next sub-block until block comes back null; all must be consumed before
  // the next record can be read.
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) FailCode(gif->Error);
  }
}

}  // namespace

// Rounds each channel to the nearest of six levels 0, 51, …, 255 and numbers the cube r*36 + g*6 +
// b. For example, (255, 0, 128) gives 5*36 + 0 + 3 = 183, which is the entry Assign builds for
// those levels.
uint8_t WebPaletteIndex(uint8_t r, uint8_t g, uint8_t b) {
  // 51 is odd, so no value lies halfway between two levels.
  return uint8_t((r + 25) / 51 * 36 + (g + 25) / 51 * 6 + (b + 25) / 51);
}

void TGIFImage::LoadFromFile(const std::string& fileName) {
  DecodePictureFile(fileName, kMaxFileBytes, [this](const uint8_t* d, std::size_t n) { LoadFromMemory(d, n); });
}

// Clears the old picture first so that a failed open leaves an empty image. Only the screen
// descriptor is read here; the raw bytes are kept for AssignTo to decode and SaveToFile to write
// unchanged.
void TGIFImage::LoadFromMemory(const uint8_t* data, std::size_t size) {
  data_.clear();
  width_ = height_ = 0;
  Reader reader{data, size, 0};
  Decoder gif = Open(reader);
  data_.assign(data, data + size);
  width_ = gif->SWidth;
  height_ = gif->SHeight;
}

// Decodes only the first image record onto a screen-sized bitmap, and later frames are never read.
// The result is swapped into bmp only after the frame has decoded, so bmp is untouched when this
// throws.
void TGIFImage::AssignTo(TBitmap& bmp, TPixelFormat format) const {
  // An image with no data fails as a file with no image descriptor.
  if (data_.empty()) FailCode(D_GIF_ERR_NO_IMAG_DSCR);
  Reader reader{data_.data(), data_.size(), 0};
  Decoder gif = Open(reader);

  Rgb background{255, 255, 255};
  if (const ColorMapObject* map = gif->SColorMap; map && gif->SBackGroundColor < map->ColorCount) {
    const GifColorType& c = map->Colors[gif->SBackGroundColor];
    background = {c.Red, c.Green, c.Blue};
  }
  TBitmap result;
  result.SetPixelFormat(format);
  result.Canvas().Brush.Color = RGB(background.r, background.g, background.b);
  result.SetSize(gif->SWidth, gif->SHeight);

  // NO_TRANSPARENT_COLOR is -1, which no pixel index 0..255 equals, so pixels are skipped only
  // when a graphic control block set an index.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) FailCode(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) {  // no image at all: the empty screen
      bmp.Swap(result);
      return;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      ReadExtension(gif.get(), transparent);
      continue;
    }
    // Other record types are passed over; the loop stops at the first image descriptor.
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) FailCode(gif->Error);
    break;
  }

  const GifImageDesc& frame = gif->Image;
  // Without any colour table index 0 is black and every other index white.
  Rgb palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = i == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  // A local table overrides the global one. With a table, indices at or past ColorCount are black,
  // e.g. a 4-entry table shows index 7 as black.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (map) {
    for (int i = 0; i < 256; ++i) palette[i] = Rgb{0, 0, 0};  // indices past the table
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
      palette[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
  }

  const int fw = frame.Width, fh = frame.Height;
  // A frame of zero width or height leaves the screen as filled above.
  if (fw > 0 && fh > 0) {
    std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
    const int bpp = result.BytesPerPixel();
    // Places one frame row at its screen position, clipping rows outside the screen and columns
    // past its right edge; transparent pixels keep what is under them.
    auto putRow = [&](int row) {
      const int y = frame.Top + row;
      if (y < 0 || y >= result.Height()) return;
      uint8_t* d = result.ScanLine(y);
      for (int x = 0; x < fw; ++x) {
        const int sx = frame.Left + x;
        if (sx >= result.Width()) break;
        if (line[std::size_t(x)] == transparent) continue;
        const Rgb& c = palette[line[std::size_t(x)]];
        uint8_t* p = d + std::ptrdiff_t(sx) * bpp;
        p[kB] = c.b;
        p[kG] = c.g;
        p[kR] = c.r;
      }
    };
    // Lines must be fetched in the order the file stores them; row is the frame row that line
    // belongs to.
    auto readRow = [&](int row) {
      if (DGifGetLine(gif.get(), line.data(), fw) != GIF_OK) FailCode(gif->Error);
      putRow(row);
    };
    // Interlaced frames store rows in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1. For a 5-row frame the order is 0, 4, 2, 1, 3.
    if (frame.Interlace) {
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < fh; row += kStep[pass]) readRow(row);
    } else {
      for (int row = 0; row < fh; ++row) readRow(row);
    }
  }
  bmp.Swap(result);
}

namespace {

// giflib's output callback appends to the vector given to EGifOpen; returning fewer than n bytes
// makes giflib treat the write as failed.
int WriteBytes(GifFileType* gif, const GifByteType* buf, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  try {
    out->insert(out->end(), buf, buf + n);
  } catch (...) {
    return 0;  // giflib reports a write failure; no exception crosses its C frames
  }
  return n;
}

}  // namespace

// Encodes bmp as one non-interlaced GIF89 frame against a fixed 216-colour cube. data_ and the
// size change only after the whole file has been made.
void TGIFImage::Assign(const TBitmap& bmp) {
  if (bmp.Empty()) Fail("空の画像は GIF に変換できません。");
  // GIF stores width and height in 16 bits.
  if (bmp.Width() > 65535 || bmp.Height() > 65535)
    Fail("GIF にできるのは幅、高さとも 65535 画素までです（この画像は " + std::to_string(bmp.Width()) + " × " +
         std::to_string(bmp.Height()) + "）。縮小するか、JPEG で保存してください。");
  // Entries 216..255 stay black and go unused, since WebPaletteIndex never exceeds 215;
  // GifMakeMapObject needs a power-of-two size.
  GifColorType colours[256] = {};
  for (int i = 0; i < 216; ++i)
    colours[i] = {GifByteType(i / 36 * 51), GifByteType(i / 6 % 6 * 51), GifByteType(i % 6 * 51)};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours), GifFreeMapObject);
  if (!map) FailCode(E_GIF_ERR_NOT_ENOUGH_MEM);

  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &err);
  if (!gif) FailCode(err);
  EGifSetGifVersion(gif, true);
  // The screen descriptor has colour resolution 8, background index 0 and the global table. The
  // image descriptor covers the whole screen with no local table.
  bool ok = EGifPutScreenDesc(gif, bmp.Width(), bmp.Height(), 8, 0, map.get()) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, bmp.Width(), bmp.Height(), false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(bmp.Width()));
  const int bpp = bmp.BytesPerPixel();
  for (int y = 0; ok && y < bmp.Height(); ++y) {
    const uint8_t* s = bmp.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x, s += bpp) line[std::size_t(x)] = WebPaletteIndex(s[kR], s[kG], s[kB]);
    ok = EGifPutLine(gif, line.data(), bmp.Width()) == GIF_OK;
  }
  // Taken before EGifCloseFile, which frees gif. A write failure is reported ahead of a close
  // failure, and a close failure after good writes is reported on its own.
  const int writeError = ok ? 0 : gif->Error;
  if (EGifCloseFile(gif, &err) != GIF_OK && ok) FailCode(err);
  if (!ok) FailCode(writeError);
  data_ = std::move(out);
  width_ = bmp.Width();
  height_ = bmp.Height();
}

// Writes the stored bytes, which after LoadFromMemory are the file exactly as it was read.
void TGIFImage::SaveToFile(const std::string& fileName) const { WritePictureFile(fileName, data_); }

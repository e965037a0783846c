// What each fuzz target feeds its input to, one function a target. The replay of the kept inputs
// (fuzz/regressions/, tests/fuzz/) calls the same functions, so both see a reader the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/BmpCodec.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/Minisign.h"
#include "platform/PngImage.h"

namespace fuzz {

// How a reader took an input.
enum class Outcome {
  Read,     // without complaint
  Refused,  // with the reader's own error, a std::runtime_error
  Skipped,  // a valid picture too large to be worth the time
};

inline const char* Name(Outcome o) {
  return o == Outcome::Read ? "read" : o == Outcome::Refused ? "refused" : "skipped";
}

// A result no input may give. Not a std::runtime_error, so nothing takes it for a refusal; a fuzz
// target lets it escape, and the abort is its crash report.
struct Broken : std::logic_error {
  using std::logic_error::logic_error;
};

inline void Expect(bool cond, const char* what) {
  if (!cond) throw Broken(what);
}

// The leading bytes of a JPEG file through the EXIF reader, thumbnail decoding included.
inline Outcome FeedExif(const uint8_t* data, std::size_t size) {
  TBitmap thumbnail;
  PictureInfo info;
  Outcome outcome = Outcome::Read;
  try {
    ReadExifInfoFromBytes(info, data, size, &thumbnail);
  } catch (const std::runtime_error&) {
    outcome = Outcome::Refused;  // a thumbnail the codec rejects; the fields read stay
  }
  Expect(info.ShotDate[20] == 0 && info.Model[20] == 0, "a text runs past its 20 bytes");
  const ExifSegment s = FindExifSegment(data, size);
  Expect(s.Size == 0 ? s.Need == 0 || s.Need > size : s.Offset >= 2 && s.Offset <= size && s.Size <= size - s.Offset,
         "an EXIF segment found past the bytes, or more bytes asked for than were there");
  Expect(s.Size == 0 || s.Offset <= kExifSearchBytes, "an EXIF segment found past the search's reach");
  if (s.Size != 0) {
    for (uint16_t tag : {uint16_t(0x0110), uint16_t(0x9003), uint16_t(0x0201), uint16_t(0x0112), uint16_t(0x1234)}) {
      const uint32_t entry = FindExifEntry(data + s.Offset, s.Size, tag);
      Expect(entry == 0 || 10 + uint64_t(entry) + 12 <= s.Size, "an entry found past the block");
    }
  }
  Expect(info.Orientation <= 8, "an orientation outside 0 ... 8");
  return outcome;
}

namespace detail {

inline uint32_t Le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Pixels a BMP header claims (info header or the 12-byte core header); 0 when unreadable.
inline int64_t ClaimedPixels(const uint8_t* data, std::size_t size) {
  if (size < 26) return 0;
  if (Le(data + 14, 4) == 12) return int64_t(Le(data + 18, 2)) * Le(data + 20, 2);
  return std::llabs(int64_t(int32_t(Le(data + 18, 4)))) * std::llabs(int64_t(int32_t(Le(data + 22, 4))));
}

}  // namespace detail

// A BMP file through the BMP reader.
inline Outcome FeedBmp(const uint8_t* data, std::size_t size) {
  // Huge run-length pictures are valid but only cost time.
  if (detail::ClaimedPixels(data, size) > (int64_t(1) << 22)) return Outcome::Skipped;
  TBitmap bmp;
  try {
    DecodeBmp(data, size, bmp);
  } catch (const std::runtime_error&) {
    return Outcome::Refused;
  }
  if (bmp.Empty()) return Outcome::Read;
  // Touch the last byte of every row the reader claims to have filled.
  volatile uint8_t sink = 0;
  for (int y = 0; y < bmp.Height(); ++y) sink = sink ^ bmp.ScanLine(y)[bmp.Width() * bmp.BytesPerPixel() - 1];
  return Outcome::Read;
}

// A GIF file through the GIF reader (first frame).
inline Outcome FeedGif(const uint8_t* data, std::size_t size) {
  TGIFImage gif;
  TBitmap bmp;
  try {
    gif.LoadFromMemory(data, size);
    // Huge screens are valid but only cost time.
    if (int64_t(gif.Width()) * gif.Height() > (int64_t(1) << 22)) return Outcome::Skipped;
    gif.AssignTo(bmp, pf32bit);
  } catch (const std::runtime_error&) {
    return Outcome::Refused;
  }
  Expect(bmp.Width() == gif.Width() && bmp.Height() == gif.Height(), "the picture is not the screen's size");
  return Outcome::Read;
}

// A JPEG file through the JPEG decoder, and the decoded picture through the encoder.
inline Outcome FeedJpeg(const uint8_t* data, std::size_t size) {
  TJPEGImage jpeg;
  TBitmap bmp;
  try {
    jpeg.LoadFromMemory(data, size);
    // Large pictures are valid but only cost time.
    if (int64_t(jpeg.Width()) * jpeg.Height() > (int64_t(1) << 20)) return Outcome::Skipped;
    // The quick look reads the coded data on its own: on three threads as on one.
    const int reduce = size % 4 < 2 ? 4 : 8;
    TBitmap one, three;
    if (jpeg.QuickLookTo(one, reduce, 1)) {
      Expect(jpeg.QuickLookTo(three, reduce, 3), "a quick look read on one thread but not on three");
      Expect(one.Width() == (jpeg.Width() + reduce - 1) / reduce && one.Height() == (jpeg.Height() + reduce - 1) / reduce,
             "the quick look is not the reduced size");
      Expect(three.Width() == one.Width() && three.Height() == one.Height(), "the quick looks differ in size");
      for (int y = 0; y < one.Height(); ++y)
        Expect(std::memcmp(one.ScanLine(y), three.ScanLine(y), std::size_t(one.Width()) * 4) == 0,
               "the quick look on three threads differs from one");
    }
    jpeg.AssignTo(bmp, size % 2 ? pf32bit : pf24bit);
  } catch (const std::runtime_error&) {
    return Outcome::Refused;
  }
  Expect(bmp.Width() == jpeg.Width() && bmp.Height() == jpeg.Height(), "the picture is not the stated size");
  if (bmp.Width() <= 256 && bmp.Height() <= 256) {
    TJPEGImage again;
    again.Assign(bmp);
    Expect(again.Data().size() >= 4, "the encoder wrote no file");
  }
  return Outcome::Read;
}

// A PNG file through the PNG reader, and small decoded pictures through the encoder and back.
inline Outcome FeedPng(const uint8_t* data, std::size_t size) {
  TPNGImage png;
  TBitmap bmp;
  try {
    png.LoadFromMemory(data, size);
    // Large pictures are valid but only cost time; those past the limit, and those whose rows of
    // at least one bit a pixel cannot fit the file even deflated 1032 : 1, must be refused unread.
    const int64_t pixels = int64_t(png.Width()) * png.Height();
    const bool fits = int64_t(size) * 1032 * 8 >= pixels;
    if (pixels > (int64_t(1) << 22) && pixels <= TBitmap::kMaxPixels && fits) return Outcome::Skipped;
    png.AssignTo(bmp, size % 2 ? pf32bit : pf24bit);
    Expect(pixels <= TBitmap::kMaxPixels, "a picture past the limit decoded");
    Expect(fits, "rows the file cannot hold decoded");
  } catch (const std::runtime_error&) {
    return Outcome::Refused;
  }
  Expect(bmp.Width() == png.Width() && bmp.Height() == png.Height(), "the picture is not the stated size");
  if (bmp.PixelFormat() == pf32bit)
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) Expect(bmp.ScanLine(y)[x * 4 + kX] == 0, "a fourth byte left set");
  if (bmp.Width() <= 256 && bmp.Height() <= 256) {
    TPNGImage again;
    again.Assign(bmp);
    TPNGImage back;
    TBitmap read;
    back.LoadFromMemory(again.Data().data(), again.Data().size());
    back.AssignTo(read, pf32bit);
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        Expect(std::memcmp(read.ScanLine(y) + x * 4, bmp.ScanLine(y) + x * bmp.BytesPerPixel(), 3) == 0,
               "a pixel changed on its way through the encoder");
  }
  return Outcome::Read;
}

// A .minisig file as the update download fetches it, checked against the file name signed with a
// key made for the kept inputs (its secret half was thrown away); also the input taken as a key.
inline Outcome FeedMinisig(const uint8_t* data, std::size_t size) {
  static const std::string key = "RWRpjhwedpzHPlPXUyBNbPIeCT1hfG1zfax6FnoNHU7Hy/US8uWfWo2B";
  static const std::string message = "Kestrelframe_Update";
  static const std::string signature =
      "untrusted comment: signature from minisign secret key\n"
      "RURpjhwedpzHPr02s2hIwrZ3rPqihn8vj56h6XTX0G8HxnojWRLlmLyR3Bv/Q2d7lWW/sAXYKPCP4E/+AfxUZpeiToz1oCQJ3AM=\n"
      "trusted comment: fuzz seed\n"
      "x6WVY9We0MjoYwpXbSKsGZDsvolFDpA6V/rWwn4EDCis8qOoyqm5RHlUKMHj1uA0J+eL2JfJ60JxUDBcD1e/AA==\n";
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  const TSignatureVerdict asKey = VerifyMinisign(input, signature, text);
  Expect(asKey == svGood || asKey == svBadKey || asKey == svOtherKey || asKey == svBadSignature,
         "a key read as something else than a key");
  const TSignatureVerdict verdict = VerifyMinisign(key, input, text);
  Expect(verdict >= svGood && verdict <= svBadTrustedComment, "a verdict out of range");
  return verdict == svGood ? Outcome::Read : Outcome::Refused;
}

}  // namespace fuzz

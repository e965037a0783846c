// Reading a picture file once and decoding it from memory, with errors that name the file, and
// writing an encoded one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Files.h"

// A picture file that could not be read: a Japanese sentence naming the file, then the codec's
// own detail on the next line.
class TPictureReadError : public std::runtime_error {
 public:
  TPictureReadError(const std::string& fileName, const std::string& detail)
      : std::runtime_error("画像ファイル「" + fileName + "」を読み込めません。\n" + detail) {}
};

// Runs read(); any other std::runtime_error it throws becomes a TPictureReadError of fileName.
template <class Read>
void ReadingPicture(const std::string& fileName, Read&& read) {
  try {
    read();
  } catch (const TPictureReadError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw TPictureReadError(fileName, e.what());
  }
}

// The largest picture file read: a BMP of the largest bitmap, with room for headers, palette and profile.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t(TBitmap::kMaxPixels) * 4 + (std::size_t(64) << 20);

// A picture file opened once (files::TFileReader: the open never waits, only a regular file is
// read). Its leading bytes, its whole contents, its fstat and whether this user may write it all
// come from that one descriptor, so the decoder, the EXIF reader and the shot date from the file
// time see one and the same file. Bytes are read when first asked for, and kept.
class TPictureFile {
 public:
  explicit TPictureFile(const std::string& fileName, std::size_t maxBytes = kMaxPictureFileBytes);

  const std::string& Name() const { return name_; }
  bool Ok() const { return reader_.Ok(); }                  // a regular file, open for reading
  bool NotRegular() const { return reader_.NotRegular(); }  // a folder, FIFO, socket or device
  const struct stat& Stat() const { return reader_.Stat(); }  // valid when Ok()
  bool Writable() const { return reader_.Writable(); }       // this user may write it
  // The first n bytes, fewer when the file is shorter. Throws TPictureReadError when it cannot be read.
  std::span<const uint8_t> Head(std::size_t n);
  // The whole file. Throws TPictureReadError when it cannot be read or holds more than maxBytes.
  const std::vector<uint8_t>& Bytes();

 private:
  [[noreturn]] void Refuse() const;
  std::string name_;
  std::size_t max_;
  files::TFileReader reader_;
  std::vector<uint8_t> bytes_;
  bool whole_ = false;
};

// Reads the file whole and hands its bytes to decode; every error becomes a TPictureReadError.
template <class Decode>
void DecodePictureFile(const std::string& fileName, std::size_t maxBytes, Decode&& decode) {
  ReadingPicture(fileName, [&] {
    TPictureFile file(fileName, maxBytes);
    const std::vector<uint8_t>& bytes = file.Bytes();
    decode(bytes.data(), bytes.size());
  });
}

// Writes the bytes (or the pieces in order) through a temporary file renamed over fileName when complete; a failure
// throws std::runtime_error with the reason and leaves an existing file untouched.
inline void WritePictureFile(const std::string& fileName, std::span<const files::ByteRange> pieces) {
  std::string error;
  if (!files::WriteFileAtomic(fileName, pieces, &error)) throw std::runtime_error("ファイルを書き込めません: " + error);
}
inline void WritePictureFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  const files::ByteRange whole{bytes.data(), bytes.size()};
  WritePictureFile(fileName, std::span(&whole, 1));
}

// Reading a picture file whole and decoding it from memory, with errors that name the file, and
// writing an encoded one.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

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

template <class Decode>
void DecodePictureFile(const std::string& fileName, std::size_t maxBytes, Decode&& decode) {
  ReadingPicture(fileName, [&] {
    errno = 0;
    const auto bytes = files::ReadFileBytes(fileName, maxBytes);
    if (!bytes) throw std::runtime_error(errno ? std::strerror(errno) : "通常のファイルではないか、大きすぎます");
    decode(bytes->data(), bytes->size());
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

// Reading a picture file whole and decoding it from memory (every error names the file), and
// writing an encoded one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Files.h"

template <class Decode>
void DecodePictureFile(const std::string& fileName, std::size_t maxBytes, Decode&& decode) {
  const auto bytes = files::ReadFileBytes(fileName, maxBytes);
  if (!bytes) throw std::runtime_error("ファイルを読み込めません: " + fileName);
  try {
    decode(bytes->data(), bytes->size());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(e.what()) + " (" + fileName + ")");
  }
}

// Writes the bytes through a temporary file renamed over fileName when complete; a failure
// throws std::runtime_error with the reason and leaves an existing file untouched.
inline void WritePictureFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!files::WriteFileAtomic(fileName, bytes.data(), bytes.size(), &error))
    throw std::runtime_error("ファイルを書き込めません: " + error);
}

/*
 * Reads a picture file lazily through one reader. Head fetches leading bytes on demand and Bytes
 * the rest, both into bytes_; any failed read throws through Refuse.
 */
#include "platform/PictureFile.h"

#include <algorithm>

TPictureFile::TPictureFile(const std::string& fileName, std::size_t maxBytes)
    : name_(fileName), max_(maxBytes), reader_(fileName) {}

void TPictureFile::Refuse() const { throw TPictureReadError(name_, reader_.Error()); }

std::span<const uint8_t> TPictureFile::Head(std::size_t n) {
  // No read happens once the whole file or n bytes are held. Reads stop at max_, and a shorter
  // file yields fewer bytes.
  if (!reader_.Ok() || (!whole_ && bytes_.size() < n && !reader_.ReadUpTo(bytes_, std::min(n, max_)))) Refuse();
  return std::span<const uint8_t>(bytes_).first(std::min(n, bytes_.size()));
}

const std::vector<uint8_t>& TPictureFile::Bytes() {
  if (!whole_ && !reader_.ReadRest(bytes_, max_)) Refuse();
  whole_ = true;
  return bytes_;
}

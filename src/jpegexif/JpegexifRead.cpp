// The EXIF reader: the leading APP1 block, the IFD search and the fields the program uses.
#include <cstring>
#include <span>
#include <stdexcept>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/JpegImage.h"
#include "platform/PictureFile.h"

namespace {

// The block starts at the file's first byte. FF D8, FF E1, two length bytes and the six-byte Exif
// identifier come before the TIFF header.
constexpr std::size_t kTiffStart = 12;  // file byte of TIFF offset 0
constexpr std::size_t kTextBytes = 20;
// Real files chain at most a handful of IFDs on the searched path.
constexpr int kMaxIfds = 32;
// A 64 KB segment holds no real thumbnail beyond this; a header claiming more is hostile.
constexpr int64_t kMaxThumbnailPixels = int64_t(1) << 20;

constexpr uint16_t kTagModel = 0x0110, kTagExifIfd = 0x8769, kTagDateTimeOriginal = 0x9003,
                   kTagPixelX = 0xA002, kTagPixelY = 0xA003, kTagThumbOffset = 0x0201, kTagThumbLength = 0x0202;

// The TIFF structure inside a block; every read is checked against the block's end.
class Tiff {
 public:
  // A block no longer than kTiffStart gives size_ 0, so every read fails and gives zero. Byte
  // order is little-endian only when the TIFF header begins with 'I', and big-endian otherwise.
  Tiff(const uint8_t* block, std::size_t size)
      : data_(size > kTiffStart ? block + kTiffStart : block), size_(size > kTiffStart ? size - kTiffStart : 0),
        little_(size_ > 0 && data_[0] == 'I') {}

  // Compares without adding offset and length, so huge offsets read from the block cannot wrap
  // around.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && size_ - offset >= length; }

  bool Read16(uint64_t offset, uint16_t& v) const {
    if (!Has(offset, 2)) return false;
    const uint8_t* p = data_ + offset;
    v = little_ ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
    return true;
  }
  bool Read32(uint64_t offset, uint32_t& v) const {
    if (!Has(offset, 4)) return false;
    const uint8_t* p = data_ + offset;
    v = little_ ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return true;
  }
  uint16_t U16(uint64_t offset) const {
    uint16_t v = 0;
    Read16(offset, v);
    return v;
  }
  uint32_t U32(uint64_t offset) const {
    uint32_t v = 0;
    Read32(offset, v);
    return v;
  }

  // Up to the first NUL, max bytes, or the end of the block, into a zeroed field.
  void CopyText(uint64_t offset, std::size_t max, char* field) const {
    for (std::size_t i = 0; i < max && Has(offset + i, 1) && data_[offset + i] != 0; ++i) field[i] = char(data_[offset + i]);
  }

  const uint8_t* At(uint64_t offset) const { return data_ + offset; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  bool little_;
};

// Depth-first search for one tag through an IFD chain and every EXIF sub-IFD it points to. It
// gives the TIFF offset of the first matching 12-byte entry, or 0.
class EntrySearch {
 public:
  EntrySearch(const Tiff& tiff, uint16_t tag) : tiff_(tiff), tag_(tag) {}

  // The IFD at ifd and its chain of next IFDs.
  uint32_t Walk(uint32_t ifd) {
    while (ifd != 0) {
      // The visited list is shared with the recursive sub-IFD walks, so an IFD that points back to
      // itself or to an ancestor ends that branch.
      if (Seen(ifd)) return 0;
      uint16_t count = 0;
      if (!tiff_.Read16(ifd, count)) return 0;
      for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = uint64_t(ifd) + 2 + 12 * uint64_t(i);
        if (!tiff_.Has(entry, 12)) return 0;
        const uint16_t tag = tiff_.U16(entry);
        if (tag == tag_) return uint32_t(entry);
        if (tag == kTagExifIfd) {
          if (const uint32_t found = Walk(tiff_.U32(entry + 8))) return found;
        }
      }
      uint32_t next = 0;
      // The next-IFD pointer follows the count entries; a pointer of 0 ends the chain.
      if (!tiff_.Read32(uint64_t(ifd) + 2 + 12 * uint64_t(count), next)) return 0;
      ifd = next;
    }
    return 0;
  }

 private:
  bool Seen(uint32_t ifd) {
    // Once 32 IFDs are recorded, every further one counts as seen, which caps the total work of
    // one search.
    if (visited_ == kMaxIfds) return true;
    for (int i = 0; i < visited_; ++i)
      if (seen_[i] == ifd) return true;
    seen_[visited_++] = ifd;
    return false;
  }

  const Tiff& tiff_;
  uint16_t tag_;
  uint32_t seen_[kMaxIfds] = {};
  int visited_ = 0;
};

// Starts at TIFF offset 8, the first byte after the 8-byte TIFF header. A found entry is never 0,
// since it lies 2 bytes past a nonzero IFD offset.
uint32_t Find(const Tiff& tiff, uint16_t tag) { return EntrySearch(tiff, tag).Walk(8); }

void ParseExifBlock(PictureInfo& info, const uint8_t* block, std::size_t size, TBitmap* thumbnail) {
  const Tiff tiff(block, size);

  const uint32_t x = Find(tiff, kTagPixelX), y = Find(tiff, kTagPixelY);
  if (x && y) {
    // SHORT and LONG values alike, in either byte order, for sizes below 65536.
    info.ExifWidth = tiff.U16(x + 8);
    info.ExifHeight = tiff.U16(y + 8);
    if (info.ExifWidth == 0) {
      info.ExifWidth = tiff.U32(x + 8);
      info.ExifHeight = tiff.U32(y + 8);
    }
  }
  if (const uint32_t e = Find(tiff, kTagDateTimeOriginal)) tiff.CopyText(tiff.U32(e + 8), kTextBytes, info.ShotDate);
  // The count at entry + 4 decides whether the text is inline or at the offset held in the value
  // field.
  if (const uint32_t e = Find(tiff, kTagModel)) {
    // A text of up to 4 bytes lies in the value field itself, and ends there.
    if (tiff.U32(e + 4) <= 4)
      tiff.CopyText(e + 8, 4, info.Model);
    else
      tiff.CopyText(tiff.U32(e + 8), kTextBytes, info.Model);
  }

  if (!thumbnail) return;
  // Entry offsets, not values, are kept in info, counted from the TIFF start.
  info.ThumbOffsetEntry = Find(tiff, kTagThumbOffset);
  info.ThumbLengthEntry = Find(tiff, kTagThumbLength);
  if (!info.ThumbOffsetEntry || !info.ThumbLengthEntry) {
    thumbnail->SetSize(0, 0);
    return;
  }
  const uint32_t offset = tiff.U32(info.ThumbOffsetEntry + 8), length = tiff.U32(info.ThumbLengthEntry + 8);
  // Checks the whole thumbnail against the TIFF data, so At and LoadFromMemory read only bytes of
  // the block.
  if (!tiff.Has(offset, length))
    throw std::runtime_error("EXIF: the thumbnail (" + std::to_string(length) + " bytes at " + std::to_string(offset) +
                             ") lies outside the EXIF block");
  TJPEGImage jpeg;
  jpeg.LoadFromMemory(tiff.At(offset), length);
  // The pixel count is checked in 64 bits before AssignTo builds a 32-bit bitmap of that size.
  if (int64_t(jpeg.Width()) * jpeg.Height() > kMaxThumbnailPixels)
    throw std::runtime_error("EXIF: the thumbnail claims " + std::to_string(jpeg.Width()) + " x " +
                             std::to_string(jpeg.Height()) + " pixels");
  jpeg.AssignTo(*thumbnail, pf32bit);
}

}  // namespace

// The APP1 length is big-endian and counts its own two bytes. Adding the 2 SOI bytes and the 2
// marker bytes gives the block size from the file start, so a length of 1000 gives 1004. Fewer
// than 16 bytes, or any other start, gives 0.
std::size_t ExifBlockSize(const uint8_t* head, std::size_t n) {
  static constexpr uint8_t kStart[4] = {0xFF, 0xD8, 0xFF, 0xE1};
  if (n < 16 || std::memcmp(head, kStart, 4) != 0 || std::memcmp(head + 6, "Exif", 4) != 0) return 0;
  const std::size_t length = std::size_t(head[4]) << 8 | head[5];
  return length == 0 ? 0 : length + 4;
}

std::vector<uint8_t> ReadExifBlock(const std::string& fileName) {
  files::TFileReader file(fileName);
  std::vector<uint8_t> block;
  if (!file.ReadUpTo(block, 16)) return {};
  const std::size_t size = ExifBlockSize(block.data(), block.size());
  // An empty vector stands for no EXIF block, also when the file ends before the declared size.
  if (size == 0 || !file.ReadUpTo(block, size) || block.size() != size) return {};
  return block;
}

uint32_t FindExifEntry(const uint8_t* block, std::size_t size, uint16_t tag) { return Find(Tiff(block, size), tag); }

void ReadExifInfo(PictureInfo& info, const std::string& fileName, TBitmap* thumbnail) {
  // Every field is reset first, so absent tags leave zeros and CopyText writes into zeroed fields.
  info = PictureInfo{};
  const std::vector<uint8_t> block = ReadExifBlock(fileName);
  if (!block.empty()) ParseExifBlock(info, block.data(), block.size(), thumbnail);
}

void ReadExifInfo(PictureInfo& info, TPictureFile& file, TBitmap* thumbnail) {
  info = PictureInfo{};
  const std::span<const uint8_t> head = file.Head(16);
  const std::size_t size = ExifBlockSize(head.data(), head.size());
  if (size == 0) return;
  const std::span<const uint8_t> block = file.Head(size);
  if (block.size() == size) ParseExifBlock(info, block.data(), block.size(), thumbnail);
}

void ReadExifInfoFromBytes(PictureInfo& info, const uint8_t* data, std::size_t size, TBitmap* thumbnail) {
  info = PictureInfo{};
  const std::size_t blockSize = ExifBlockSize(data, size);
  // The declared block must lie within the given bytes; a shorter buffer leaves info empty.
  if (blockSize != 0 && blockSize <= size) ParseExifBlock(info, data, blockSize, thumbnail);
}

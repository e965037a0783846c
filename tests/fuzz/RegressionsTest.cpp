// The inputs kept in fuzz/regressions/<target>/, each through the reader its fuzz target feeds
// (fuzz/FuzzReaders.h): read or refused with the reader's own error, never more.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzReaders.h"
#include "support/TestFiles.h"

namespace {

// What the hand-made inputs give, so that a reader that loses the check they aim at is caught
// even where the lost check would not crash (a minimised input that once crashed needs no row).
const std::map<std::string, fuzz::Outcome> kExpected = {
    {"bmp/palette-count-huge.bmp", fuzz::Outcome::Refused},
    {"bmp/pixel-offset-wraps.bmp", fuzz::Outcome::Refused},
    {"bmp/pixel-outside-palette.bmp", fuzz::Outcome::Refused},
    {"bmp/rle8-delta-past-top.bmp", fuzz::Outcome::Refused},
    {"bmp/rle8-run-past-row.bmp", fuzz::Outcome::Refused},
    {"bmp/truncated-info-header.bmp", fuzz::Outcome::Refused},
    {"exif/app1-length-past-end.jpg", fuzz::Outcome::Read},  // nothing read, no error
    {"exif/entry-count-past-end.jpg", fuzz::Outcome::Read},
    {"exif/exif-ifd-points-at-ifd0.jpg", fuzz::Outcome::Read},
    {"exif/ifd0-chained-to-itself.jpg", fuzz::Outcome::Read},
    {"exif/text-offset-wraps.jpg", fuzz::Outcome::Read},
    {"exif/thumbnail-range-wraps.jpg", fuzz::Outcome::Refused},
    {"gif/cut-in-the-pixels.gif", fuzz::Outcome::Refused},
    {"gif/frame-far-outside.gif", fuzz::Outcome::Refused},
    {"gif/frame-past-the-screen.gif", fuzz::Outcome::Read},  // the part on the screen
    {"gif/screen-only.gif", fuzz::Outcome::Refused},
    {"jpeg/bad-marker-after-soi.jpg", fuzz::Outcome::Refused},
    {"jpeg/frame-header-length-past-end.jpg", fuzz::Outcome::Refused},
    {"jpeg/huffman-table-index-15.jpg", fuzz::Outcome::Refused},
    {"jpeg/scan-of-a-missing-component.jpg", fuzz::Outcome::Refused},
    {"png/size-past-the-limit.png", fuzz::Outcome::Refused},
    {"png/cut-in-the-image-data.png", fuzz::Outcome::Refused},
    {"png/header-checksum-wrong.png", fuzz::Outcome::Refused},
    {"png/text-chunk-bomb.png", fuzz::Outcome::Read},   // the text is skipped unread
    {"png/image-data-bomb.png", fuzz::Outcome::Read},   // inflated only as far as the picture needs
    {"png/pixel-outside-palette.png", fuzz::Outcome::Read},  // black, as libpng fills a short palette
    {"png/interlaced-one-pixel.png", fuzz::Outcome::Read},
    {"png/zero-width.png", fuzz::Outcome::Refused},
    {"png/rows-the-file-cannot-hold.png", fuzz::Outcome::Refused},
    {"minisig/good-prehashed.minisig", fuzz::Outcome::Read},
    {"minisig/good-legacy.minisig", fuzz::Outcome::Read},
    {"minisig/signature-line-truncated.minisig", fuzz::Outcome::Refused},
    {"minisig/global-signature-garbled.minisig", fuzz::Outcome::Refused},
    {"minisig/other-key-id.minisig", fuzz::Outcome::Refused},
    {"minisig/trusted-comment-missing.minisig", fuzz::Outcome::Refused},
    {"minisig/trusted-comment-changed.minisig", fuzz::Outcome::Refused},
    {"minisig/unknown-algorithm.minisig", fuzz::Outcome::Refused},
};

// Every file kept for one target, through its reader.
void Replay(const std::string& target, fuzz::Outcome (*feed)(const uint8_t*, std::size_t)) {
  const std::string folder = std::string(FUZZ_REGRESSIONS_PATH) + "/" + target;
  int inputs = 0;
  for (const std::string& name : FileNamesIn(folder)) {
    SCOPED_TRACE(target + "/" + name);
    const std::vector<uint8_t> bytes = ReadAll(folder + "/" + name);
    ++inputs;
    try {
      const fuzz::Outcome outcome = feed(bytes.data(), bytes.size());
      const auto expected = kExpected.find(target + "/" + name);
      if (expected != kExpected.end()) {
        EXPECT_EQ(fuzz::Name(outcome), fuzz::Name(expected->second));
      }
    } catch (const fuzz::Broken& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_GT(inputs, 0) << "nothing kept in " << folder;
  for (const auto& [file, outcome] : kExpected) {
    if (file.rfind(target + "/", 0) == 0) {
      EXPECT_TRUE(std::filesystem::exists(FUZZ_REGRESSIONS_PATH "/" + file)) << "listed but missing: " << file;
    }
  }
}

}  // namespace

TEST(FuzzRegressions, Exif) { Replay("exif", fuzz::FeedExif); }
TEST(FuzzRegressions, Jpeg) { Replay("jpeg", fuzz::FeedJpeg); }
TEST(FuzzRegressions, Gif) { Replay("gif", fuzz::FeedGif); }
TEST(FuzzRegressions, Bmp) { Replay("bmp", fuzz::FeedBmp); }
TEST(FuzzRegressions, Png) { Replay("png", fuzz::FeedPng); }
TEST(FuzzRegressions, Minisig) { Replay("minisig", fuzz::FeedMinisig); }

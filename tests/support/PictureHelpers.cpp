/*
 * Helps picture tests compare results with what outside tools make of a file. A command's binary
 * PPM or PGM output is parsed into RGB bytes and can be copied into a 32-bit TBitmap. Compare
 * finds the largest channel difference against such a picture, MeanDifference averages differences
 * between two bitmaps, and Describe turns a Difference into a failure message. ReadOnlyGuard takes
 * write access away from a file for its lifetime and gives it back on destruction.
 * WriteFlatPicture saves a single-colour picture.
 */
#include "support/PictureHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "pictureio/Pictureio.h"
#include "platform/Canvas.h"
#include "support/TestFiles.h"

RgbPicture ParsePnm(const std::string& bytes) {
  RgbPicture pic;
  std::size_t pos = 0;
  // Each token skips whitespace and '#' comments, which run to the end of the line, then takes the
  // run of bytes up to the next whitespace.
  auto token = [&]() {
    while (pos < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
      if (bytes[pos] == '#')
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      else
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(start, pos - start);
  };
  const std::string magic = token();
  // Only binary colour (P6) and binary grey (P5) are read. Anything else returns pic as
  // default-constructed.
  if (magic != "P6" && magic != "P5") return pic;
  const int w = std::atoi(token().c_str()), h = std::atoi(token().c_str()), maxval = std::atoi(token().c_str());
  ++pos;  // the single blank before the samples
  const int channels = magic == "P6" ? 3 : 1;
  // Only one byte per sample is accepted, and at least w·h·channels sample bytes must follow.
  // Extra trailing bytes are ignored.
  if (maxval != 255 || w <= 0 || h <= 0 || bytes.size() - pos < std::size_t(w) * h * channels) return pic;
  pic.Width = w;
  pic.Height = h;
  pic.Rgb.resize(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
    for (int c = 0; c < 3; ++c)
      pic.Rgb[i * 3 + c] = uint8_t(bytes[pos + i * channels + (channels == 3 ? c : 0)]);
  return pic;
}

RgbPicture DecodeWithTool(const std::string& command) {
  int status = -1;
  const std::string out = RunCommand(command, &status);
  // Failures are recorded with EXPECT, so the test goes on, and the caller may get an empty
  // picture.
  EXPECT_EQ(status, 0) << command;
  RgbPicture pic = ParsePnm(out);
  EXPECT_GT(pic.Width, 0) << "no picture from: " << command;
  return pic;
}

void DecodeWithTool(TBitmap& bmp, const std::string& command) {
  const RgbPicture pic = DecodeWithTool(command);
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(0, 0);
  bmp.SetSize(pic.Width, pic.Height);
  for (int y = 0; y < pic.Height; ++y) {
    uint8_t* d = bmp.ScanLine(y);
    for (int x = 0; x < pic.Width; ++x, d += 4) {
      const uint8_t* s = pic.At(x, y);
      d[kR] = s[0];
      d[kG] = s[1];
      d[kB] = s[2];
      // Only R, G and B come from the tool; the fourth byte is set to 0.
      d[kX] = 0;
    }
  }
}

std::string Quote(const std::string& path) { return "'" + path + "'"; }

std::map<std::string, std::string> ExifToolTags(const std::string& options, const std::string& file) {
  std::map<std::string, std::string> tags;
  // With -s -s, exiftool prints each tag as "Name: value". The line splits at the first ": ", so a
  // value may itself contain ": ". A tag printed twice keeps its last value.
  std::istringstream in(RunCommand("exiftool -s -s " + options + " " + Quote(file)));
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) tags[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return tags;
}

TColor PixelAt(const TBitmap& bmp, int x, int y) {
  // The pixel is addressed with the bitmap's own bytes per pixel, and its channels are read at kR,
  // kG and kB.
  const uint8_t* p = bmp.ScanLine(y) + x * bmp.BytesPerPixel();
  return RGB(p[kR], p[kG], p[kB]);
}

// The offset assumes 4 bytes per pixel.
uint8_t XAt(const TBitmap& bmp, int x, int y) { return bmp.ScanLine(y)[x * 4 + kX]; }

Difference Compare(const TBitmap& bmp, const RgbPicture& pic) {
  Difference d;
  if (bmp.Width() != pic.Width || bmp.Height() != pic.Height) {
    // 256 is above any channel difference, which is at most 255. Describe reads it as "sizes
    // differ".
    d.Max = 256;
    return d;
  }
  for (int y = 0; y < pic.Height; ++y)
    for (int x = 0; x < pic.Width; ++x) {
      const TColor c = PixelAt(bmp, x, y);
      const uint8_t* t = pic.At(x, y);
      const int diff = std::max({std::abs(GetRValue(c) - t[0]), std::abs(GetGValue(c) - t[1]),
                                 std::abs(GetBValue(c) - t[2])});
      // The comparison is strict, so among equal largest differences the first pixel in row order
      // is kept.
      if (diff > d.Max) {
        d = {diff, x, y, c, {t[0], t[1], t[2]}};
      }
    }
  return d;
}

double MeanDifference(const TBitmap& a, const TBitmap& b) {
  // Mismatched sizes or an empty bitmap give 255, the largest possible mean.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return 255;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TColor p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      sum += std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
             std::abs(GetBValue(p) - GetBValue(q));
    }
  // The mean absolute difference per channel. For 2 × 1 bitmaps whose one pixel differs by 30 in
  // red alone: 30 / (3 · 2) = 5.
  return sum / (3.0 * a.Width() * a.Height());
}

std::string Describe(const Difference& d) {
  std::ostringstream s;
  if (d.Max == 256) return "sizes differ";
  s << "largest difference " << d.Max << " at (" << d.X << ", " << d.Y << "): ours R,G,B = "
    << int(GetRValue(d.Ours)) << "," << int(GetGValue(d.Ours)) << "," << int(GetBValue(d.Ours)) << ", theirs "
    << int(d.Theirs[0]) << "," << int(d.Theirs[1]) << "," << int(d.Theirs[2]);
  return s.str();
}

namespace {
// Reads the inode flags and sets or clears the immutable flag. Returns false if the open or either
// ioctl fails.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}
}  // namespace

ReadOnlyGuard::ReadOnlyGuard(const std::string& path) : path_(path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    ADD_FAILURE() << "cannot make " << path << " read-only: it does not exist";
    return;
  }
  // Only the permission bits are kept, so the destructor can put them back.
  mode_ = st.st_mode & 07777;
  // Write bits are cleared for user, group and other, so 0644 becomes 0444.
  chmod(path.c_str(), mode_ & ~0222u);
  // Root is not held back by permission bits, so as root the immutable flag is set as well.
  if (geteuid() == 0) {
    immutable_ = SetImmutable(path, true);
    if (!immutable_) ADD_FAILURE() << "running as root and cannot set the immutable attribute of " << path;
  }
  EXPECT_NE(access(path.c_str(), W_OK), 0) << path << " is still writable";
}

ReadOnlyGuard::~ReadOnlyGuard() {
  // The immutable flag is cleared first, because an immutable file's mode cannot be changed. mode_
  // stays 0 when the file was missing, and then nothing is restored.
  if (immutable_) SetImmutable(path_, false);
  if (mode_) chmod(path_.c_str(), mode_);
}

std::string WriteFlatPicture(const std::string& file, TColor c, int w, int h) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.Canvas().Brush.Color = c;
  b.SetSize(w, h);
  // The picture is saved with a default PictureInfo. The file name is returned so callers can use
  // the call inline.
  SavePicture(b, PictureInfo{}, file);
  return file;
}

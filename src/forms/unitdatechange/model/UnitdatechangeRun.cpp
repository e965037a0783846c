#include "forms/unitdatechange/model/UnitdatechangeRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "imgtools/Imgtools.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/PictureFile.h"

namespace {

// Closes the descriptor when the scope ends.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

// Reads up to n bytes at offset; the count read (short only at the end of the file), -1 on error.
long ReadAt(int fd, uint8_t* data, std::size_t n, off_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = pread(fd, data + done, n - done, offset + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<long>(done);
}

// A day its month has; the fields' ranges are checked on their own.
bool InItsMonth(const TDateFields& d) {
  return d.Year < 1900 || d.Year > 2100 || d.Month < 1 || d.Month > 12 || d.Day <= DaysInMonth(d.Year, d.Month);
}

// How much of the head the dates are searched in: the first kDateChangeHead bytes, or to the end
// of an EXIF block that reaches further (after a large ICC profile). The head then grows to hold
// it, n counting the bytes read (-1 on a read error).
std::size_t DateChangeSearchLength(int fd, std::vector<uint8_t>& head, long& n) {
  const std::size_t first = static_cast<std::size_t>(n);
  ExifSegment s = FindExifSegment(head.data(), first);
  while (s.Size == 0 && s.Need > static_cast<std::size_t>(n) && static_cast<std::size_t>(n) == head.size()) {
    head.resize(std::max(s.Need, 2 * head.size()));
    n = ReadAt(fd, head.data(), head.size(), 0);
    if (n < 0) return 0;
    s = FindExifSegment(head.data(), static_cast<std::size_t>(n));
  }
  return s.Size != 0 ? std::max(first, s.Offset + s.Size) : first;
}

bool IsJpegName(const std::string& path) {
  const std::string ext = files::UpperCase(files::ExtractFileExt(path));
  return ext == ".JPG" || ext == ".JPEG";
}

}  // namespace

int DateFieldNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 100000; ++i)
    n = n * 10 + (text[i] - '0');
  return n;
}

std::string DateFieldsError(const TDateFields& a, const TDateFields& b) {
  auto outside = [](int v, int lo, int hi) { return v < lo || v > hi; };
  std::string error;
  if (outside(a.Year, 1900, 2100) || outside(b.Year, 1900, 2100)) error = "年・エラー";
  if (outside(a.Month, 1, 12) || outside(b.Month, 1, 12)) error = "月・エラー";
  // The new date becomes each photo's file time, which a day like February 30 cannot be.
  if (outside(a.Day, 1, 31) || outside(b.Day, 1, 31) || !InItsMonth(b)) error = "日・エラー";
  return error;
}

std::string DateKey(const TDateFields& d) {
  char key[32];
  std::snprintf(key, sizeof key, "%04d:%02d:%02d ", d.Year, d.Month, d.Day);
  return key;
}

long ReplaceDateKeys(uint8_t* data, std::size_t n, const std::string& oldKey, const std::string& newKey) {
  long last = -1;
  if (n < 19 || oldKey.size() != 11 || newKey.size() < 10) return last;
  for (std::size_t p = 0; p < n - 19; ++p) {
    if (std::memcmp(data + p, oldKey.data(), 11) != 0) continue;
    std::memcpy(data + p, newKey.data(), 10);
    last = static_cast<long>(p);
  }
  return last;
}

bool TDateChangeRun::Run(const std::vector<std::string>& entries, const TDateFields& oldDate,
                         const TDateFields& newDate, bool rename) {
  const std::string oldKey = DateKey(oldDate), newKey = DateKey(newDate);
  // Checked before the first file: afterwards a photo would be rewritten and renamed, then fail
  // on its file time.
  if (!TDateTime{newDate.Year, newDate.Month, newDate.Day, 0, 0, 0}.IsValid())
    throw std::runtime_error("新・日付 " + newKey.substr(0, 10) + " は暦にない日付です。");
  std::vector<uint8_t> head, tail;
  TBitmap thumbnail, preview;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Step && !Step(static_cast<int>(i) + 1)) return false;
    std::string path = entries[i].empty() ? std::string() : entries[i].substr(1);
    if (!IsJpegName(path)) continue;

    std::string text;
    {
      // A file this process may not write (read-only, locked, a folder) is skipped silently.
      const FileDescriptor file{open(path.c_str(), O_RDWR | O_CLOEXEC)};
      struct stat st {};
      if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      head.resize(kDateChangeHead);
      long n = ReadAt(file.fd, head.data(), head.size(), 0);
      if (n < 0) continue;
      const std::size_t searched = DateChangeSearchLength(file.fd, head, n);
      if (n < 0) continue;
      const long hit = ReplaceDateKeys(head.data(), searched, oldKey, newKey);
      if (hit < 0) continue;
      // The rest of the file goes into the copy unchanged.
      tail.resize(st.st_size > n ? static_cast<std::size_t>(st.st_size - n) : 0);
      const long rest = ReadAt(file.fd, tail.data(), tail.size(), n);
      if (rest < 0) throw std::runtime_error("ファイルを読み込めません: " + path + ": " + std::strerror(errno));
      tail.resize(static_cast<std::size_t>(rest));
      const files::ByteRange pieces[2] = {{head.data(), static_cast<std::size_t>(n)}, {tail.data(), tail.size()}};
      WritePictureFile(path, pieces);
      const char* at = reinterpret_cast<const char*>(head.data()) + hit;
      text.assign(at, strnlen(at, static_cast<std::size_t>(n - hit)));
    }

    if (rename) {
      const std::string renamed = RenameToShotDate(path, text);
      if (!renamed.empty()) path = renamed;
    }
    SetFileTimeByShotDate(path, text);

    // Without an EXIF thumbnail the monitor stays blue, also after a photo that had one.
    thumbnail.SetSize(0, 0);
    ReadExifInfo(Info, path, &thumbnail);
    OrientUpright(thumbnail, int(Info.Orientation));
    if (thumbnail.Height() != 0)
      ResampleWhole(preview, FitLongerSide(thumbnail.Width(), thumbnail.Height(), kDateChangePreviewSide), thumbnail);
    else
      preview.SetSize(0, 0);
    if (Preview) Preview(preview);
  }
  return true;
}

#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <ctime>

namespace files {

std::vector<TSearchRec> FindFiles(const std::string& folder, const std::string& pattern) {
  std::vector<TSearchRec> out;
  const std::string dir = folder.empty() ? "." : folder;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  const bool all = pattern == "*.*" || pattern == "*";
  const std::string base = IncludeTrailingPathDelimiter(dir);
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (!all && fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    TSearchRec r;
    r.Name = name;
    r.Hidden = !name.empty() && name[0] == '.';
    struct stat st {};
    if (stat((base + name).c_str(), &st) == 0) {
      r.Directory = S_ISDIR(st.st_mode);
      r.Size = st.st_size;
    } else {
      r.Directory = e->d_type == DT_DIR;
    }
    out.push_back(std::move(r));
  }
  closedir(d);
  return out;
}

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> out;
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return out;
  const int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    bool directory = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      directory = fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back({n, directory});
  }
  closedir(d);
  return out;
}

bool FileExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& name) { return mkdir(name.c_str(), 0755) == 0; }

bool DeleteFile(const std::string& name) { return unlink(name.c_str()) == 0; }

bool RenameFile(const std::string& oldName, const std::string& newName, std::string* error) {
  const auto fail = [error] {
    if (error) *error = std::strerror(errno);
    return false;
  };
  if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return fail();
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
  if (link(oldName.c_str(), newName.c_str()) != 0) return fail();
  unlink(oldName.c_str());
  return true;
}

bool IsReadOnly(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return true;
  return access(name.c_str(), W_OK) != 0;
}

bool SetCurrentDir(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

std::string AbsoluteName(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  char* here = getcwd(nullptr, 0);
  if (!here) return name;
  std::string full = std::string(here) + (here[1] ? "/" : "") + name;
  std::free(here);
  return full;
}

std::optional<TDateTime> GetFileTime(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return std::nullopt;
  return TDateTime::FromTimeT(st.st_mtim.tv_sec);
}

bool SetFileTime(const std::string& name, const TDateTime& t) {
  if (t.Year < 1980 || t.Year > 2107) return false;
  TDateTime even = t;
  even.Second -= even.Second % 2;
  const auto secs = even.ToTimeT();
  if (!secs) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {*secs, 0}};
  return utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

namespace {
constexpr const char* kNotRegular = "通常のファイルではありません";
}  // namespace

TFileReader::TFileReader(const std::string& name) {
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever; O_NOCTTY keeps a terminal from
  // becoming ours.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    // A socket cannot be opened at all; it is refused for what it is, as a FIFO is.
    struct stat st {};
    notRegular_ = (e == ENXIO || e == ENODEV) && stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    Fail(notRegular_ ? kNotRegular : std::strerror(e));
    return;
  }
  if (fstat(fd, &stat_) != 0) {
    Fail(std::strerror(errno));
  } else if (!S_ISREG(stat_.st_mode)) {
    notRegular_ = true;
    Fail(kNotRegular);
  } else {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(std::strerror(errno));
    else fd_ = fd;
  }
  if (fd_ < 0) close(fd);
}

TFileReader::~TFileReader() {
  if (fd_ >= 0) close(fd_);
}

bool TFileReader::Fail(const std::string& why) {
  error_ = why;
  return false;
}

bool TFileReader::Writable() const {
  if (fd_ < 0) return false;
  if (faccessat(fd_, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // Kernels before faccessat2 take the descriptor's name in /proc instead.
  return faccessat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_)).c_str(), W_OK, AT_EACCESS) == 0;
}

bool TFileReader::ReadUpTo(std::vector<uint8_t>& bytes, std::size_t n) {
  if (fd_ < 0) return false;
  std::size_t done = bytes.size();
  if (done >= n) return true;
  bytes.resize(n);
  while (done < n) {
    const ssize_t got = pread(fd_, bytes.data() + done, n - done, off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {  // a read error is no shorter file
      bytes.resize(done);
      return Fail(std::strerror(errno));
    }
    if (got == 0) break;
    done += std::size_t(got);
  }
  bytes.resize(done);
  return true;
}

bool TFileReader::ReadRest(std::vector<uint8_t>& bytes, std::size_t maxBytes) {
  if (fd_ < 0) return false;
  constexpr const char* kTooBig = "ファイルが大きすぎます";
  const uint64_t size = uint64_t(std::max<off_t>(stat_.st_size, 0));
  if (size > maxBytes) return Fail(kTooBig);
  // The size fstat gave, then on while the file still grows, one byte past the cap at most.
  const std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  std::size_t want = std::min(std::max(std::size_t(size), bytes.size()) + 1, cap);
  while (true) {
    const std::size_t had = bytes.size();
    if (!ReadUpTo(bytes, want)) return false;
    if (bytes.size() > maxBytes) {
      bytes.resize(had);
      return Fail(kTooBig);
    }
    if (bytes.size() < want) return true;
    want = want > cap / 2 ? cap : want * 2;
  }
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& name, std::size_t maxBytes, std::string* error) {
  TFileReader file(name);
  std::vector<uint8_t> bytes;
  if (file.ReadRest(bytes, maxBytes)) return bytes;
  if (error) *error = file.Error();
  return std::nullopt;
}

namespace {

// Writes the pieces in order, IOV_MAX at a time, going on after a short write; errno on failure.
bool WritePieces(int fd, std::span<const ByteRange> pieces) {
  std::vector<iovec> iov;
  iov.reserve(pieces.size());
  for (const ByteRange& p : pieces)
    if (p.size > 0) iov.push_back({const_cast<void*>(p.data), p.size});
  std::size_t i = 0;
  while (i < iov.size()) {
    const ssize_t n = writev(fd, &iov[i], int(std::min<std::size_t>(iov.size() - i, IOV_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    std::size_t done = std::size_t(n);
    while (i < iov.size() && done >= iov[i].iov_len) done -= iov[i++].iov_len;
    if (done > 0) {
      iov[i].iov_base = static_cast<uint8_t*>(iov[i].iov_base) + done;
      iov[i].iov_len -= done;
    }
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& name, const void* data, std::size_t size, std::string* error,
                     std::optional<unsigned> mode, bool sync) {
  const ByteRange whole{data, size};
  return WriteFileAtomic(name, std::span(&whole, 1), error, mode, sync);
}

bool WriteFileAtomic(const std::string& name, std::span<const ByteRange> pieces, std::string* error,
                     std::optional<unsigned> mode, bool sync) {
  TAtomicFile file(name);
  // An existing file keeps its permissions; a new one gets the caller's or the umask's.
  mode_t m;
  if (file.ExistingMode()) {
    m = *file.ExistingMode();
  } else if (mode) {
    m = *mode;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    m = 0666 & ~mask;
  }
  if (file.Write(pieces) && file.Commit(m, sync)) return true;
  if (error) *error = file.Error();
  return false;
}

namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinkHops = 40;

// The file a write through name reaches: name itself, or the end of its chain of symbolic links,
// each target taken relative to its link's folder as the kernel takes it. The end may not exist
// yet (a dangling link). nullopt with errno ELOOP for a loop or too long a chain.
std::optional<std::string> LinkTarget(const std::string& name) {
  std::string at = name;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string to(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = readlink(at.c_str(), to.data(), to.size());
    if (n < 0) return at;  // the write then meets the same trouble and reports it
    to.resize(std::size_t(n));
    at = !to.empty() && to[0] == '/' ? to : ExtractFilePath(at) + to;
  }
  errno = ELOOP;
  return std::nullopt;
}

// A user's reason why name may not be replaced.
std::string NotWritableReason(int error) {
  if (error == EACCES || error == EPERM) return "書き込みが許可されていないファイルです";
  if (error == EROFS) return "読み出し専用のファイルシステムにあります";
  return std::strerror(error);
}

// A hidden name beside name: "." + its file name + "." + six random letters. A name that is
// taken only costs another try.
std::string HiddenName(const std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint8_t random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::memcpy(random, &now.tv_nsec, std::min(sizeof random, sizeof now.tv_nsec));
  }
  std::string tail;
  for (uint8_t r : random) tail += kLetters[r % (sizeof kLetters - 1)];
  return ExtractFilePath(name) + "." + ExtractFileName(name) + "." + tail;
}

}  // namespace

namespace {
// The targets the TAtomicFiles of this process are writing, by absolute name.
std::mutex writingMutex;
std::multiset<std::string> writing;
}  // namespace

bool BeingWritten(const std::string& name) {
  const std::optional<std::string> target = LinkTarget(name);
  const std::lock_guard lock(writingMutex);
  return writing.contains(AbsoluteName(name)) || (target && writing.contains(AbsoluteName(*target)));
}

TAtomicFile::TAtomicFile(const std::string& name) : name_(name) {
  const std::optional<std::string> target = LinkTarget(name);
  if (!target) {
    Fail(ELOOP, "シンボリックリンクが循環しているか、たどる数が多すぎます");
    return;
  }
  target_ = *target;
  {
    const std::lock_guard lock(writingMutex);
    writing.insert(registered_ = AbsoluteName(target_));
  }
  struct stat st {};
  if (stat(target_.c_str(), &st) == 0) {
    existingMode_ = st.st_mode & 07777;
    // Renaming over a file needs no right to write it; replacing it must.
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      Fail(e, NotWritableReason(e));
      return;
    }
  }
  const std::string folder = ExtractFilePath(target_);
  fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // The anonymous file is linked in through its name in /proc.
  if (fd_ >= 0 && access("/proc/self/fd", X_OK) == 0) {
    anonymous_ = true;
    return;
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    // Only a file system without anonymous files is worth the named file; anything else would
    // fail it alike.
    Fail();
    return;
  }
  tmp_ = ExtractFilePath(target_) + "." + ExtractFileName(target_) + ".XXXXXX";
  fd_ = mkstemp(tmp_.data());
  if (fd_ < 0) Fail();
}

TAtomicFile::~TAtomicFile() {
  if (!registered_.empty()) {
    const std::lock_guard lock(writingMutex);
    writing.erase(writing.find(registered_));
  }
  if (fd_ >= 0) {
    close(fd_);
    if (!anonymous_) unlink(tmp_.c_str());
  }
}

bool TAtomicFile::Fail() { return Fail(errno, std::strerror(errno)); }

bool TAtomicFile::Fail(int error, const std::string& why) {
  error_ = name_ + ": " + why;
  errno = error;
  return false;
}

bool TAtomicFile::Write(std::span<const ByteRange> pieces) { return fd_ >= 0 && (WritePieces(fd_, pieces) || Fail()); }

// Gives the complete anonymous file its name: linked in under target_ when that is free, else
// under a hidden name that is then renamed over target_.
bool TAtomicFile::Place() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (!existingMode_) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp_ = HiddenName(target_);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (rename(tmp_.c_str(), target_.c_str()) == 0) return true;
      const int e = errno;
      unlink(tmp_.c_str());
      errno = e;
      return false;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TAtomicFile::Commit(unsigned mode, bool sync) {
  if (fd_ < 0) return false;
  // Closes the file; errno stays that of the first failure.
  const auto closed = [this](bool ok) {
    const int e = errno;
    const bool done = close(fd_) == 0;
    fd_ = -1;
    if (!ok) errno = e;
    return ok && done;
  };
  const bool written = fchmod(fd_, mode) == 0 && (!sync || fsync(fd_) == 0);
  // An anonymous file is linked in while it is open; a named one is renamed once closed.
  if (anonymous_) return closed(written && Place()) || Fail();
  if (closed(written) && rename(tmp_.c_str(), target_.c_str()) == 0) return true;
  const int e = errno;
  unlink(tmp_.c_str());
  errno = e;
  return Fail();
}

std::string ExtractFilePath(const std::string& name) {
  const auto p = name.rfind('/');
  return p == std::string::npos ? std::string() : name.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& name) {
  const auto p = name.rfind('/');
  return p == std::string::npos ? name : name.substr(p + 1);
}

std::string ExtractFileExt(const std::string& name) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot);
}

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  const std::string old = ExtractFileExt(name);
  return name.substr(0, name.size() - old.size()) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& folder) {
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

}  // namespace files

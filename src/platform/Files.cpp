#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& name, std::size_t maxBytes) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > maxBytes) {
    close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> data(std::size_t(st.st_size));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {  // a read error is no shorter file
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  close(fd);
  data.resize(done);
  return data;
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

bool WriteFileAtomic(const std::string& requested, std::span<const ByteRange> pieces, std::string* error,
                     std::optional<unsigned> mode, bool sync) {
  // Through a symbolic link the file it names is replaced, as a write in place would change it;
  // the link stays a link.
  std::string name = requested;
  struct stat link {};
  if (lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = realpath(requested.c_str(), nullptr)) {
      name = real;
      free(real);
    }
  }
  // An existing file keeps its permissions; a new one gets the caller's or the umask's.
  struct stat st {};
  mode_t m;
  if (stat(name.c_str(), &st) == 0) {
    m = st.st_mode & 07777;
  } else if (mode) {
    m = *mode;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    m = 0666 & ~mask;
  }
  TAtomicFile file(name);
  if (file.Write(pieces) && file.Commit(m, sync)) return true;
  if (error) *error = file.Error();
  return false;
}

TAtomicFile::TAtomicFile(const std::string& name)
    : name_(name), tmp_(ExtractFilePath(name) + "." + ExtractFileName(name) + ".XXXXXX") {
  fd_ = mkstemp(tmp_.data());
  if (fd_ < 0) Fail();
}

TAtomicFile::~TAtomicFile() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(tmp_.c_str());
  }
}

bool TAtomicFile::Fail() {
  const int e = errno;
  error_ = name_ + ": " + std::strerror(e);
  errno = e;
  return false;
}

bool TAtomicFile::Write(std::span<const ByteRange> pieces) { return fd_ >= 0 && (WritePieces(fd_, pieces) || Fail()); }

bool TAtomicFile::Commit(unsigned mode, bool sync) {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (fchmod(fd, mode) != 0 || (sync && fsync(fd) != 0)) {
    const int e = errno;
    close(fd);
    unlink(tmp_.c_str());
    errno = e;
    return Fail();
  }
  if (close(fd) != 0 || rename(tmp_.c_str(), name_.c_str()) != 0) {
    const int e = errno;
    unlink(tmp_.c_str());
    errno = e;
    return Fail();
  }
  return true;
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

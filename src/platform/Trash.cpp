#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Files.h"

namespace {

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// A folder of the Trash: made 0700 when missing; one that exists must be a folder, not a link.
bool MakeFolder(const std::string& path, std::string& why) {
  struct stat st {};
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = Reason(path);
    return false;
  }
  if (lstat(path.c_str(), &st) != 0) {
    why = Reason(path);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    why = Reason(path);
    return false;
  }
  return true;
}

// The same for the folder and each missing one above it (the data home may not exist yet).
bool MakeFolders(const std::string& path, std::string& why) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    struct stat st {};
    const std::string above = path.substr(0, slash);
    if (stat(above.c_str(), &st) != 0 && !MakeFolder(above, why)) return false;
  }
  return MakeFolder(path, why);
}

std::string DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return files::ExcludeTrailingPathDelimiter(data);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return files::ExcludeTrailingPathDelimiter(home) + "/.local/share";
  return {};
}

// The device of path, or of the nearest folder above it that exists.
dev_t DeviceOf(std::string path) {
  struct stat st {};
  while (stat(path.c_str(), &st) != 0 && path.size() > 1)
    path = files::ExcludeTrailingPathDelimiter(files::ExtractFilePath(path));
  return st.st_dev;
}

// The top folder of the file system that holds folder (a real path).
std::string TopOf(const std::string& folder, dev_t device) {
  std::string top = folder;
  while (top != "/") {
    const std::string above = files::ExcludeTrailingPathDelimiter(files::ExtractFilePath(top));
    struct stat st {};
    if (stat(above.c_str(), &st) != 0 || st.st_dev != device) break;
    top = above;
  }
  return top;
}

// The Trash of the file system at top: an administrator's sticky $top/.Trash holds a folder per
// user; otherwise the user's own $top/.Trash-<uid>.
bool TopTrash(const std::string& top, std::string& trash, std::string& why) {
  const std::string base = top == "/" ? "" : top;
  const std::string uid = std::to_string(getuid());
  struct stat st {};
  if (lstat((base + "/.Trash").c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    std::string ignored;
    if (MakeFolder(base + "/.Trash/" + uid, ignored)) {
      trash = base + "/.Trash/" + uid;
      return true;
    }
  }
  trash = base + "/.Trash-" + uid;
  if (!MakeFolder(trash, why)) return false;
  if (lstat(trash.c_str(), &st) != 0 || st.st_uid != getuid()) {
    errno = EACCES;
    why = Reason(trash);
    return false;
  }
  return true;
}

// Path= of the record: bytes outside the unreserved characters and '/' as %XX.
std::string PercentEncoded(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      out += ch;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

}  // namespace

bool MoveToTrash(const std::string& name, std::string* error) {
  std::string why;
  const auto fail = [&] {
    if (error) *error = why;
    return false;
  };
  const std::string full = files::AbsoluteName(name);
  struct stat st {};
  if (lstat(full.c_str(), &st) != 0) {
    why = Reason(full);
    return fail();
  }
  // The record names the file where it really lies, whatever links led to its folder.
  const std::string folder = files::ExcludeTrailingPathDelimiter(files::ExtractFilePath(full));
  char real[PATH_MAX];
  if (!realpath(folder.empty() ? "/" : folder.c_str(), real)) {
    why = Reason(folder);
    return fail();
  }
  const std::string base = files::ExtractFileName(full);
  const std::string original = std::string(real) + (real[1] ? "/" : "") + base;

  // A move within one file system only: the file is renamed, never copied.
  std::string trash, recorded;
  const std::string dataHome = DataHome();
  if (!dataHome.empty() && DeviceOf(dataHome + "/Trash") == st.st_dev) {
    trash = dataHome + "/Trash";
    if (!MakeFolders(trash, why)) return fail();
    recorded = original;
  } else {
    const std::string top = TopOf(real, st.st_dev);
    if (!TopTrash(top, trash, why)) return fail();
    recorded = top == "/" ? original.substr(1) : original.substr(top.size() + 1);
  }
  if (!MakeFolder(trash + "/files", why) || !MakeFolder(trash + "/info", why)) return fail();

  // The record is made first, under a name no other trashed file has.
  std::string trashed, info;
  int fd = -1;
  for (int n = 1; fd < 0; ++n) {
    if (n > 10000) {
      errno = EEXIST;
      why = Reason(trash + "/files/" + base);
      return fail();
    }
    trashed = n == 1 ? base : base + "." + std::to_string(n);
    info = trash + "/info/" + trashed + ".trashinfo";
    fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      why = Reason(info);
      return fail();
    }
    struct stat taken {};
    if (fd >= 0 && lstat((trash + "/files/" + trashed).c_str(), &taken) == 0) {
      close(fd);
      unlink(info.c_str());
      fd = -1;
    }
  }
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const bool written = WriteAll(fd, "[Trash Info]\nPath=" + PercentEncoded(recorded) + "\nDeletionDate=" + date + "\n");
  if (!written) why = Reason(info);
  if (close(fd) != 0 && written) why = Reason(info);
  if (why.empty() && !files::RenameFile(full, trash + "/files/" + trashed, &why)) why = full + ": " + why;
  if (!why.empty()) {
    unlink(info.c_str());
    return fail();
  }
  return true;
}

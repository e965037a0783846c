#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TFileLock::TResult TFileLock::TryTake(const std::string& name, std::string* error) {
  Release();
  const auto fail = [&] {
    if (error) *error = name + ": " + std::strerror(errno);
    return Failed;
  };
  // A holder may remove the file as it lets go, between the open and the lock below: a lock on
  // the removed file would mark nothing, so the file is opened again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail();
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
      const int why = errno;
      close(fd);
      errno = why;
      if (why == EAGAIN || why == EACCES) return Held;
      return fail();
    }
    struct stat locked {};
    struct stat named {};
    if (fstat(fd, &locked) == 0 && stat(name.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      name_ = name;
      fd_ = fd;
      return Taken;
    }
    close(fd);
  }
  errno = EAGAIN;
  return fail();
}

void TFileLock::Release(bool removeFile) {
  if (fd_ < 0) return;
  if (removeFile) unlink(name_.c_str());
  close(fd_);
  fd_ = -1;
  name_.clear();
}

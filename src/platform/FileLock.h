// A lock on a file that marks something as in use for as long as its holder lives: an open file
// description lock, which the system lets go of when the holder ends in any way (killed or
// crashed included), and which a program started by the holder does not inherit.
#pragma once
#include <string>

class TFileLock {
 public:
  enum TResult {
    Taken,   // this object holds the lock now
    Held,    // another holder has it, also one in this process
    Failed,  // the file cannot be made or locked (a read-only folder, no locks on that file system)
  };

  TFileLock() = default;
  ~TFileLock() { Release(); }  // the file stays
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Takes the lock of the file name, made (0600) when missing; *error says why it Failed.
  TResult TryTake(const std::string& name, std::string* error = nullptr);
  bool Holds() const { return fd_ >= 0; }
  // Lets go; with removeFile the file is removed first, while still held, so nobody takes a lock
  // that marks nothing.
  void Release(bool removeFile = false);

 private:
  std::string name_;
  int fd_ = -1;
};

// Temporary folders, fixture paths and small file helpers for tests.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Before the application object: offscreen Qt unless a display is asked for, a private runtime
// folder and a fresh data home, both removed at exit.
void PrepareTestEnvironment();
// After it: the system's font names mapped to the installed Japanese faces.
void PrepareTestFonts();

// A fresh 0700 folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }  // ends without '/'
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A tmpfs of a few pages mounted on a fresh folder, for writes that meet a full disk. Mounting
// needs root; without it Mounted() is false and Why() says why, for the test's skip message.
class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Takes every free byte with one filler file.
  void Fill();

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

// Counts the files that arrive in a folder under one name while the object lives (inotify): a file
// written through an anonymous or temporary file arrives once per complete write, linked or renamed in.
class RenameCounter {
 public:
  explicit RenameCounter(const std::string& folder);
  ~RenameCounter();
  RenameCounter(const RenameCounter&) = delete;
  RenameCounter& operator=(const RenameCounter&) = delete;
  int Count(const std::string& name);  // arrivals under name seen so far

 private:
  int fd_ = -1;
  std::vector<std::string> seen_;
};

// Counts the opens of each file in a folder while the object lives (inotify): how often a reader
// looked a name up to open it.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& folder);
  ~OpenCounter();
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;
  int Count(const std::string& name);  // opens of name seen so far

 private:
  int fd_ = -1;
  std::vector<std::string> seen_;
};

// Names that are no regular file, made where a picture or a text file could be: a FIFO, a bound
// Unix socket, a symbolic link to the device /dev/zero. Each returns name; the test fails when
// the file cannot be made.
std::string MakeFifo(const std::string& name);
std::string MakeSocket(const std::string& name);
std::string MakeDeviceLink(const std::string& name);

// A FIFO named like a file, and a guard against a reader that would wait on it for ever: from
// graceMs on, a helper thread opens it for writing whenever a reader waits in open(), which lets
// that reader go on (to an empty file), and counts each time. Waits() == 0: no reader waited.
class WatchedFifo {
 public:
  explicit WatchedFifo(const std::string& name, int graceMs = 2000);
  ~WatchedFifo();
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;
  const std::string& Name() const { return name_; }
  int Waits() const { return waits_; }

 private:
  std::string name_;
  std::atomic<bool> stop_{false};
  std::atomic<int> waits_{0};
  std::thread thread_;
};

// Permission checks mean little to root, who may write any file. As root this runs the current
// test again in a copy of the test program with the rights of the unprivileged user "nobody",
// fails the test when the copy fails and returns true (the caller then returns). As anyone else
// it returns false and the test goes on in this process.
bool RanAsNobody();
// Bounds this process's address space to what it maps now plus extraBytes (for a child that is
// to run out of memory); false when the limit cannot be set.
bool BoundAddressSpace(std::size_t extraBytes);

// A file of the test pictures in tests/data (TESTDATA_PATH), e.g. TestData("jpeg/testorig.jpg").
std::string TestData(const std::string& relative);

std::vector<uint8_t> ReadAll(const std::string& fileName);
void WriteAll(const std::string& fileName, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& fileName, const std::string& text);
std::string ReadText(const std::string& fileName);
// The names in a folder, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder);

// Runs body in a child process as an ordinary user: as root the child first takes the rights of
// "nobody" (uid and gid 65534, no other groups), so permission checks are real whoever runs the
// tests. Returns the exit status body returned, -1 when the child did not exit.
int AsOrdinaryUser(const std::function<int()>& body);

// Runs a shell command and returns its standard output; exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

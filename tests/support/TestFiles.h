// Temporary folders, fixture paths and small file helpers for tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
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

// Counts the files renamed into a folder under one name while the object lives (inotify), as a
// file written through a temporary file arrives: once per complete write.
class RenameCounter {
 public:
  explicit RenameCounter(const std::string& folder);
  ~RenameCounter();
  RenameCounter(const RenameCounter&) = delete;
  RenameCounter& operator=(const RenameCounter&) = delete;
  int Count(const std::string& name);  // renames to name seen so far

 private:
  int fd_ = -1;
  std::vector<std::string> seen_;
};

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

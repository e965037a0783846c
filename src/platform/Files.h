// Files and folders: names, search, attributes, rename without overwrite, file times.
// Failures are reported by results, not by exceptions.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/DateTime.h"

namespace files {

struct TSearchRec {
  std::string Name;  // entry name without folder
  bool Directory = false;
  bool Hidden = false;  // name starts with '.'
  int64_t Size = 0;
};

// Entries of folder whose names match pattern ('*' and '?'; "*.*" matches every name),
// "." and ".." included as the file system gives them. Empty when the folder cannot be read.
std::vector<TSearchRec> FindFiles(const std::string& folder, const std::string& pattern);

// Every entry of folder but "." and "..", and whether it is a folder (a symbolic link counts as
// what it points to). The kind comes from the listing itself where the file system gives it, so
// a large folder costs little more than reading it. Empty when the folder cannot be read.
struct TFolderEntry {
  std::string Name;
  bool Directory = false;
};
std::vector<TFolderEntry> ListFolder(const std::string& folder);

bool FileExists(const std::string& name);       // an existing entry that is not a folder
bool DirectoryExists(const std::string& name);
bool CreateDir(const std::string& name);
bool DeleteFile(const std::string& name);
// Fails when newName exists; never overwrites. On failure *error (when given) is the system's reason.
bool RenameFile(const std::string& oldName, const std::string& newName, std::string* error = nullptr);
// Not writable by this process, or its attributes cannot be read.
bool IsReadOnly(const std::string& name);
bool SetCurrentDir(const std::string& folder);
// name in full, against the current folder when it is relative; folders are not resolved.
std::string AbsoluteName(const std::string& name);

// Last-write time in local time.
std::optional<TDateTime> GetFileTime(const std::string& name);
// Stores the time with seconds rounded down to even; only years 1980 to 2107.
bool SetFileTime(const std::string& name, const TDateTime& t);

// A regular file opened once for reading. The open never waits (a FIFO, socket or device named
// like a file is refused, not waited for) and every later read and question goes to the same
// descriptor, so the name is looked up once.
class TFileReader {
 public:
  explicit TFileReader(const std::string& name);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  bool Ok() const { return fd_ >= 0; }  // open, and a regular file
  bool NotRegular() const { return notRegular_; }  // the name is a folder, FIFO, socket or device
  // Why the file cannot be read, for the user: the system's reason, "通常のファイルではありません", ….
  const std::string& Error() const { return error_; }
  const struct stat& Stat() const { return stat_; }  // valid when Ok()
  // This user may write the file, as access(W_OK) answers for its name.
  bool Writable() const;
  // Reads on from bytes.size() until bytes holds n bytes or the file ends; false on a read error.
  bool ReadUpTo(std::vector<uint8_t>& bytes, std::size_t n);
  // Reads on to the end of the file; false when it holds more than maxBytes or a read fails.
  bool ReadRest(std::vector<uint8_t>& bytes, std::size_t maxBytes);

 private:
  bool Fail(const std::string& why);
  int fd_ = -1;
  bool notRegular_ = false;
  struct stat stat_ {};
  std::string error_;
};

// The whole file through a TFileReader; nullopt (and the reason in *error) when it cannot be read,
// is no regular file or holds more than maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& name, std::size_t maxBytes,
                                                  std::string* error = nullptr);
// Writes through a TAtomicFile, so a failure leaves an existing file untouched. An existing file
// keeps its mode; a new file gets mode (default: 0666 less umask).
// sync = false skips the flush to disk, for scratch files that need not survive a crash.
bool WriteFileAtomic(const std::string& name, const void* data, std::size_t size, std::string* error = nullptr,
                     std::optional<unsigned> mode = std::nullopt, bool sync = true);
// The same for a file made of pieces, written in order straight from where they lie.
struct ByteRange {
  const void* data;
  std::size_t size;
};
bool WriteFileAtomic(const std::string& name, std::span<const ByteRange> pieces, std::string* error = nullptr,
                     std::optional<unsigned> mode = std::nullopt, bool sync = true);

// A file written in the folder of name, which appears under name only once Commit has it complete.
// It is an anonymous file (O_TMPFILE) where the file system allows one, so even a killed process
// leaves nothing behind; elsewhere a hidden temporary file, removed when the object is destroyed
// uncommitted. A name that is a symbolic link writes the file the link names (created when the
// link dangles); the link stays. An existing file this user may not write is refused, as is a link
// loop. Failures set errno and Error().
class TAtomicFile {
 public:
  explicit TAtomicFile(const std::string& name);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  int Fd() const { return fd_; }  // open for reading and writing, -1 when the file could not be made
  // The mode of the file being replaced; nullopt when there is none.
  std::optional<unsigned> ExistingMode() const { return existingMode_; }
  bool Write(std::span<const ByteRange> pieces);
  // Flushes to disk when sync, gives the file mode and puts it in place under name.
  bool Commit(unsigned mode, bool sync = true);
  const std::string& Error() const { return error_; }  // "name: reason" of the last failure

 private:
  bool Fail();
  bool Fail(int error, const std::string& why);
  bool Place();
  std::string name_, target_, tmp_, error_;
  std::string registered_;  // the absolute target name BeingWritten finds
  std::optional<unsigned> existingMode_;
  bool anonymous_ = false;
  int fd_ = -1;
};

// Whether a TAtomicFile of this process is writing name (or the file its symbolic link names) now.
bool BeingWritten(const std::string& name);

// Name parts, with '/' as separator: ExtractFilePath keeps the trailing separator,
// ExtractFileExt includes the dot ("" when there is none).
std::string ExtractFilePath(const std::string& name);
std::string ExtractFileName(const std::string& name);
std::string ExtractFileExt(const std::string& name);
std::string ChangeFileExt(const std::string& name, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& folder);
std::string ExcludeTrailingPathDelimiter(const std::string& folder);
std::string UpperCase(const std::string& s);  // ASCII letters only
std::string LowerCase(const std::string& s);

}  // namespace files

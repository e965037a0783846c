#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TestFiles.h"

using namespace files;

namespace {

// Runs body in a child process and returns its exit status (-1 when it did not exit).
// As root the child first takes the rights of the unprivileged user "nobody" when asked,
// so permission checks are real whoever runs the tests.
template <class Body>
int InChild(bool asNobody, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Files, FindFilesMatchesPatternsAndTellsFolders) {
  TempDir dir;
  WriteText(dir.File("a.jpg"), "12345");
  WriteText(dir.File("b.bmp"), "");
  WriteText(dir.File("noext"), "");
  WriteText(dir.File(".hidden"), "");
  std::filesystem::create_directory(dir.File("sub.d"));

  std::map<std::string, TSearchRec> all;
  for (const TSearchRec& r : FindFiles(dir.Path(), "*.*")) all[r.Name] = r;
  std::vector<std::string> names;
  for (const auto& [name, r] : all) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "a.jpg", "b.bmp", "noext", "sub.d"}));
  EXPECT_TRUE(all["sub.d"].Directory);
  EXPECT_TRUE(all["."].Directory);
  EXPECT_FALSE(all["a.jpg"].Directory);
  EXPECT_EQ(all["a.jpg"].Size, 5);
  EXPECT_TRUE(all[".hidden"].Hidden);
  EXPECT_FALSE(all["a.jpg"].Hidden);

  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.jpg", {"a.jpg"}},
      {"?.bmp", {"b.bmp"}},
      {"*.d", {"sub.d"}},
      {"*.gif", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> found;
    for (const TSearchRec& r : FindFiles(dir.Path(), c.pattern)) found.push_back(r.Name);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.names);
  }
  EXPECT_TRUE(FindFiles(dir.File("missing"), "*.*").empty());
}

TEST(Files, ExistsCreateAndDelete) {
  TempDir dir;
  WriteText(dir.File("f"), "x");
  EXPECT_TRUE(FileExists(dir.File("f")));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir.File("g")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(DirectoryExists(dir.Path()));
  EXPECT_FALSE(DirectoryExists(dir.File("f")));
  EXPECT_TRUE(CreateDir(dir.File("d")));
  EXPECT_TRUE(DirectoryExists(dir.File("d")));
  EXPECT_FALSE(CreateDir(dir.File("d")));
  EXPECT_TRUE(DeleteFile(dir.File("f")));
  EXPECT_FALSE(FileExists(dir.File("f")));
  EXPECT_FALSE(DeleteFile(dir.File("f")));
}

TEST(Files, RenameFileNeverOverwrites) {
  TempDir dir;
  WriteText(dir.File("a"), "A");
  WriteText(dir.File("b"), "B");
  std::string why;
  EXPECT_FALSE(RenameFile(dir.File("a"), dir.File("b"), &why));
  EXPECT_EQ(why, std::strerror(EEXIST)) << "the system's reason";
  EXPECT_EQ(ReadText(dir.File("a")), "A");
  EXPECT_EQ(ReadText(dir.File("b")), "B");
  EXPECT_TRUE(RenameFile(dir.File("a"), dir.File("c")));
  EXPECT_FALSE(FileExists(dir.File("a")));
  EXPECT_EQ(ReadText(dir.File("c")), "A");
  EXPECT_FALSE(RenameFile(dir.File("missing"), dir.File("d")));
}

TEST(Files, ReadOnlyMeansNotWritableByThisProcess) {
  TempDir dir;
  // Reachable for an unprivileged user: the folder is opened up, the files keep their modes.
  chmod(dir.Path().c_str(), 0755);
  const std::string locked = dir.File("locked"), open = dir.File("open"), missing = dir.File("missing");
  WriteText(locked, "x");
  WriteText(open, "x");
  chmod(locked.c_str(), 0444);
  chmod(open.c_str(), 0666);

  // This process: the answer agrees with whether the file can really be opened for writing
  // (root may write a 0444 file, so there it is not read-only).
  const int fd = ::open(locked.c_str(), O_WRONLY);
  const bool writable = fd >= 0;
  if (fd >= 0) close(fd);
  EXPECT_EQ(IsReadOnly(locked), !writable);
  EXPECT_EQ(writable, geteuid() == 0);
  EXPECT_FALSE(IsReadOnly(open));
  EXPECT_TRUE(IsReadOnly(missing));

  // An ordinary user sees the 0444 file as read-only and the 0666 one as writable.
  const int bits = InChild(true, [&] { return (IsReadOnly(locked) ? 1 : 0) | (IsReadOnly(open) ? 2 : 0); });
  EXPECT_EQ(bits, 1);
}

TEST(Files, SetFileTimeRoundsToEvenSecondsWithinRange) {
  TempDir dir;
  const std::string f = dir.File("f");
  WriteText(f, "x");
  struct Case {
    TDateTime set;
    bool ok;
    TDateTime expected;
  };
  const Case cases[] = {
      {{2008, 9, 26, 11, 22, 33}, true, {2008, 9, 26, 11, 22, 32}},
      {{2008, 9, 26, 11, 22, 34}, true, {2008, 9, 26, 11, 22, 34}},
      {{1980, 1, 1, 0, 0, 1}, true, {1980, 1, 1, 0, 0, 0}},
      {{2107, 12, 31, 23, 59, 59}, true, {2107, 12, 31, 23, 59, 58}},
      {{1979, 12, 31, 23, 59, 58}, false, {}},
      {{2108, 1, 1, 0, 0, 0}, false, {}},
      {{2010, 2, 30, 0, 0, 0}, false, {}},  // no such day
  };
  TDateTime last = *GetFileTime(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set.Year) + "-" + std::to_string(c.set.Month) + "-" + std::to_string(c.set.Day) +
                 " " + std::to_string(c.set.Second));
    EXPECT_EQ(SetFileTime(f, c.set), c.ok);
    const auto now = GetFileTime(f);
    ASSERT_TRUE(now);
    EXPECT_TRUE(*now == (c.ok ? c.expected : last));
    last = *now;
  }
  EXPECT_FALSE(SetFileTime(dir.File("missing"), {2008, 9, 26, 11, 22, 33}));
  EXPECT_FALSE(GetFileTime(dir.File("missing")));
}

TEST(Files, ReadFileBytesHonoursTheCap) {
  TempDir dir;
  WriteText(dir.File("f"), "abcdef");
  const auto all = ReadFileBytes(dir.File("f"), 6);
  ASSERT_TRUE(all);
  EXPECT_EQ(std::string(all->begin(), all->end()), "abcdef");
  EXPECT_FALSE(ReadFileBytes(dir.File("f"), 5));
  EXPECT_FALSE(ReadFileBytes(dir.Path(), 1000));  // a folder
  EXPECT_FALSE(ReadFileBytes(dir.File("missing"), 1000));
}

TEST(Files, WriteFileAtomicReplacesOrLeavesTheOldFile) {
  TempDir dir;
  const std::string f = dir.File("f.txt");
  const std::string old = "old contents";
  WriteText(f, old);
  chmod(f.c_str(), 0640);

  // The disk refuses the data part way (a file size limit stands in for a full disk).
  const std::string big(100000, 'n');
  const int rc = InChild(false, [&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool ok = WriteFileAtomic(f, big.data(), big.size(), &error);
    return ok ? 0 : error.find(f) != std::string::npos ? 1 : 2;
  });
  EXPECT_EQ(rc, 1);  // failed, and the message names the file
  EXPECT_EQ(ReadText(f), old);
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"f.txt"});  // no temporary left

  // A folder the process may not write in.
  chmod(dir.Path().c_str(), 0755);
  std::filesystem::create_directory(dir.File("ro"));
  const std::string inRo = dir.File("ro/g.txt");
  WriteText(inRo, old);
  chmod(inRo.c_str(), 0666);
  chmod(dir.File("ro").c_str(), 0555);
  EXPECT_EQ(InChild(true, [&] { return WriteFileAtomic(inRo, "new", 3) ? 0 : 1; }), 1);
  EXPECT_EQ(ReadText(inRo), old);

  // Success replaces the contents and keeps the old file's mode; a new file gets the mode asked for.
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(f, "new", 3, &error)) << error;
  EXPECT_EQ(ReadText(f), "new");
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(WriteFileAtomic(dir.File("h.txt"), "", 0, nullptr, 0600));
  ASSERT_EQ(stat(dir.File("h.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
}

// A file written as it arrives: hidden under a temporary name until Commit gives it its mode and
// its name; one left uncommitted, or whose writing failed, leaves nothing and the old file.
TEST(Files, AtomicFileAppearsOnlyWhenCommitted) {
  TempDir dir;
  const std::string f = dir.File("prog");
  WriteText(f, "old");
  {
    TAtomicFile file(f);
    ASSERT_TRUE(file.Ok()) << file.Error();
    const ByteRange part{"half", 4};
    ASSERT_TRUE(file.Write(std::span(&part, 1)));
    EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"prog"}) << "a file being written has no name";
    EXPECT_EQ(ReadText(f), "old");
    char back[4] = {};
    EXPECT_EQ(pread(file.Fd(), back, 4, 0), 4) << "what was written can be read back before the commit";
    EXPECT_EQ(std::string(back, 4), "half");
  }
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"prog"});
  EXPECT_EQ(ReadText(f), "old");

  {
    TAtomicFile file(f);
    const ByteRange parts[] = {{"#!/bin/sh", 9}, {"\n", 1}};
    ASSERT_TRUE(file.Write(parts));
    struct stat st {};
    ASSERT_EQ(fstat(file.Fd(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0u) << "executable before it is complete";
    ASSERT_TRUE(file.Commit(0755)) << file.Error();
  }
  EXPECT_EQ(ReadText(f), "#!/bin/sh\n");
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"prog"});

  TAtomicFile nowhere(dir.File("missing/prog"));
  EXPECT_FALSE(nowhere.Ok());
  EXPECT_NE(nowhere.Error().find(dir.File("missing/prog")), std::string::npos) << nowhere.Error();
  EXPECT_FALSE(nowhere.Commit(0755));
}

// Readers that must not read a file this program is writing ask by its name, relative, absolute
// or through a link; two writers of one file count as two.
TEST(Files, BeingWrittenWhileAnAtomicFileOfItLives) {
  TempDir dir;
  const std::string f = dir.File("a.jpg");
  WriteText(f, "old");
  std::filesystem::create_symlink(f, dir.File("link.jpg"));
  EXPECT_FALSE(BeingWritten(f));
  {
    auto first = std::make_unique<TAtomicFile>(dir.File("link.jpg"));
    const std::string here = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_TRUE(BeingWritten("a.jpg"));
    ASSERT_EQ(chdir(here.c_str()), 0);
    EXPECT_TRUE(BeingWritten(f));
    EXPECT_TRUE(BeingWritten(dir.File("link.jpg")));
    EXPECT_FALSE(BeingWritten(dir.File("b.jpg")));
    TAtomicFile second(f);
    first.reset();
    EXPECT_TRUE(BeingWritten(f));
  }
  EXPECT_FALSE(BeingWritten(f));
  EXPECT_FALSE(BeingWritten(dir.File("link.jpg")));
}

TEST(Files, WriteFileAtomicThroughALinkWritesTheFileItNames) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  const std::string target = dir.File("real/photo.jpg"), link = dir.File("photo.jpg");
  WriteText(target, "old");
  chmod(target.c_str(), 0640);
  ASSERT_EQ(symlink("real/photo.jpg", link.c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(link, "new", 3, &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadText(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FileNamesIn(dir.File("real")), std::vector<std::string>{"photo.jpg"});
}

// A file made of pieces: written in order, empty pieces skipped, more pieces than one writev call
// takes; a disk that refuses the data part way leaves the old file and no temporary.
TEST(Files, WriteFileAtomicFromPieces) {
  TempDir dir;
  const std::string f = dir.File("f.bin");
  std::vector<std::string> parts;
  for (int i = 0; i < 3000; ++i) parts.push_back(i % 7 == 3 ? "" : std::to_string(i) + ",");
  std::vector<ByteRange> pieces;
  std::string want;
  for (const std::string& p : parts) {
    pieces.push_back({p.data(), p.size()});
    want += p;
  }
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(f, pieces, &error)) << error;
  EXPECT_EQ(ReadText(f), want);

  const std::string big(40000, 'n');
  const std::vector<ByteRange> bigPieces(5, ByteRange{big.data(), big.size()});
  const int rc = InChild(false, [&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{60000, 60000};  // the second piece is cut short, the third refused
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string e;
    return WriteFileAtomic(f, bigPieces, &e) ? 0 : e.find(f) != std::string::npos ? 1 : 2;
  });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(ReadText(f), want);
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"f.bin"});
}

// A FIFO, a socket, a device or a folder named like a file: every reader refuses it at once with
// the same reason, where an open() without O_NONBLOCK would wait for a FIFO's writer for ever.
TEST(Files, ReadersRefuseWhatIsNoRegularFileWithoutWaiting) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"FIFO", MakeFifo(dir.File("pipe.jpg"))},
      {"socket", MakeSocket(dir.File("sock.bmp"))},
      {"device", MakeDeviceLink(dir.File("big.bmp"))},
      {"folder", dir.File("folder.gif")},
  };
  ASSERT_TRUE(CreateDir(dir.File("folder.gif")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In a child that the alarm ends, so that a reader that waits fails the test instead of hanging it.
    const int rc = InChild(false, [&] {
      alarm(5);
      std::string error;
      if (ReadFileBytes(c.file, 1 << 20, &error) || error != "通常のファイルではありません") return 1;
      TFileReader reader(c.file);
      std::vector<uint8_t> head;
      if (reader.Ok() || !reader.NotRegular() || reader.ReadUpTo(head, 16) || reader.Writable()) return 2;
      return reader.Error() == "通常のファイルではありません" ? 0 : 3;
    });
    EXPECT_EQ(rc, 0);
  }
  // A missing file is no "not regular" file: the system's reason.
  TFileReader missing(dir.File("missing.jpg"));
  EXPECT_FALSE(missing.Ok());
  EXPECT_FALSE(missing.NotRegular());
  EXPECT_EQ(missing.Error(), std::strerror(ENOENT));
}

// Everything a reader learns comes from the one descriptor it opened: a file renamed over the name
// afterwards changes nothing it reports.
TEST(Files, AFileReaderAnswersFromItsOwnDescriptor) {
  TempDir dir;
  chmod(dir.Path().c_str(), 0777);
  const std::string f = dir.File("f.jpg"), other = dir.File("other");
  WriteText(f, "first contents");
  WriteText(other, "second, longer contents");
  chmod(f.c_str(), 0644);
  TFileReader reader(f);
  ASSERT_TRUE(reader.Ok()) << reader.Error();
  struct stat before {};
  ASSERT_EQ(stat(f.c_str(), &before), 0);
  ASSERT_EQ(rename(other.c_str(), f.c_str()), 0);
  chmod(f.c_str(), 0444);
  EXPECT_EQ(reader.Stat().st_ino, before.st_ino);
  EXPECT_EQ(reader.Stat().st_size, 14);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(reader.ReadUpTo(bytes, 5));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
  ASSERT_TRUE(reader.ReadRest(bytes, 1000));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first contents");
  EXPECT_TRUE(reader.Writable()) << "the 0644 file that was opened";

  // Writable means writable by this user: to nobody, the 0444 file now under the name is not.
  EXPECT_EQ(InChild(true, [&] {
              TFileReader mine(f);
              return mine.Ok() && !mine.Writable() ? 0 : 1;
            }),
            0);
  std::vector<uint8_t> capped;
  TFileReader again(f);
  EXPECT_FALSE(again.ReadRest(capped, 10));
  EXPECT_EQ(again.Error(), "ファイルが大きすぎます");
}

// Renaming over a file needs no right to write it, so without a check of its own a writer would
// replace a file its user may not write. Every writer refuses such a file, and says so.
TEST(Files, WritersRefuseAFileTheUserMayNotWrite) {
  TempDir dir;
  // The folder is open to everyone: only the files' own modes stand in the way.
  chmod(dir.Path().c_str(), 0777);
  const std::string locked = dir.File("locked.jpg"), open = dir.File("open.jpg");
  WriteText(locked, "kept");
  WriteText(open, "old");
  chmod(locked.c_str(), 0444);
  chmod(open.c_str(), 0666);
  const int rc = InChild(true, [&] {
    std::string error;
    if (WriteFileAtomic(locked, "new", 3, &error)) return 1;
    if (error != locked + ": 書き込みが許可されていないファイルです") return 2;
    TAtomicFile file(locked);
    if (file.Ok() || file.Error() != error || errno != EACCES) return 3;
    return WriteFileAtomic(open, "new", 3, &error) ? 0 : 4;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadText(locked), "kept");
  EXPECT_EQ(ReadText(open), "new");
  EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"locked.jpg", "open.jpg"}));

  // Root may write the 0444 file, as a write in place could.
  if (geteuid() == 0) {
    ASSERT_TRUE(WriteFileAtomic(locked, "root", 4));
    EXPECT_EQ(ReadText(locked), "root");
  }
}

namespace {

// Makes every open() with O_TMPFILE in this process fail with EOPNOTSUPP, as on a file system
// without anonymous files (seccomp; the flag is the third argument of openat).
bool RefuseAnonymousFiles() {
  constexpr uint32_t kTmpFileBit = uint32_t(O_TMPFILE & ~O_DIRECTORY);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpFileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Starts a child that writes half of a big file through TAtomicFile and then waits, kills it
// there with SIGKILL and returns true when it was killed while waiting.
bool KillWhileWriting(const std::string& name, bool anonymousFiles) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!anonymousFiles && !RefuseAnonymousFiles()) _exit(1);
    const std::string half(8 << 20, 'h');
    TAtomicFile file(name);
    const ByteRange part{half.data(), half.size()};
    if (!file.Write(std::span(&part, 1))) _exit(2);
    (void)!write(ready[1], "w", 1);
    pause();
    _exit(3);
  }
  close(ready[1]);
  char c = 0;
  const bool waiting = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return waiting && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// A writer killed in the middle of its write leaves nothing behind: the file being written has no
// name until it is complete. Tested on this folder's file system and on a tmpfs where root can
// mount one (both have anonymous files).
TEST(Files, AWriterKilledMidWayLeavesNoFile) {
  TempDir dir;
  SmallDisk disk(64 << 20);
  std::vector<std::string> folders{dir.Path()};
  if (disk.Mounted()) folders.push_back(disk.Path());
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const std::string existing = folder + "/old.bmp", fresh = folder + "/new.bmp";
    WriteText(existing, "old");
    ASSERT_TRUE(KillWhileWriting(existing, true));
    ASSERT_TRUE(KillWhileWriting(fresh, true));
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"old.bmp"});
    EXPECT_EQ(ReadText(existing), "old");
  }
}

// Where the file system has no anonymous files, the writers fall back to a hidden temporary
// file: written, replaced and cleaned up as before (a kill then leaves that file, which is why
// the anonymous file comes first).
TEST(Files, WithoutAnonymousFilesANamedTemporaryFileServes) {
  TempDir dir;
  const std::string f = dir.File("f.txt"), g = dir.File("g.txt");
  WriteText(f, "old");
  chmod(f.c_str(), 0640);
  const int rc = InChild(false, [&] {
    if (!RefuseAnonymousFiles()) return 1;
    if (open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP) return 2;
    {
      TAtomicFile file(f);
      const ByteRange part{"half", 4};
      if (!file.Write(std::span(&part, 1)) || FileNamesIn(dir.Path()).size() != 2) return 3;
    }
    if (FileNamesIn(dir.Path()) != std::vector<std::string>{"f.txt"}) return 4;
    std::string error;
    if (!WriteFileAtomic(f, "new", 3, &error) || !WriteFileAtomic(g, "fresh", 5, &error, 0600)) return 5;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadText(f), "new");
  EXPECT_EQ(ReadText(g), "fresh");
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(stat(g.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"f.txt", "g.txt"}));
  // A kill in the middle then leaves the hidden file: the limit of this way.
  ASSERT_TRUE(KillWhileWriting(f, false));
  EXPECT_EQ(FileNamesIn(dir.Path()).size(), 3u);
  EXPECT_EQ(ReadText(f), "new");
}

// A write through a symbolic link writes the file the link names, creating it when the link
// dangles, as a write through the link would; the link stays a link. A loop is an error that
// names the file, and nothing is made.
TEST(Files, WritingThroughALinkThatDanglesOrLoops) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  struct Link {
    const char* name;
    const char* to;
  };
  struct Case {
    const char* what;
    std::vector<Link> links;  // made in order
    const char* written;      // name written through
    const char* created;      // the file that must hold the bytes afterwards; nullptr: an error
  } cases[] = {
      {"relative, into a sub-folder", {{"a.jpg", "real/a.jpg"}}, "a.jpg", "real/a.jpg"},
      {"relative to the link's own folder", {{"real/b.jpg", "../b-target.jpg"}}, "real/b.jpg", "b-target.jpg"},
      {"absolute", {{"c.jpg", "@/real/c.jpg"}}, "c.jpg", "real/c.jpg"},
      {"a chain of two", {{"d.jpg", "d2.jpg"}, {"d2.jpg", "real/d.jpg"}}, "d.jpg", "real/d.jpg"},
      {"a loop of two", {{"e.jpg", "e2.jpg"}, {"e2.jpg", "e.jpg"}}, "e.jpg", nullptr},
      {"a link to itself", {{"f.jpg", "f.jpg"}}, "f.jpg", nullptr},
      {"into a missing folder", {{"g.jpg", "nowhere/g.jpg"}}, "g.jpg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Link& l : c.links) {
      const std::string to = l.to[0] == '@' ? dir.Path() + (l.to + 1) : l.to;
      ASSERT_EQ(symlink(to.c_str(), dir.File(l.name).c_str()), 0);
    }
    const std::vector<std::string> before = FileNamesIn(dir.Path());
    std::string error;
    const bool ok = WriteFileAtomic(dir.File(c.written), "new", 3, &error);
    EXPECT_EQ(ok, c.created != nullptr) << error;
    for (const Link& l : c.links) EXPECT_TRUE(std::filesystem::is_symlink(dir.File(l.name))) << l.name;
    if (c.created) {
      EXPECT_EQ(ReadText(dir.File(c.created)), "new");
      EXPECT_EQ(ReadText(dir.File(c.written)), "new");
    } else {
      EXPECT_EQ(error.rfind(dir.File(c.written) + ": ", 0), 0u) << error;
      EXPECT_EQ(FileNamesIn(dir.Path()), before);
    }
  }
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir.File("e.jpg"), "new", 3, &error));
  EXPECT_EQ(error, dir.File("e.jpg") + ": シンボリックリンクが循環しているか、たどる数が多すぎます");
  EXPECT_EQ(FileNamesIn(dir.File("real")), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("real/b.jpg")));
}

TEST(Files, NameParts) {
  struct Case {
    const char* name;
    const char* path;
    const char* file;
    const char* ext;
  };
  const Case cases[] = {
      {"/home/u/IMG_0001.JPG", "/home/u/", "IMG_0001.JPG", ".JPG"},
      {"/a/b.c/d", "/a/b.c/", "d", ""},
      {"/a/x.tar.gz", "/a/", "x.tar.gz", ".gz"},
      {"plain", "", "plain", ""},
      {"/folder/", "/folder/", "", ""},
      {"/", "/", "", ""},
      {"写真/旅行.jpeg", "写真/", "旅行.jpeg", ".jpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
  }
  EXPECT_EQ(ChangeFileExt("/a/b.jpg", ".bmp"), "/a/b.bmp");
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".bmp"), "/a.d/b.bmp");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(UpperCase("abc.jpg写"), "ABC.JPG写");
  EXPECT_EQ(LowerCase("ABC.JPEG"), "abc.jpeg");
}

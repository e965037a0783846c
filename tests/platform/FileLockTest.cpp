// The lock that marks a file as in use: held within this process and by another, let go of when
// its holder is killed, never inherited by a program the holder starts, and refused where the
// file cannot be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileLock.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

extern char** environ;

namespace {

// A process that holds the lock of name until it is killed.
pid_t HoldInChild(const std::string& name) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    TFileLock lock;
    const char taken = lock.TryTake(name) == TFileLock::Taken ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  const bool ok = read(ready[0], &taken, 1) == 1 && taken == 'y';
  close(ready[0]);
  if (!ok && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

TEST(FileLock, OneHolderAtATimeAlsoWithinOneProcess) {
  TempDir dir;
  const std::string name = dir.File("Undo000000FF.lock");
  TFileLock first, second;
  EXPECT_EQ(first.TryTake(name), TFileLock::Taken);
  EXPECT_TRUE(first.Holds());
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(second.TryTake(name), TFileLock::Held);
  EXPECT_FALSE(second.Holds());
  first.Release();
  EXPECT_TRUE(files::FileExists(name)) << "let go without removing";
  EXPECT_EQ(second.TryTake(name), TFileLock::Taken);
  second.Release(true);
  EXPECT_FALSE(files::FileExists(name));
}

TEST(FileLock, AKilledHolderLetsGo) {
  TempDir dir;
  const std::string name = dir.File("run.lock");
  const pid_t holder = HoldInChild(name);
  ASSERT_GT(holder, 0);
  TFileLock lock;
  EXPECT_EQ(lock.TryTake(name), TFileLock::Held);
  Kill(holder);
  EXPECT_EQ(lock.TryTake(name), TFileLock::Taken);
}

TEST(FileLock, AProgramStartedByTheHolderDoesNotHoldIt) {
  TempDir dir;
  const std::string name = dir.File("run.lock");
  TFileLock lock;
  ASSERT_EQ(lock.TryTake(name), TFileLock::Taken);
  pid_t started = -1;
  char sleep[] = "sleep", seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&started, "sleep", nullptr, nullptr, argv, environ), 0);
  lock.Release();
  // The started program lets go as its exec closes the file, which may come a moment after
  // posix_spawn returns; a copy that kept it would hold it for its 30 s.
  TFileLock again;
  for (int i = 0; i < 100 && again.TryTake(name) == TFileLock::Held; ++i) usleep(10000);
  EXPECT_TRUE(again.Holds()) << "the started program kept the lock";
  Kill(started);
}

TEST(FileLock, AFileThatCannotBeMadeFails) {
  TempDir dir;
  TFileLock lock;
  std::string why;
  EXPECT_EQ(lock.TryTake(dir.File("missing/run.lock"), &why), TFileLock::Failed);
  EXPECT_EQ(why, dir.File("missing/run.lock") + ": " + std::strerror(ENOENT));
  EXPECT_FALSE(lock.Holds());
}

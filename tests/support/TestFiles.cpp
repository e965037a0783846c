/*
 * Sets up the process environment and builds disposable things for tests: temporary folders, a
 * tiny tmpfs, FIFOs, sockets, device links and inotify watchers. It also forks children that run
 * with lowered rights, runs shell commands, reads and writes whole files and caps the address
 * space. Owning classes release their folder, mount, descriptor or thread in the destructor.
 * TempDir sits under SmallDisk, and inotify descriptors sit under the two counters. Failures
 * either throw std::runtime_error or mark the current gtest test as failed.
 */
#include "support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <grp.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Canvas.h"

void PrepareTestEnvironment() {
  // Overwrite flag 0 keeps a QT_QPA_PLATFORM the caller already set, for example to see a real
  // display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Function-local statics live until exit, so the paths in the environment stay valid and the
  // folders are removed at exit.
  static TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  static TempDir dataHome;
  setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
}

void PrepareTestFonts() { InstallFontSubstitutions(); }

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X characters in place and creates the folder with mode 0700.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kestrel-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Write rights are added back first, because a test may leave folders read-only and remove_all
  // could not empty them; every error lands in ec and is ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

SmallDisk::SmallDisk(std::size_t bytes) {
  // Without root, why_ holds the reason and mounted_ stays false, so the tmpfs is never unmounted.
  if (geteuid() != 0) {
    why_ = "mounting a small tmpfs needs root";
    return;
  }
  // With the default of 256 * 1024 this gives "size=262144,mode=0700".
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // A detached unmount succeeds even while files on it are open. The dir_ member is destroyed
  // after this body runs, so the folder is removed only after the unmount.
  if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  const int fd = open(File(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create the filler file");
  const std::vector<char> block(4096, 'x');
  // Whole 4096-byte blocks are written until one is refused, then single bytes take the remainder
  // smaller than a block.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

namespace {

// An inotify descriptor watching folder for mask.
int WatchFolder(const std::string& folder, uint32_t mask) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || inotify_add_watch(fd, folder.c_str(), mask) < 0) throw std::runtime_error("cannot watch " + folder);
  return fd;
}

// Adds the names of the pending events that carry one of the bits of mask to seen, and returns
// how often name is among them.
int CountEvents(int fd, uint32_t mask, std::vector<std::string>& seen, const std::string& name) {
  // The buffer is aligned so that its bytes can be read as inotify_event records.
  alignas(inotify_event) char buf[64 * 1024];
  // The descriptor is non-blocking, so read returns -1 once no events are pending and the loop
  // ends without waiting.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      // Events with len 0 concern the watched folder itself and carry no name.
      if (e->len && (e->mask & mask)) seen.emplace_back(e->name);
      // Each record is a header followed by len name bytes, NUL-padded, so this steps to the next
      // record.
      p += sizeof(inotify_event) + e->len;
    }
  }
  // The count covers every event seen since construction, not just this call's.
  return int(std::count(seen.begin(), seen.end(), name));
}

}  // namespace

// The kernel merges an event into an equal one just before it: the events between two arrivals
// (the temporary file's creation) or two opens (the close) keep them apart.
RenameCounter::RenameCounter(const std::string& folder)
    : fd_(WatchFolder(folder, IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE)) {}

RenameCounter::~RenameCounter() { close(fd_); }

// Both renames in (IN_MOVED_TO) and creations (IN_CREATE) count as arrivals; IN_CLOSE_WRITE is
// watched only to keep such events apart.
int RenameCounter::Count(const std::string& name) { return CountEvents(fd_, IN_MOVED_TO | IN_CREATE, seen_, name); }

OpenCounter::OpenCounter(const std::string& folder) : fd_(WatchFolder(folder, IN_OPEN | IN_CLOSE)) {}

OpenCounter::~OpenCounter() { close(fd_); }

// Only opens are counted; closes are watched so that two opens in a row are not merged.
int OpenCounter::Count(const std::string& name) { return CountEvents(fd_, IN_OPEN, seen_, name); }

std::string MakeFifo(const std::string& name) {
  // The 0666 mode is still reduced by the process umask.
  if (mkfifo(name.c_str(), 0666) != 0) ADD_FAILURE() << "cannot make the FIFO " << name << ": " << std::strerror(errno);
  return name;
}

std::string MakeSocket(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, hence the check with >=.
  if (name.size() >= sizeof address.sun_path) {
    ADD_FAILURE() << "too long a name for a socket: " << name;
    return name;
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The file stays when the socket is closed.
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    ADD_FAILURE() << "cannot make the socket " << name << ": " << std::strerror(errno);
  if (fd >= 0) close(fd);
  return name;
}

std::string MakeDeviceLink(const std::string& name) {
  if (symlink("/dev/zero", name.c_str()) != 0)
    ADD_FAILURE() << "cannot link " << name << " to /dev/zero: " << std::strerror(errno);
  return name;
}

WatchedFifo::WatchedFifo(const std::string& name, int graceMs) : name_(MakeFifo(name)) {
  // The thread is declared after name_, stop_ and waits_, so all three are initialised before it
  // starts.
  thread_ = std::thread([this, graceMs] {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Until graceMs has passed the thread only sleeps, polling every 20 ms.
      if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(graceMs)) continue;
      // Succeeds only while a reader holds the other end, as one waiting in open() does.
      const int fd = open(name_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ++waits_;
        close(fd);
      }
    }
  });
}

WatchedFifo::~WatchedFifo() {
  // The loop sees stop_ within one 20 ms sleep, so join returns shortly after.
  stop_ = true;
  thread_.join();
}

bool RanAsNobody() {
  if (geteuid() != 0) return false;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // The filter makes the copy run only this one test.
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) {
    ADD_FAILURE() << "there is no user nobody to run the test as";
    return true;
  }
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    // dup2 gives the new descriptors no close-on-exec flag, so stdout and stderr survive exec
    // while the pipe's own ends close.
    dup2(out[1], 1);
    dup2(out[1], 2);
    // Groups and gid must be dropped before the uid; after setuid the child could no longer change
    // them. Exit codes 125, 124 and 126 tell the failing step apart.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(125);
    // The folders of the test and of this process are root's own.
    setenv("HOME", "/nonexistent", 1);
    if (chdir("/") != 0) _exit(124);
    // The program re-executes its own binary; "test-as-nobody" becomes its argv[0].
    execl("/proc/self/exe", "test-as-nobody", filter.c_str(), static_cast<char*>(nullptr));
    _exit(126);
  }
  // The parent closes its write end, so read returns 0 once the child and its copies have exited.
  close(out[1]);
  std::string output;
  char buf[4096];
  // A read interrupted by a signal is retried; any other error ends the loop.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n > 0) output.append(buf, std::size_t(n));
    else if (errno != EINTR) break;
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as the user nobody:\n" << output;
  // A copy that ran nothing would pass without proving anything.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  return true;
}

std::string TestData(const std::string& relative) { return std::string(TESTDATA_PATH) + "/" + relative; }

std::vector<uint8_t> ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + fileName);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The one check after write catches both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

void WriteText(const std::string& fileName, const std::string& text) {
  WriteAll(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& fileName) {
  const auto b = ReadAll(fileName);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorting makes the result independent of the directory's order.
  std::sort(names.begin(), names.end());
  return names;
}

int AsOrdinaryUser(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A non-root caller runs body under its own identity. Exit code 100 means the rights could not
    // be dropped. The result passes through an exit status, so only its low 8 bits survive: 256
    // becomes 0.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  // Returns -1 when fork or waitpid fails.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  // A command ended by a signal gives -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

bool BoundAddressSpace(std::size_t extraBytes) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  // The first field of statm is the total program size in pages.
  statm >> pages;
  // For example, 50000 pages of 4096 bytes plus 1 MiB of extra gives a limit of 205848576 bytes.
  // Because the soft and hard limits are equal, an unprivileged process cannot raise the limit
  // again.
  const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extraBytes);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

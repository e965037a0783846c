// The program binary as a desktop runs it (offscreen, in a private data home). Ended by the
// signals of logout, kill and Ctrl+C it closes as File > 終了 does: settings written, history
// removed, status 0. The history files of a run killed outright are removed by the next start,
// never those of a copy still running.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

extern char** environ;

namespace {
using namespace std::chrono_literals;

// A user's session of its own: data home, runtime folder, home and a folder of pictures.
struct Session {
  std::string DataFolder() const { return data.Path() + "/TARNLIB/kestrelframe/"; }
  std::string Settings() const { return DataFolder() + "kestrelframe.INI"; }
  // The history's files in the data folder: slot files and lock files.
  std::vector<std::string> HistoryFiles() const {
    std::vector<std::string> found;
    if (!files::DirectoryExists(DataFolder())) return found;
    for (const std::string& name : FileNamesIn(DataFolder()))
      if (name.rfind("Undo", 0) == 0) found.push_back(name);
    return found;
  }
  // The run ids that have a first state written ("Undo<id>_001.$x$").
  std::set<std::string> Runs() const {
    std::set<std::string> ids;
    for (const std::string& name : HistoryFiles())
      if (name.size() == 20 && name.compare(12, 8, "_001.$x$") == 0) ids.insert(name.substr(4, 8));
    return ids;
  }

  TempDir data, runtime, home, pictures;
};

// A running copy of the program, killed at the end of the test if it still runs.
class Program {
 public:
  Program(const Session& s, const std::vector<std::string>& args) : session_(s) {
    before_ = s.Runs();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + s.data.Path(),
                                    "XDG_RUNTIME_DIR=" + s.runtime.Path(), "HOME=" + s.home.Path()};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0 &&
          v.rfind("XDG_RUNTIME_DIR=", 0) != 0 && v.rfind("HOME=", 0) != 0)
        env.push_back(v);
    }
    std::vector<std::string> argv = {KESTRELFRAME_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argp.push_back(nullptr);
    envp.push_back(nullptr);
    // Started as a desktop starts it: every signal handled by default, none blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, argv[0].c_str(), nullptr, &attr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
  }
  ~Program() {
    if (pid_ > 0) End(SIGKILL);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Waits until the program's history holds its first state: the program is up. Its run id, ""
  // when it did not come up within 20 s.
  std::string AwaitUp() {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      for (const std::string& id : session_.Runs())
        if (!before_.count(id)) return id;
      if (pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return {};
      }
    }
    return {};
  }

  // Sends signal and waits for the end, at most 20 s. The wait status, -1 when it did not end.
  int End(int signal) {
    if (pid_ <= 0) return status_;
    kill(pid_, signal);
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return status_;
      }
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
  }

 private:
  const Session& session_;
  std::set<std::string> before_;
  pid_t pid_ = -1;
  int status_ = -1;
};

std::string Describe(int status) {
  if (status == -1) return "did not end";
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

TEST(ProgramEnd, TheQuitSignalsCloseAsFileExitDoes) {
  struct Case {
    const char* name;
    int signal;
    bool withPicture;  // else "/U", whose message box is open
  };
  const Case cases[] = {
      {"SIGTERM (kill, logout)", SIGTERM, true},
      {"SIGINT (Ctrl+C)", SIGINT, true},
      {"SIGHUP (the terminal goes)", SIGHUP, true},
      {"SIGTERM over a message box", SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    const std::string picture = WriteFlatPicture(session.pictures.File("shown.bmp"), clRed, 64, 48);
    Program program(session, {c.withPicture ? picture : "/U"});
    ASSERT_NE(program.AwaitUp(), "") << "the program did not come up";
    if (!c.withPicture) std::this_thread::sleep_for(300ms);  // time to show the message
    const int status = program.End(c.signal);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
    ASSERT_TRUE(files::FileExists(session.Settings())) << "the settings were not written";
    EXPECT_NE(ReadText(session.Settings()).find("\nNAME1=" + std::string(c.withPicture ? picture : "") + "\n"),
              std::string::npos)
        << ReadText(session.Settings());
    EXPECT_EQ(session.HistoryFiles(), std::vector<std::string>{}) << "the history was not removed";
  }
}

TEST(ProgramHistory, AKilledRunsFilesGoAtTheNextStartARunningCopysStay) {
  Session session;
  const std::string picture = WriteFlatPicture(session.pictures.File("shown.bmp"), clBlue, 64, 48);
  std::string killedId;
  {
    Program killed(session, {picture});
    killedId = killed.AwaitUp();
    ASSERT_NE(killedId, "");
    killed.End(SIGKILL);
  }
  EXPECT_TRUE(files::FileExists(session.DataFolder() + "Undo" + killedId + "_001.$x$"))
      << "a killed run cannot remove its files";

  Program running(session, {picture});
  const std::string runningId = running.AwaitUp();
  ASSERT_NE(runningId, "");
  for (const std::string& name : session.HistoryFiles())
    EXPECT_EQ(name.find(killedId), std::string::npos) << name << " of the killed run is still there";

  Program second(session, {picture});
  const std::string secondId = second.AwaitUp();
  ASSERT_NE(secondId, "");
  EXPECT_NE(secondId, runningId);
  EXPECT_TRUE(files::FileExists(session.DataFolder() + "Undo" + runningId + "_001.$x$"))
      << "the files of a copy still running were removed";
  EXPECT_TRUE(files::FileExists(session.DataFolder() + "Undo" + runningId + ".lock"));

  for (Program* p : {&running, &second}) {
    const int status = p->End(SIGTERM);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
  }
  EXPECT_EQ(session.HistoryFiles(), std::vector<std::string>{});
}

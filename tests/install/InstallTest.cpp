// "cmake --install" into the ~/.local of a temporary home, checked as the desktop would use it:
// the files in place, the entry accepted by the validators and offered by GLib while ~/.local/bin
// is not on PATH, the caches refreshed, the installed program answering, and the uninstall target.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "forms/unithelp/Unithelp.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

// Paths under the source and build folders named by compile-time definitions, with relative
// appended after a slash.
std::string Source(const std::string& relative) { return std::string(KESTREL_SOURCE_DIR) + "/" + relative; }
std::string Build(const std::string& relative) { return std::string(KESTREL_BUILD_DIR) + "/" + relative; }

// The build folder's lists of what was installed, kept aside while a test installs elsewhere, so
// that a developer's own "uninstall" still removes their own install afterwards.
class KeptInstallLists {
 public:
  // Saves each list that exists in the build folder; a list that is absent stays absent.
  KeptInstallLists() {
    for (const char* name : kNames)
      if (files::FileExists(Build(name))) WriteAll(kept_.File(name), ReadAll(Build(name)));
  }
  // Puts each saved list back and deletes a list that did not exist before, so the build folder
  // ends as it was when this object was made; it must outlive every install or uninstall run while
  // it exists.
  ~KeptInstallLists() {
    for (const char* name : kNames) {
      if (files::FileExists(kept_.File(name))) WriteAll(Build(name), ReadAll(kept_.File(name)));
      else files::DeleteFile(Build(name));
    }
  }

 private:
  // The uninstall test reads kestrel_installed.txt to know which files the install put in place.
  static constexpr const char* kNames[] = {"install_manifest.txt", "kestrel_installed.txt"};
  TempDir kept_;
};

// cmake --install into prefix; the output (and status) of the command.
std::string Install(const std::string& prefix, int* status) {
  // Both paths are quoted and stderr is merged into the output, so a failed install shows its
  // messages in the assertion text.
  return RunCommand(std::string(KESTREL_CMAKE) + " --install " + Quote(KESTREL_BUILD_DIR) + " --prefix " + Quote(prefix) +
                        " 2>&1",
                    status);
}

// A command run as the desktop of a user whose home is home and whose PATH lacks ~/.local/bin.
std::string AsDesktopUser(const std::string& home, const std::string& command) {
  // env -i starts from an empty environment; PATH leaves out ~/.local/bin, XDG_DATA_DIRS points
  // only under the temporary home so no system-wide entries are seen, and the offscreen Qt
  // platform lets the program start without a display.
  return "env -i PATH=/usr/bin:/bin HOME=" + Quote(home) + " XDG_DATA_HOME=" + Quote(home + "/.local/share") +
         " XDG_DATA_DIRS=" + Quote(home + "/no-system-data") + " XDG_CONFIG_HOME=" + Quote(home + "/.config") +
         " XDG_RUNTIME_DIR=" + Quote(home) + " QT_QPA_PLATFORM=offscreen " + command;
}

// The processes running program (their /proc/<pid>/exe).
std::vector<pid_t> Running(const std::string& program) {
  std::vector<pid_t> found;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    // Only numeric entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    // The error_code form returns an empty path, not an exception, for a process that ends or
    // cannot be read meanwhile; the exe path must equal program exactly.
    if (std::filesystem::read_symlink(e.path() / "exe", ec).string() == program) found.push_back(pid_t(std::stoi(name)));
  }
  return found;
}

// The one process of program started within five seconds; fails the test otherwise.
pid_t Started(const std::string& program) {
  std::vector<pid_t> started;
  // Polls up to 100 times at 50 ms, five seconds in all, and stops at the first pass that finds
  // any process.
  for (int i = 0; i < 100 && started.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started = Running(program);
  }
  // Zero or several processes both fail; 0 is returned then, and callers assert that it is not 0.
  EXPECT_EQ(started.size(), 1u) << "no " << program << " was started";
  return started.size() == 1 ? started[0] : 0;
}

class Installed : public testing::Test {
 protected:
  // Installs once for the whole suite; the lists are saved before the install overwrites them.
  static void SetUpTestSuite() {
    kept_ = new KeptInstallLists;
    home_ = new TempDir;
    int status = -1;
    output_ = Install(home_->Path() + "/.local", &status);
    status_ = status;
  }
  // The temporary home is removed before the saved lists are put back.
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
    delete kept_;
    kept_ = nullptr;
  }
  // Each test stops at once with the install output if the shared install failed.
  void SetUp() override { ASSERT_EQ(status_, 0) << output_; }
  static std::string Home() { return home_->Path(); }
  static std::string In(const std::string& relative) { return home_->Path() + "/.local/" + relative; }

  // Shared by every test of the suite, with lifetimes set by the suite's set-up and tear-down.
  static inline KeptInstallLists* kept_ = nullptr;
  static inline TempDir* home_ = nullptr;
  static inline std::string output_;
  static inline int status_ = -1;
};

}  // namespace

TEST_F(Installed, FilesStandWhereTheDesktopLooksForThem) {
  struct stat st {};
  ASSERT_EQ(stat(In("bin/kestrelframe").c_str(), &st), 0);
  // The installed program must be executable by its owner.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  const char* files[] = {
      "share/kestrelframe/Help.txt",
      "share/applications/kestrelframe.desktop",
      "share/metainfo/example.kestrelframe.Kestrelframe.metainfo.xml",
      "share/icons/hicolor/scalable/apps/kestrelframe.svg",
      "share/icons/hicolor/16x16/apps/kestrelframe.png",
      "share/icons/hicolor/24x24/apps/kestrelframe.png",
      "share/icons/hicolor/32x32/apps/kestrelframe.png",
      "share/icons/hicolor/48x48/apps/kestrelframe.png",
      "share/icons/hicolor/64x64/apps/kestrelframe.png",
      "share/icons/hicolor/128x128/apps/kestrelframe.png",
      "share/icons/hicolor/256x256/apps/kestrelframe.png",
      "share/doc/kestrelframe/copyright",
      "share/doc/kestrelframe/changelog.gz",
      "share/man/man1/kestrelframe.1.gz",
  };
  for (const char* f : files) EXPECT_TRUE(files::FileExists(In(f))) << f;
  // Each PNG is a picture of its folder's size.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                             "/apps/kestrelframe.png";
    // identify reports the picture's width x height from its content, not from the folder name.
    EXPECT_EQ(RunCommand("identify -format '%wx%h' " + Quote(In(name))),
              std::to_string(size) + "x" + std::to_string(size));
  }
}

TEST_F(Installed, TheDesktopEntryNamesTheInstalledProgramInFull) {
  const std::string entry = ReadText(In("share/applications/kestrelframe.desktop"));
  // Exec must name the installed program by its full path, because the desktop PATH does not hold
  // ~/.local/bin; %u passes the file to open.
  EXPECT_NE(entry.find("\nExec=" + In("bin/kestrelframe") + " %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=image/jpeg;image/bmp;image/gif;image/png;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=kestrelframe\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName=Kestrelframe\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName[ja]="), std::string::npos);
  int status = -1;
  const std::string out =
      RunCommand("desktop-file-validate " + Quote(In("share/applications/kestrelframe.desktop")) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  // Both a zero exit status and output without "error" are required.
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
}

// GLib hides an entry whose program it cannot find on PATH; ~/.local/bin often is not on it.
TEST_F(Installed, GLibOffersTheEntryForPicturesAndStartsTheProgram) {
  for (const char* type : {"image/jpeg", "image/bmp", "image/gif", "image/png"}) {
    const std::string out = RunCommand(AsDesktopUser(Home(), std::string("gio mime ") + type + " 2>&1"));
    EXPECT_NE(out.find("Registered applications:\n\tkestrelframe.desktop\n"), std::string::npos) << type << "\n" << out;
  }
  const std::string picture = Home() + "/photo.bmp";
  WriteFlatPicture(picture, clRed, 40, 30);
  const std::string program = In("bin/kestrelframe");
  // No copy may already run, so the one found afterwards is the launched one.
  ASSERT_TRUE(Running(program).empty());
  int status = -1;
  // The program started keeps no pipe of this test open.
  RunCommand(AsDesktopUser(Home(), "gio launch " + Quote(In("share/applications/kestrelframe.desktop")) + " " +
                                        Quote(picture) + " >/dev/null 2>&1"),
             &status);
  EXPECT_EQ(status, 0);
  const pid_t started = Started(program);
  ASSERT_NE(started, 0);
  const std::string cmdline = ReadText("/proc/" + std::to_string(started) + "/cmdline");
  // /proc cmdline holds the arguments separated by NUL bytes; the picture's path must be among
  // them, showing %u passed the file.
  EXPECT_NE(cmdline.find(picture), std::string::npos) << cmdline;
  // SIGKILL keeps the started program from outliving the test.
  kill(started, SIGKILL);
}

TEST_F(Installed, TheDesktopCachesAreRefreshed) {
  int tools = -1;
  // Both tools must be found on PATH, otherwise the test is skipped.
  RunCommand("command -v update-desktop-database >/dev/null && command -v gtk-update-icon-cache >/dev/null", &tools);
  if (tools != 0)
    GTEST_SKIP() << "needs update-desktop-database and gtk-update-icon-cache (scripts/install-deps.sh)";
  const std::string mime = ReadText(In("share/applications/mimeinfo.cache"));
  for (const char* type : {"image/jpeg", "image/bmp", "image/gif", "image/png"})
    EXPECT_NE(mime.find(std::string(type) + "=kestrelframe.desktop;"), std::string::npos) << mime;
  EXPECT_TRUE(files::FileExists(In("share/icons/hicolor/icon-theme.cache")));
  // The install output must report that the desktop database was refreshed.
  EXPECT_NE(output_.find("Refreshing the desktop database"), std::string::npos) << output_;
}

TEST_F(Installed, TheMetainfoIsValid) {
  int status = -1;
  const std::string out = RunCommand(
      "appstreamcli validate --no-net " + Quote(In("share/metainfo/example.kestrelframe.Kestrelframe.metainfo.xml")) +
          " 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
  const std::string meta = ReadText(In("share/metainfo/example.kestrelframe.Kestrelframe.metainfo.xml"));
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">kestrelframe.desktop</launchable>"), std::string::npos);
  EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos);
  EXPECT_NE(meta.find("<metadata_license>MIT</metadata_license>"), std::string::npos);
  EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\""), std::string::npos);
  // Every release has its notes; every screenshot is one of the repository's, at the home page.
  std::size_t releases = 0, noted = 0;
  // Counts each release element and, separately, those with an <li> before their closing tag.
  for (std::size_t p = meta.find("<release "); p != std::string::npos; p = meta.find("<release ", p + 1)) {
    ++releases;
    const std::size_t end = meta.find("</release>", p);
    noted += end != std::string::npos && meta.substr(p, end - p).find("<li>") != std::string::npos;
  }
  // The exact count must be raised whenever a release is added to the metainfo.
  EXPECT_EQ(releases, 9u);
  EXPECT_EQ(noted, releases);
  for (const char* shot : {"main-window.png", "trapezoid-cut.png"}) {
    EXPECT_NE(meta.find(std::string(">https://www.kestrelframe.example/screenshots/") + shot + "</image>"),
              std::string::npos)
        << shot;
    // Each screenshot in the source tree must be a PNG by its content.
    EXPECT_EQ(RunCommand("identify -format '%m' " + Quote(Source(std::string("resources/screenshots/") + shot))), "PNG");
  }
}

TEST_F(Installed, TheInstalledProgramAnswersWithoutADisplay) {
  int status = -1;
  // With DISPLAY and WAYLAND_DISPLAY unset, --version must still work, and its output must start
  // with the expected line (rfind at 0 checks the prefix).
  const std::string version = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(In("bin/kestrelframe")) + " --version", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version.rfind("Kestrelframe 2022.09.26\n", 0), 0u) << version;
  const std::string help = RunCommand("env -u DISPLAY " + Quote(In("bin/kestrelframe")) + " --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
}

TEST_F(Installed, TheInstalledProgramFindsItsGuide) {
  // The guide is not beside the installed program, so the help form has to find it elsewhere.
  ASSERT_FALSE(files::FileExists(In("bin/Help.txt")));
  TfmHelp fmHelp(In("bin/kestrelframe"));
  const std::string guide = ReadText(Source("resources/Help.txt"));
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), guide);
  // Keeps the equality above from passing on an empty or cut-short guide.
  EXPECT_GT(guide.size(), 5000u);
}

// A prefix with a blank: the entry quotes the program, and GLib still starts it.
TEST(InstalledElsewhere, UnderAPrefixWithABlankTheEntryStillStartsTheProgram) {
  // Outside the Installed suite, each test saves and restores the build folder's lists itself.
  KeptInstallLists kept;
  TempDir home;
  const std::string prefix = home.Path() + "/my apps";
  int status = -1;
  const std::string out = Install(prefix, &status);
  ASSERT_EQ(status, 0) << out;
  const std::string entry = prefix + "/share/applications/kestrelframe.desktop";
  // With a blank in the prefix the Exec path must be in double quotes.
  EXPECT_NE(ReadText(entry).find("\nExec=\"" + prefix + "/bin/kestrelframe\" %u\n"), std::string::npos) << ReadText(entry);
  // The validator must print nothing at all for this entry.
  EXPECT_EQ(RunCommand("desktop-file-validate " + Quote(entry) + " 2>&1", &status), "");
  EXPECT_EQ(status, 0);
  const std::string program = prefix + "/bin/kestrelframe";
  RunCommand(AsDesktopUser(home.Path(), "gio launch " + Quote(entry) + " >/dev/null 2>&1"), &status);
  EXPECT_EQ(status, 0);
  const pid_t started = Started(program);
  ASSERT_NE(started, 0);
  kill(started, SIGKILL);
}

TEST(InstalledElsewhere, UninstallRemovesWhatTheInstallPutThere) {
  KeptInstallLists kept;
  TempDir home;
  const std::string prefix = home.Path() + "/.local";
  int status = -1;
  std::string out = Install(prefix, &status);
  ASSERT_EQ(status, 0) << out;
  // The build folder's list of installed files, one path per line.
  const std::vector<std::string> installed = [&] {
    std::vector<std::string> v;
    std::istringstream list(ReadText(Build("kestrel_installed.txt")));
    for (std::string line; std::getline(list, line);) v.push_back(line);
    return v;
  }();
  // At least 15 paths, about as many as the install test finds.
  EXPECT_GE(installed.size(), 15u);
  // Every listed path lies under the prefix, so the uninstall removes nothing elsewhere.
  for (const std::string& f : installed) EXPECT_EQ(f.rfind(prefix + "/", 0), 0u) << f;
  // The uninstall target reads the list in the build folder, which is why KeptInstallLists
  // restores it afterwards.
  out = RunCommand(std::string(KESTREL_CMAKE) + " --build " + Quote(KESTREL_BUILD_DIR) + " --target uninstall 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  for (const std::string& f : installed) EXPECT_FALSE(files::FileExists(f)) << f;
  EXPECT_FALSE(files::DirectoryExists(prefix + "/share/kestrelframe"));
  EXPECT_FALSE(files::DirectoryExists(prefix + "/share/doc/kestrelframe"));
  // The desktop no longer offers it.
  EXPECT_EQ(ReadText(prefix + "/share/applications/mimeinfo.cache").find("kestrelframe"), std::string::npos);
  // GLib, run as the desktop would run it, must no longer offer the program for JPEG pictures.
  EXPECT_EQ(RunCommand(AsDesktopUser(home.Path(), "gio mime image/jpeg 2>&1")).find("kestrelframe"), std::string::npos);
}

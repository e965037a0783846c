// Where the settings and history files go: a folder of the program's own under the data home,
// made for a new account; never the bin folder of an installed program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "forms/apunit1/model/ApUnit1DataFolder.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {
// Sets an environment variable (or removes it) for the life of the object.
class EnvVar {
 public:
  // The old value is read before the change so the destructor can put it back. A null value
  // removes the variable instead of setting it.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    // A variable that did not exist before is removed again, not set to empty.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name's text must outlive the object; every use here passes a
  // literal.
  const char* name_;
  // Left empty when the variable was unset, which keeps "unset" apart from "set to an empty
  // string".
  std::optional<std::string> old_;
};
}  // namespace

// XDG_DATA_HOME counts only when it is an absolute path: a relative or empty value falls back to
// HOME plus /.local/share, and with neither variable the result is empty.
TEST(DataFolder, DataHomeIsXdgElseTheHomesLocalShare) {
  struct Case {
    const char *xdg, *home, *expected;
  } cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg"},
      {"relative/xdg", "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Both variables are restored at the end of each pass, so no case sees another's environment.
    EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(DataHome(), c.expected);
  }
}

namespace {
int ModeOf(const std::string& path) {
  struct stat st {};
  // Gives the permission bits including the special ones, or -1 when the path cannot be stat'ed.
  return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
}  // namespace

// The data folder is TARNLIB/<program base name>/ under the data home, with a trailing slash. When
// that cannot be made, a program inside a folder named bin gets a fresh 0700 folder under TMPDIR
// plus a notice in problem. Any other program uses its own folder.
TEST(DataFolder, OwnFolderUnderTheDataHomeMadeWhenMissing) {
  struct Case {
    const char* name;
    const char* dataHome;  // relative to a fresh folder; nullptr: empty
    const char* prepare;   // made before: "" nothing, "dir" TARNLIB/kestrelframe, "file" TARNLIB as a file
    const char* program;   // the program's folder
    const char* expected;  // relative to the fresh folder; "temporary": a fresh folder under $TMPDIR
  } cases[] = {
      {"made under an existing data home", "share", "", "bin", "share/TARNLIB/kestrelframe/"},
      {"a trailing slash on the data home", "share/", "", "bin", "share/TARNLIB/kestrelframe/"},
      {"already there", "share", "dir", "bin", "share/TARNLIB/kestrelframe/"},
      {"a new account: the data home is made", "home/.local/share", "", "bin",
       "home/.local/share/TARNLIB/kestrelframe/"},
      {"a data home under a file cannot be made", "file/share", "", "bin", "temporary"},
      {"no data home, installed", nullptr, "", "bin", "temporary"},
      {"TARNLIB is a file, installed", "share", "file", "bin", "temporary"},
      {"no data home, a copy of its own", nullptr, "", "build/src", "build/src/"},
      {"TARNLIB is a file, a copy of its own", "share", "file", "build/src", "build/src/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root and TMPDIR for each case, so the temporary folder, if made, is the only entry
    // under tmp.
    TempDir root, tmp;
    EnvVar tmpdir("TMPDIR", tmp.Path().c_str());
    for (const char* f : {"bin", "build", "build/src", "share", "home"}) files::CreateDir(root.File(f));
    // A plain file, so a data home below it cannot be created.
    WriteText(root.File("file"), "not a folder");
    if (std::string(c.prepare) == "dir") {
      files::CreateDir(root.File("share/TARNLIB"));
      files::CreateDir(root.File("share/TARNLIB/kestrelframe"));
    } else if (std::string(c.prepare) == "file") {
      WriteText(root.File("share/TARNLIB"), "not a folder");
    }
    // A null data home is passed as an empty string.
    const std::string home = c.dataHome ? root.File(c.dataHome) : std::string();
    std::string problem;
    // The program's base name is kestrelframe, which names the folder under TARNLIB.
    const std::string folder = ChooseDataFolder(root.File(std::string(c.program) + "/kestrelframe"), home, &problem);
    if (std::string(c.expected) == "temporary") {
      const std::vector<std::string> made = FileNamesIn(tmp.Path());
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made[0].rfind("kestrelframe-", 0), 0u) << made[0];
      EXPECT_EQ(folder, tmp.File(made[0]) + "/");
      EXPECT_EQ(ModeOf(folder), 0700);
      EXPECT_NE(problem.find("次の起動には引き継がれません"), std::string::npos) << problem;
    } else {
      EXPECT_EQ(folder, root.File(c.expected));
      EXPECT_EQ(problem, "");
      EXPECT_TRUE(FileNamesIn(tmp.Path()).empty());
    }
    // Checked in every case, including the fallbacks.
    EXPECT_TRUE(FileNamesIn(root.File("bin")).empty()) << "nothing goes beside an installed program";
  }
}

TEST(DataFolder, AMadeDataHomeAndItsMadeParentsAreTheUsersOnly) {
  TempDir root;
  // With umask 0 nothing narrows the modes, so 0700 is what ChooseDataFolder itself asked for. The
  // umask is restored right after the call.
  const mode_t old = umask(0);  // the modes are the program's, whatever the umask lets through
  const std::string folder = ChooseDataFolder(root.File("bin/kestrelframe"), root.File("home/.local/share"));
  umask(old);
  EXPECT_EQ(folder, root.File("home/.local/share/TARNLIB/kestrelframe/"));
  // Every ancestor that had to be created gets 0700, not only the last one.
  for (const char* made : {"home", "home/.local", "home/.local/share"}) EXPECT_EQ(ModeOf(root.File(made)), 0700) << made;
}

TEST(DataFolder, TheBaseNameLosesFolderAndExtension) {
  TempDir root;
  EXPECT_EQ(ExeBaseNameOf("/opt/k/kestrel-copy.bin"), "kestrel-copy");
  EXPECT_EQ(ExeBaseNameOf("/opt/k/kestrelframe"), "kestrelframe");
  // The base name drops the directory and the extension, so the folder is named kestrel-copy under
  // TARNLIB in the given data home.
  EXPECT_EQ(ChooseDataFolder("/opt/k/kestrel-copy.bin", root.Path()), root.File("TARNLIB/kestrel-copy/"));
}

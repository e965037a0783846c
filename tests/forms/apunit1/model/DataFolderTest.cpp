// Where the settings and history files go: a folder of the program's own under the data home,
// else the program's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "forms/apunit1/model/ApUnit1DataFolder.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {
// Sets an environment variable (or removes it) for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};
}  // namespace

TEST(DataFolder, DataHomeIsXdgElseTheHomesLocalShare) {
  struct Case {
    const char *xdg, *home, *expected;
  } cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg"},
      {"", "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(DataHome(), c.expected);
  }
}

TEST(DataFolder, OwnFolderUnderTheDataHomeElseTheProgramsFolder) {
  struct Case {
    const char* name;
    const char* dataHome;  // relative to a fresh folder; nullptr: empty
    const char* prepare;   // made before: "" nothing, "dir" TARNLIB/kestrelframe, "file" TARNLIB as a file
    const char* expected;  // relative to the fresh folder
  } cases[] = {
      {"made under an existing data home", "share", "", "share/TARNLIB/kestrelframe/"},
      {"a trailing slash on the data home", "share/", "", "share/TARNLIB/kestrelframe/"},
      {"already there", "share", "dir", "share/TARNLIB/kestrelframe/"},
      {"a data home that does not exist", "missing", "", "bin/"},
      {"no data home", nullptr, "", "bin/"},
      {"TARNLIB is a file", "share", "file", "bin/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    files::CreateDir(root.File("bin"));
    files::CreateDir(root.File("share"));
    if (std::string(c.prepare) == "dir") {
      files::CreateDir(root.File("share/TARNLIB"));
      files::CreateDir(root.File("share/TARNLIB/kestrelframe"));
    } else if (std::string(c.prepare) == "file") {
      WriteText(root.File("share/TARNLIB"), "not a folder");
    }
    const std::string home = c.dataHome ? root.File(c.dataHome) : std::string();
    EXPECT_EQ(ChooseDataFolder(root.File("bin/kestrelframe"), home), root.File(c.expected));
    EXPECT_FALSE(files::DirectoryExists(root.File("missing")));
  }
}

TEST(DataFolder, TheBaseNameLosesFolderAndExtension) {
  TempDir root;
  EXPECT_EQ(ExeBaseNameOf("/opt/k/kestrel-copy.bin"), "kestrel-copy");
  EXPECT_EQ(ExeBaseNameOf("/opt/k/kestrelframe"), "kestrelframe");
  EXPECT_EQ(ChooseDataFolder("/opt/k/kestrel-copy.bin", root.Path()), root.File("TARNLIB/kestrel-copy/"));
}

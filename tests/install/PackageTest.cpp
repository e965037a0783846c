// The Debian package "cpack -G DEB" makes from the build folder: its files and dependencies,
// lintian's verdict, and, as root on a machine without it, an install with dpkg, a start of the
// installed program with a picture on a display of its own, and its removal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

// Each test gets a fresh package: SetUp runs cpack into its own TempDir, so the two tests never
// share a .deb or an output folder.
class DebPackage : public testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    // cpack runs from the build folder, whose configuration it packs; 2>&1 folds its errors into
    // out, so a failing status prints them.
    const std::string out = RunCommand("cd " + Quote(KESTREL_BUILD_DIR) + " && " + Quote(KESTREL_CPACK) +
                                           " -G DEB -B " + Quote(dir.Path()) + " 2>&1",
                                       &status);
    ASSERT_EQ(status, 0) << out;
    // The name ends in the machine's architecture as dpkg reports it; Trimmed strips dpkg's
    // newline, or the name would end in "\n" and the check below would fail.
    deb = dir.File("kestrelframe_2022.09.26_" + Trimmed(RunCommand("dpkg --print-architecture")) + ".deb");
    ASSERT_TRUE(files::FileExists(deb)) << out;
  }
  // Only trailing newlines and spaces go; leading and inner whitespace stays.
  static std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  // Reads one control field of the package; an absent field gives an empty string, so the find
  // checks on it fail.
  std::string Field(const char* name) { return Trimmed(RunCommand("dpkg-deb -f " + Quote(deb) + " " + name)); }

  TempDir dir;
  std::string deb;
};

}  // namespace

TEST_F(DebPackage, HoldsTheProgramWithItsDependenciesAndPassesLintian) {
  const std::string contents = RunCommand("dpkg-deb --contents " + Quote(deb));
  // Each path is sought with a space before and a newline after, as the last column of the
  // listing, so a name can't match inside a longer one.
  for (const char* f : {"./usr/bin/kestrelframe", "./usr/share/applications/kestrelframe.desktop",
                        "./usr/share/metainfo/example.kestrelframe.Kestrelframe.metainfo.xml",
                        "./usr/share/icons/hicolor/48x48/apps/kestrelframe.png", "./usr/share/kestrelframe/Help.txt",
                        "./usr/share/doc/kestrelframe/copyright", "./usr/share/doc/kestrelframe/changelog.gz",
                        "./usr/share/man/man1/kestrelframe.1.gz"})
    EXPECT_NE(contents.find(std::string(" ") + f + "\n"), std::string::npos) << f << "\n" << contents;
  // The staging folder leaves no trace: the entry names the program where the package puts it.
  const std::string entry = RunCommand("dpkg-deb --fsys-tarfile " + Quote(deb) +
                                       " | tar -xO ./usr/share/applications/kestrelframe.desktop");
  EXPECT_NE(entry.find("\nExec=/usr/bin/kestrelframe %u\n"), std::string::npos) << entry;
  // The package must not carry these cache files; after installing, the other test expects the
  // system's own mimeinfo.cache to list image/jpeg.
  EXPECT_EQ(contents.find("mimeinfo.cache"), std::string::npos);
  EXPECT_EQ(contents.find("icon-theme.cache"), std::string::npos);

  const std::string depends = Field("Depends");
  // Each entry is a substring check, so a version constraint after a name still passes; the font
  // entry must appear as this exact alternative list.
  for (const char* d : {"libqt6widgets6", "libqt6gui6", "libjpeg62-turbo", "libgif7", "libpng16-16", "libcurl4",
                        "libc6", "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic"})
    EXPECT_NE(depends.find(d), std::string::npos) << d << " in " << depends;
  EXPECT_NE(Field("Recommends").find("pkexec"), std::string::npos);
  EXPECT_EQ(Field("Section"), "graphics");

  int status = -1;
  // lintian's exit status is kept but not tested: warnings pass, only error lines fail.
  const std::string lintian = RunCommand("lintian " + Quote(deb) + " 2>&1", &status);
  // Error lines start with "E: "; the first line has no newline before it, so the next check looks
  // at position 0 alone.
  EXPECT_EQ(lintian.find("\nE: "), std::string::npos) << lintian;
  EXPECT_NE(lintian.rfind("E: ", 0), 0u) << lintian;
}

TEST_F(DebPackage, InstallsStartsWithAPictureAndIsRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "dpkg -i needs root; the package's contents are checked without it";
  int status = -1;
  // A present install is left alone, since the purge at the end of this test would remove it.
  RunCommand("dpkg-query -W -f='${Status}' kestrelframe 2>/dev/null | grep -q 'install ok installed'", &status);
  if (status == 0) GTEST_SKIP() << "kestrelframe is installed on this machine already; it is left as it is";

  const std::string installed = RunCommand("dpkg -i " + Quote(deb) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << installed;
  // DISPLAY is unset, so --version has to work without any display; its output must begin with the
  // name and version line.
  EXPECT_EQ(RunCommand("env -u DISPLAY /usr/bin/kestrelframe --version", &status).rfind("Kestrelframe 2022.09.26\n", 0), 0u);
  EXPECT_EQ(status, 0);
  EXPECT_NE(ReadText("/usr/share/applications/mimeinfo.cache").find("image/jpeg="), std::string::npos);

  // Started with a picture on a display of its own: its window comes, named after the picture.
  TempDir home;
  const std::string picture = home.File("photo.bmp");
  WriteFlatPicture(picture, clRed, 40, 30);
  // xvfb-run -a picks a free display; HOME and XDG_DATA_HOME point into the temp folder. xdotool
  // waits up to 20 seconds for a visible window whose name contains photo.bmp, prints that name,
  // then the program is killed.
  const std::string shown = RunCommand(
      "HOME=" + Quote(home.Path()) + " XDG_DATA_HOME=" + Quote(home.File("data")) +
      " QT_QPA_PLATFORM=xcb xvfb-run -a sh -c '" +
      "/usr/bin/kestrelframe " + picture + " & p=$!; " +
      "timeout 20 xdotool search --sync --onlyvisible --name \"photo.bmp\" getwindowname; kill $p' 2>/dev/null");
  // The window name is the program's title prefix followed by the full picture path.
  EXPECT_NE(shown.find("<TARN: Kestrelframe  Ver 2022.09.26>" + picture), std::string::npos) << shown;

  // -P purges configuration files as well, so afterwards dpkg-query no longer finds the package at
  // all.
  const std::string removed = RunCommand("dpkg -P kestrelframe 2>&1", &status);
  EXPECT_EQ(status, 0) << removed;
  EXPECT_FALSE(files::FileExists("/usr/bin/kestrelframe"));
  EXPECT_FALSE(files::FileExists("/usr/share/applications/kestrelframe.desktop"));
  RunCommand("dpkg-query -W kestrelframe 2>/dev/null", &status);
  EXPECT_NE(status, 0) << "the package is still known to dpkg";
}

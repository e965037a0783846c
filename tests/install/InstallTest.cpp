// "cmake --install" into a temporary prefix, checked as the desktop would use it.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <sys/stat.h>

#include <string>

#include "forms/unithelp/Unithelp.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    int status = -1;
    output_ = RunCommand(std::string(KESTREL_CMAKE) + " --install " + Quote(KESTREL_BUILD_DIR) + " --prefix " +
                             Quote(prefix_->Path()) + " 2>&1",
                         &status);
    status_ = status;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << output_; }
  static std::string In(const std::string& relative) { return prefix_->File(relative); }

  static inline TempDir* prefix_ = nullptr;
  static inline std::string output_;
  static inline int status_ = -1;
};

std::string Source(const std::string& relative) { return std::string(KESTREL_SOURCE_DIR) + "/" + relative; }

}  // namespace

TEST_F(Installed, FilesStandWhereTheDesktopLooksForThem) {
  struct stat st {};
  ASSERT_EQ(stat(In("bin/kestrelframe").c_str(), &st), 0);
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
  };
  for (const char* f : files) EXPECT_TRUE(files::FileExists(In(f))) << f;
  // Each PNG is a picture of its folder's size.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                             "/apps/kestrelframe.png";
    EXPECT_EQ(RunCommand("identify -format '%wx%h' " + Quote(In(name))),
              std::to_string(size) + "x" + std::to_string(size));
  }
}

TEST_F(Installed, TheDesktopEntryOpensPicturesWithTheProgram) {
  const std::string entry = ReadText(In("share/applications/kestrelframe.desktop"));
  EXPECT_NE(entry.find("\nExec=kestrelframe %f\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=image/jpeg;image/bmp;image/gif;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=kestrelframe\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName=Kestrelframe\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName[ja]="), std::string::npos);
  int status = -1;
  const std::string out =
      RunCommand("desktop-file-validate " + Quote(In("share/applications/kestrelframe.desktop")) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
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
}

TEST_F(Installed, TheInstalledProgramFindsItsGuide) {
  ASSERT_FALSE(files::FileExists(In("bin/Help.txt")));
  TfmHelp fmHelp(In("bin/kestrelframe"));
  const std::string guide = ReadText(Source("resources/Help.txt"));
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), guide);
  EXPECT_GT(guide.size(), 5000u);
}

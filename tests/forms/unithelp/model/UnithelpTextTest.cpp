// Where the guide is found and how its bytes are read.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "forms/unithelp/model/UnithelpText.h"
#include "support/TestFiles.h"

TEST(HelpText, BesideTheProgramElseInTheInstalledShareFolder) {
  TempDir prefix;
  std::filesystem::create_directories(prefix.File("bin"));
  std::filesystem::create_directories(prefix.File("share/kestrelframe"));
  const std::string program = prefix.File("bin/kestrelframe");
  EXPECT_EQ(HelpFileName(program), "");
  WriteText(prefix.File("share/kestrelframe/Help.txt"), "installed");
  EXPECT_EQ(HelpFileName(program), prefix.File("bin/../share/kestrelframe/Help.txt"));
  WriteText(prefix.File("bin/Help.txt"), "beside");
  EXPECT_EQ(HelpFileName(program), prefix.File("bin/Help.txt"));
}

TEST(HelpText, Utf8OrElseShiftJis) {
  TempDir dir;
  const std::string name = dir.File("Help.txt");
  const std::string text = "■使い方\n「切取りの実行」で切り取ります。\n～①ｶﾅ\n";

  WriteText(name, "\xEF\xBB\xBF" "■使い方\r\n「切取りの実行」で切り取ります。\r\n～①ｶﾅ\r\n");
  EXPECT_EQ(ReadHelpText(name), text);

  QStringEncoder sjis("Shift_JIS");
  const QByteArray bytes = sjis.encode(QString::fromStdString("■使い方\r\n「切取りの実行」で切り取ります。\r\n～①ｶﾅ\r\n"));
  ASSERT_FALSE(sjis.hasError());
  WriteAll(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(ReadHelpText(name), text);

  EXPECT_EQ(ReadHelpText(dir.File("missing.txt")), std::nullopt);
  EXPECT_EQ(ReadHelpText(dir.Path()), std::nullopt);
}

// A FIFO, socket or device named Help.txt is refused at once, with the reason; a reader waiting
// in open() for a FIFO's writer would hold the program's start for good.
TEST(HelpText, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  WatchedFifo fifo(dir.File("Help.txt"));
  for (const std::string& name : {fifo.Name(), MakeSocket(dir.File("s.txt")), MakeDeviceLink(dir.File("d.txt"))}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(ReadHelpText(name, &error), std::nullopt);
    EXPECT_EQ(error, "通常のファイルではありません");
  }
  EXPECT_EQ(fifo.Waits(), 0);
  std::string error;
  EXPECT_EQ(ReadHelpText(dir.File("missing.txt"), &error), std::nullopt);
  EXPECT_EQ(error, std::strerror(ENOENT));
}

// The help window: the guide read once at creation, "Memo1" without it, the reason when it cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <filesystem>

#include "forms/unithelp/Unithelp.h"
#include "support/TestFiles.h"

TEST(HelpWindow, ShowsTheGuideBesideTheProgramReadOnce) {
  TempDir programDir;
  WriteText(programDir.File("Help.txt"), "■Kestrelframe の使い方\r\n\r\n「切取りの実行」\r\n");
  TfmHelp fmHelp(programDir.File("kestrelframe"));
  EXPECT_EQ(fmHelp.windowTitle().toStdString(), "<TARN:Quillbarrow>の使い方");
  EXPECT_EQ(fmHelp.size(), QSize(657, 608));
  EXPECT_FALSE(fmHelp.isModal());
  const std::string shown = "■Kestrelframe の使い方\n\n「切取りの実行」\n";
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), shown);
  EXPECT_TRUE(fmHelp.Memo1->isReadOnly());
  EXPECT_EQ(fmHelp.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(fmHelp.Memo1->palette().color(QPalette::Base), QColor(251, 231, 115));
  EXPECT_EQ(fmHelp.Memo1->font().pixelSize(), 16);
  EXPECT_EQ(QFontInfo(fmHelp.Memo1->font()).family(), "IPAGothic");  // the fixed-pitch Japanese face

  fmHelp.show();
  QApplication::processEvents();
  EXPECT_EQ(fmHelp.Memo1->geometry(), fmHelp.rect());
  WriteText(programDir.File("Help.txt"), "changed");
  fmHelp.close();
  fmHelp.show();
  QApplication::processEvents();
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), shown);
}

TEST(HelpWindow, WithoutTheGuideTheBoxSaysMemo1) {
  TempDir programDir;
  TfmHelp fmHelp(programDir.File("kestrelframe"));
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), "Memo1");
}

TEST(HelpWindow, AnInstalledProgramFindsTheGuideInItsShareFolder) {
  TempDir prefix;
  std::filesystem::create_directories(prefix.File("bin"));
  std::filesystem::create_directories(prefix.File("share/kestrelframe"));
  WriteText(prefix.File("share/kestrelframe/Help.txt"), "installed guide\n");
  TfmHelp fmHelp(prefix.File("bin/kestrelframe"));
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(), "installed guide\n");
}

// A FIFO named Help.txt beside the program: the window is made at once and says why it shows no
// guide; opening the FIFO the usual way would have held the program's start for good.
TEST(HelpWindow, AFifoNamedHelpTxtIsRefusedWithoutWaiting) {
  TempDir programDir;
  WatchedFifo fifo(programDir.File("Help.txt"));
  TfmHelp fmHelp(programDir.File("kestrelframe"));
  EXPECT_EQ(fifo.Waits(), 0);
  EXPECT_EQ(fmHelp.Memo1->toPlainText().toStdString(),
            "ヘルプファイル「" + fifo.Name() + "」を読み込めません。\n通常のファイルではありません");
}

/*
 * Checks TMemIniFile, an in-memory copy of a settings file. The constructor reads the file once,
 * Read* calls answer from that copy, and a missing section, key or number gives the caller's
 * default. Write* calls change only the copy until UpdateFile writes all of it out, with sections
 * and keys in the order they were first written. The tests also cover how values are parsed
 * (integers, booleans, UTF-8, a byte order mark, CR LF ends, comments). They also check that a
 * failing UpdateFile throws std::runtime_error and leaves an existing file, or one that cannot be
 * read, as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

// Rewriting Window/Left after Files was added moves neither the key nor its section; sections are
// separated by one blank line, and WriteBool stores true as 1 and false as 0.
TEST(IniFile, SectionsAndKeysKeepTheOrderFirstWritten) {
  TempDir dir;
  TMemIniFile ini(dir.File("a.ini"));
  ini.WriteString("Window", "Left", "10");
  ini.WriteInteger("Files", "Count", 3);
  ini.WriteString("Window", "Top", "20");
  ini.WriteBool("Files", "Sorted", true);
  ini.WriteString("Window", "Left", "11");  // an existing key keeps its place
  ini.WriteBool("Files", "Hidden", false);
  ini.UpdateFile();
  EXPECT_EQ(ReadText(dir.File("a.ini")),
            "[Window]\nLeft=11\nTop=20\n\n[Files]\nCount=3\nSorted=1\nHidden=0\n");
}

// Changes made to the file after construction are not seen, and writes stay in memory until
// UpdateFile replaces the whole file with the copy.
TEST(IniFile, WritesReachTheFileOnlyWithUpdateFile) {
  TempDir dir;
  const std::string name = dir.File("a.ini");
  WriteText(name, "[T]\nX=y\n[S]\nK0=old\n");
  TMemIniFile ini(name);
  WriteText(name, "[T]\nX=changed meanwhile\n");  // read once: later changes are not seen
  EXPECT_EQ(ini.ReadString("T", "X", ""), "y");
  // Writes K0=0, K1=7 and K2=14, so K0=old is replaced; the read right after shows that the copy
  // changes at once.
  for (int i = 0; i < 3; ++i) ini.WriteInteger("S", "K" + std::to_string(i), i * 7);
  EXPECT_EQ(ini.ReadInteger("S", "K2", -1), 14);  // the copy has them at once
  EXPECT_EQ(ReadText(name), "[T]\nX=changed meanwhile\n");
  ini.UpdateFile();
  // The outside change to X is lost: UpdateFile writes the copy read at construction together with
  // the new values of S.
  EXPECT_EQ(ReadText(name), "[T]\nX=y\n\n[S]\nK0=0\nK1=7\nK2=14\n");
}

TEST(IniFile, DefaultsForMissingFileSectionOrKey) {
  TempDir dir;
  // A file that does not exist gives an empty copy, so every read returns its default.
  const TMemIniFile missing(dir.File("none.ini"));
  EXPECT_EQ(missing.ReadString("S", "K", "def"), "def");
  EXPECT_EQ(missing.ReadInteger("S", "K", 42), 42);
  EXPECT_TRUE(missing.ReadBool("S", "K", true));

  WriteText(dir.File("a.ini"), "[S]\nK=5\nText=abc\n");
  const TMemIniFile ini(dir.File("a.ini"));
  EXPECT_EQ(ini.ReadInteger("S", "Other", 9), 9);
  EXPECT_EQ(ini.ReadInteger("Other", "K", 9), 9);
  // A value that does not parse as an integer falls back to the default rather than to zero.
  EXPECT_EQ(ini.ReadInteger("S", "Text", 9), 9);  // not a number
  EXPECT_EQ(ini.ReadInteger("s", "k", 9), 5);     // names ignore case
}

// Each case writes B=value and reads it with default def. Integers decide by zero or not, so $10
// counts as true; text that is no integer, such as yes or an empty value, returns the default.
TEST(IniFile, ReadBoolTakesAnyNonzeroIntegerAsTrue) {
  struct Case {
    const char* value;
    bool def;
    bool expected;
  };
  const Case cases[] = {
      {"1", false, true}, {"2", false, true}, {"-1", false, true}, {"0", true, false},
      {"$10", false, true}, {"yes", false, false}, {"yes", true, true}, {"", true, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.value + "'");
    WriteText(dir.File("a.ini"), std::string("[S]\nB=") + c.value + "\n");
    // A fresh object is needed for each case, since the copy is taken only at construction.
    EXPECT_EQ(TMemIniFile(dir.File("a.ini")).ReadBool("S", "B", c.def), c.expected);
  }
}

TEST(IniFile, Utf8JapaneseRoundTrip) {
  TempDir dir;
  const std::string value = "ファイル名：写真 2008年9月26日.jpg";
  TMemIniFile ini(dir.File("a.ini"));
  ini.WriteString("設定", "最後のファイル", value);
  ini.UpdateFile();
  EXPECT_EQ(ReadText(dir.File("a.ini")), "[設定]\n最後のファイル=" + value + "\n");
  EXPECT_EQ(TMemIniFile(dir.File("a.ini")).ReadString("設定", "最後のファイル", ""), value);
}

TEST(IniFile, ReadsByteOrderMarkCrLfAndComments) {
  TempDir dir;
  // A UTF-8 byte order mark, a ; comment line, spaces around key and value and CR LF ends are all
  // read; A comes back as one with its spaces trimmed.
  WriteText(dir.File("a.ini"), "\xEF\xBB\xBF; note\r\n[S]\r\nA = one \r\nB=2\r\n");
  const TMemIniFile ini(dir.File("a.ini"));
  EXPECT_EQ(ini.ReadString("S", "A", ""), "one");
  EXPECT_EQ(ini.ReadInteger("S", "B", 0), 2);
}

TEST(IniFile, ValueIsKeptOnOneLine) {
  TempDir dir;
  TMemIniFile ini(dir.File("a.ini"));
  ini.WriteString("S", "A", "x\ny=1");
  ini.UpdateFile();
  // The newline in the value is written as a space, so the file keeps the single line A=x y=1 and
  // no key y appears.
  EXPECT_EQ(TMemIniFile(dir.File("a.ini")).ReadString("S", "A", ""), "x y=1");
  EXPECT_EQ(TMemIniFile(dir.File("a.ini")).ReadString("S", "y", "none"), "none");
}

// Both a folder that does not exist and a folder under ReadOnlyGuard make UpdateFile throw; in the
// second case the file keeps its old content.
TEST(IniFile, AFailedUpdateThrowsAndLeavesTheOldFile) {
  TempDir dir;
  TMemIniFile nowhere(dir.File("no/folder/a.ini"));
  nowhere.WriteString("S", "K", "v");
  EXPECT_THROW(nowhere.UpdateFile(), std::runtime_error);

  const std::string name = dir.File("a.ini");
  WriteText(name, "[S]\nK=old\n");
  TMemIniFile ini(name);
  ini.WriteString("S", "K", "new");
  {
    ReadOnlyGuard readOnly(dir.Path());
    EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  }
  EXPECT_EQ(ReadText(name), "[S]\nK=old\n");
}

TEST(IniFile, AFileThatCannotBeReadIsNotWrittenOver) {
  TempDir dir;
  const std::string name = dir.File("a.ini");
  WriteText(name, "[S]\nK=old\n");
  // Extends the file with zeros to 20 MiB (20 << 20 = 20971520 bytes); UpdateFile must throw and
  // leave that size as it was.
  std::filesystem::resize_file(name, std::uintmax_t(20) << 20);  // too big to be a settings file
  TMemIniFile ini(name);
  ini.WriteString("S", "K", "v");
  EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  EXPECT_EQ(std::filesystem::file_size(name), std::uintmax_t(20) << 20);
}

// A FIFO under the settings file's name: read at once as a file that cannot be read (an open
// without O_NONBLOCK would wait for a writer for good), so it is not written over either.
TEST(IniFile, AFifoIsReadWithoutWaitingAndNotWrittenOver) {
  TempDir dir;
  WatchedFifo fifo(dir.File("a.ini"));
  TMemIniFile ini(fifo.Name());
  // Constructing the object opened the FIFO without blocking on it.
  EXPECT_EQ(fifo.Waits(), 0);
  EXPECT_EQ(ini.ReadString("S", "K", "default"), "default");
  ini.WriteString("S", "K", "v");
  EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo.Name()));
}

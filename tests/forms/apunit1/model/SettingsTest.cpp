// The settings file: every key, its order, defaults, and the reopen list built from it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/apunit1/model/ApUnit1Reopen.h"
#include "forms/apunit1/model/ApUnit1Settings.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

// WriteSettings must produce exactly this text, and ReadSettings must give every field back.
// BgColor 0x123456 is written in decimal as 1193046, and AskSizeEveryCut true is written as
// D_CHECK=1. The path holding non-ASCII characters has to come back unchanged.
TEST(SettingsFile, RoundTripAndKeyOrder) {
  TempDir dir;
  TSettings s;
  s.Path1 = "/home/u/写真/";
  s.Name1 = "/home/u/写真/a.jpg";
  s.BgColor = 0x123456;
  s.Cut.SrcRatioW = 4;
  s.Cut.SrcRatioH = 3;
  s.Cut.DstWidth = 640;
  s.Cut.DstHeight = 720;
  s.Cut.AskSizeEveryCut = true;
  for (int i = 0; i < 10; ++i) s.Reopen[i] = "/p/" + std::to_string(i) + ".bmp";
  s.ListPng = true;
  // The test requires renames.Count to see k.INI exactly once after the write, so the file is
  // replaced in a single step rather than built up in place.
  RenameCounter renames(dir.Path());
  WriteSettings(dir.File("k.INI"), s);
  EXPECT_EQ(renames.Count("k.INI"), 1) << "written once, whole";

  // The sections come in a fixed order, PATH, FORM, the cut section, REOPEN and the folder
  // section, and each is followed by a blank line except the last. The reopen entries run FILE0 to
  // FILE9 in index order.
  std::string expected =
      "[PATH]\nPATH1=/home/u/写真/\nNAME1=/home/u/写真/a.jpg\n\n[FORM]\nBGCOLOR=1193046\n\n"
      "[Kestrelframe.CutR]\nS_WIDTH=4\nS_HEIGHT=3\nD_WIDTH=640\nD_HEIGHT=720\nD_CHECK=1\n\n[REOPEN]\n";
  for (int i = 0; i < 10; ++i) expected += "FILE" + std::to_string(i) + "=/p/" + std::to_string(i) + ".bmp\n";
  expected += "\n[Kestrelframe.Folder]\nLIST_PNG=1\n";
  EXPECT_EQ(ReadText(dir.File("k.INI")), expected);

  const TSettings r = ReadSettings(dir.File("k.INI"));
  EXPECT_EQ(r.Path1, s.Path1);
  EXPECT_EQ(r.Name1, s.Name1);
  EXPECT_EQ(r.BgColor, s.BgColor);
  EXPECT_EQ(r.Cut.SrcRatioW, 4);
  EXPECT_EQ(r.Cut.SrcRatioH, 3);
  EXPECT_EQ(r.Cut.DstWidth, 640);
  EXPECT_EQ(r.Cut.DstHeight, 720);
  EXPECT_TRUE(r.Cut.AskSizeEveryCut);
  EXPECT_EQ(r.Reopen, s.Reopen);
  EXPECT_TRUE(r.ListPng);
}

// ReadOnlyGuard makes the folder unwritable for the length of the block. WriteSettings must then
// throw std::runtime_error and leave the earlier content byte for byte.
TEST(SettingsFile, AFailedWriteLeavesTheOldFileAndThrows) {
  TempDir dir;
  const std::string name = dir.File("k.INI");
  WriteText(name, "[PATH]\nPATH1=/old/\n");
  TSettings s;
  s.Path1 = "/new/";
  {
    ReadOnlyGuard readOnly(dir.Path());
    EXPECT_THROW(WriteSettings(name, s), std::runtime_error);
  }
  EXPECT_EQ(ReadText(name), "[PATH]\nPATH1=/old/\n");
}

TEST(SettingsFile, DefaultsForAMissingFileOrKey) {
  TempDir dir;
  // nullptr means no file, and it must come first because the file written in the second pass
  // would otherwise exist. The second pass holds a BGCOLOR that is not a number and an empty PATH
  // section, and both passes must give the same defaults.
  for (const char* content : {static_cast<const char*>(nullptr), "[FORM]\nBGCOLOR=oops\n[PATH]\n"}) {
    SCOPED_TRACE(content ? content : "no file");
    if (content) WriteText(dir.File("k.INI"), content);
    const TSettings r = ReadSettings(dir.File("k.INI"));
    EXPECT_EQ(r.Path1, "");
    EXPECT_EQ(r.Name1, "");
    EXPECT_EQ(r.BgColor, 12632256u);
    EXPECT_EQ(r.Cut.SrcRatioW, 0);
    EXPECT_EQ(r.Cut.DstHeight, 0);
    EXPECT_FALSE(r.Cut.AskSizeEveryCut);
    EXPECT_FALSE(r.ListPng) << "PNG files are left out of the folder list unless asked for";
    for (const auto& f : r.Reopen) EXPECT_EQ(f, "");
  }
}

// Only integers count, and any nonzero one, negative included, reads as true. "yes" and an empty
// value do not parse, so they give the default false.
TEST(SettingsFile, AskEveryCutReadsAnyNonzeroIntegerAsTrue) {
  TempDir dir;
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"1", true}, {"0", false}, {"7", true}, {"-1", true}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteText(dir.File("k.INI"), std::string("[Kestrelframe.CutR]\nD_CHECK=") + c.value + "\n");
    EXPECT_EQ(ReadSettings(dir.File("k.INI")).Cut.AskSizeEveryCut, c.expected);
  }
}

// Values above 999999 are cut down to 999999 and negatives are raised to 0, so "1000000" gives
// 999999 and "-4" gives 0. A value outside the 32-bit range is treated as unreadable, so it gives
// the default 0, not the upper limit.
TEST(SettingsFile, CutNumbersAreLimitedToWhatTheDialogHolds) {
  TempDir dir;
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"640", 640}, {"999999", 999999}, {"1000000", 999999}, {"2147483647", 999999},
               {"-4", 0},    {"-2147483648", 0}, {"99999999999", 0}};  // not a 32-bit number: the default
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text = "[Kestrelframe.CutR]\n";
    for (const char* key : {"S_WIDTH", "S_HEIGHT", "D_WIDTH", "D_HEIGHT"}) text += std::string(key) + "=" + c.value + "\n";
    WriteText(dir.File("k.INI"), text);
    const TCutSettings r = ReadSettings(dir.File("k.INI")).Cut;
    EXPECT_EQ(r.SrcRatioW, c.expected);
    EXPECT_EQ(r.SrcRatioH, c.expected);
    EXPECT_EQ(r.DstWidth, c.expected);
    EXPECT_EQ(r.DstHeight, c.expected);
  }
}

// Add(c) puts c first and moves the others down in their old order. It drops the entry whose file
// no longer exists, and it does not repeat c at its old index 3. That leaves c, a, b; the seven
// items after them are hidden, and the clear item shows because entries remain.
TEST(ReopenList, KeepsOnlyExistingFilesWithTheNewNameFirst) {
  TempDir dir;
  const std::string a = dir.File("A.jpg"), b = dir.File("B.jpg"), c = dir.File("C.jpg");
  for (const auto& f : {a, b, c}) WriteText(f, "x");
  TReopenList list;
  list.Items[0].Caption = a;
  list.Items[1].Caption = dir.File("deleted.jpg");
  list.Items[2].Caption = b;
  list.Items[3].Caption = c;
  list.Add(c);
  EXPECT_EQ(list.Items[0].Caption, c);
  EXPECT_EQ(list.Items[1].Caption, a);
  EXPECT_EQ(list.Items[2].Caption, b);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.Items[i].Visible && list.Items[i].Enabled) << i;
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(list.Items[i].Visible) << i;
  EXPECT_TRUE(list.ClearVisible);
}

// With no entries, Add("") turns the first item into a visible, disabled placeholder. Clear keeps
// that placeholder, hides the other nine with the caption "::", and hides the clear item.
TEST(ReopenList, EmptyListShowsNoneAndClearingLeavesPlaceholders) {
  TReopenList list;
  list.Add("");
  EXPECT_EQ(list.Items[0].Caption, "なし");
  EXPECT_TRUE(list.Items[0].Visible);
  EXPECT_FALSE(list.Items[0].Enabled);
  list.Clear();
  EXPECT_EQ(list.Items[0].Caption, "なし");
  EXPECT_TRUE(list.Items[0].Visible);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(list.Items[i].Caption, "::");
    EXPECT_FALSE(list.Items[i].Visible);
  }
  EXPECT_FALSE(list.ClearVisible);
}

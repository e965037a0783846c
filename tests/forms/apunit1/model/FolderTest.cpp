// The folder list's contents on real folders: the entries and their order, the entry of a name,
// the row after a delete, the folder above, and the renames after the shot date.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "forms/apunit1/model/ApUnit1Folder.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {

// A small JPEG whose EXIF block carries the shot date (nothing when shotDate is empty: a JPEG
// without EXIF data).
void WritePhoto(const std::string& fileName, const char* shotDate) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(8, 6);
  if (!*shotDate) {
    WriteAll(fileName, ReadAll(TestData("jpeg/testorig.jpg")));
    return;
  }
  PictureInfo info;
  std::snprintf(info.ShotDate, sizeof info.ShotDate, "%s", shotDate);
  ASSERT_TRUE(WriteJpegWithExif(bmp, info, fileName));
}

std::vector<std::string> NamesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const files::TFolderEntry& e : files::ListFolder(dir.Path())) names.push_back(e.Name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ShotDateRename, RenameAllListsThePhotosThatFoundNoFreeName) {
  TempDir dir;
  const std::string taken = dir.File("IMG_0001.JPG"), free = dir.File("IMG_0002.JPG");
  WritePhoto(taken, "2008:09:26 11:22:33");
  WritePhoto(free, "2009:01:02 03:04:05");
  for (const std::string& name : ShotDateNames(taken, "2008:09:26 11:22:33")) WriteText(name, "taken");
  std::string current = taken;
  std::vector<TRenameFailure> failed;
  RenameAllToShotDate(FolderEntries(current), current, failed);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].FileName, taken);
  EXPECT_EQ(failed[0].Reason, ShotDateNamesTaken(ShotDateNames(taken, "2008:09:26 11:22:33")));
  EXPECT_EQ(current, taken);
  EXPECT_TRUE(files::FileExists(dir.File("20090102-030405.jpg"))) << "the others are renamed all the same";
}

TEST(ShotDateRename, TheFailuresMessageShowsTenAndCountsTheRest) {
  std::vector<TRenameFailure> failed;
  for (int i = 1; i <= 12; ++i) failed.push_back({"/p/IMG_" + std::to_string(i) + ".jpg", "Permission denied"});
  struct Case {
    std::size_t count;
    std::string text;
  };
  std::string ten = "リネームできなかった写真があります。";
  for (int i = 1; i <= 10; ++i) ten += "\n/p/IMG_" + std::to_string(i) + ".jpg\n　Permission denied";
  const Case cases[] = {
      {1, "リネームできなかった写真があります。\n/p/IMG_1.jpg\n　Permission denied"},
      {10, ten},
      {12, ten + "\nほか 2 件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(RenameFailuresText({failed.begin(), failed.begin() + long(c.count)}), c.text);
  }
}

}  // namespace

TEST(FolderEntriesTest, FoldersFirstThenPicturesWithoutRegardToCase) {
  TempDir dir;
  files::CreateDir(dir.File("b"));
  files::CreateDir(dir.File("A"));
  files::CreateDir(dir.File(".hidden"));
  for (const char* f : {"z.jpg", "B.GIF", "a.bmp", "x.png", "c.JPEG", ".d.jpg", "e.jpe", "noext"})
    WriteText(dir.File(f), "x");
  // A link counts as what it points to.
  ASSERT_EQ(symlink(dir.File("A").c_str(), dir.File("linked").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("z.jpg").c_str(), dir.File("y.jpg").c_str()), 0);
  const std::string d = dir.Path() + "/";
  EXPECT_EQ(FolderEntries(d + "anything.jpg"),
            (std::vector<std::string>{"#" + d + ".hidden", "#" + d + "A", "#" + d + "b", "#" + d + "linked",
                                      "@" + d + ".d.jpg", "@" + d + "a.bmp", "@" + d + "B.GIF", "@" + d + "c.JPEG",
                                      "@" + d + "y.jpg", "@" + d + "z.jpg"}));
  // PNG files only when asked for, in any case.
  WriteText(dir.File("Shot.PNG"), "x");
  EXPECT_EQ(FolderEntries(d + "anything.jpg", true),
            (std::vector<std::string>{"#" + d + ".hidden", "#" + d + "A", "#" + d + "b", "#" + d + "linked",
                                      "@" + d + ".d.jpg", "@" + d + "a.bmp", "@" + d + "B.GIF", "@" + d + "c.JPEG",
                                      "@" + d + "Shot.PNG", "@" + d + "x.png", "@" + d + "y.jpg", "@" + d + "z.jpg"}));
  EXPECT_EQ(FolderEntries(d + "anything.jpg").size(), 10u);
}

TEST(FolderEntriesTest, AFolderThatCannotBeReadGivesAnEmptyList) {
  TempDir dir;
  WriteText(dir.File("file"), "x");
  for (const std::string& name : {dir.File("missing/x.jpg"), dir.File("file/x.jpg")}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(FolderEntries(name).empty());
  }
}

TEST(FolderEntriesTest, TheOrderFoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"#/p/zz", "@/p/a.jpg", true},       // folders before pictures
      {"@/p/a.jpg", "@/p/B.jpg", true},    // case folded
      {"@/p/B.jpg", "@/p/a.jpg", false},
      {"@/p/_x.jpg", "@/p/a.jpg", true},   // "_" sorts below the lower-case letters
      {"@/p/A.jpg", "@/p/a.jpg", true},    // equal but for case: byte order
      {"@/p/a.jpg", "@/p/A.jpg", false},
      {"@/p/a.jpg", "@/p/a.jpg", false},
      {"@/p/ab.jpg", "@/p/AB.jpg.jpg", true},  // a shorter text first
      {"@/p/Ä.jpg", "@/p/ä.jpg", true},    // other bytes as they are: C3 84 < C3 A4
      {"@/p/z.jpg", "@/p/é.jpg", true},    // 7A < C3
      {"@/p/写真.jpg", "@/p/Z.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(EntryLess(c.a, c.b), c.less);
  }
}

TEST(FolderEntriesTest, TheEntryOfANameIsTheExactOneElseTheOneEqualButForCase) {
  const std::vector<std::string> entries = {"#/p/A",     "#/p/b",     "@/p/a.bmp", "@/p/B.GIF",
                                            "@/p/X.jpg", "@/p/x.JPG", "@/p/z.jpg", "@/p/Ä.jpg"};
  struct Case {
    std::string name;
    int index;
  } cases[] = {
      {"/p/b.gif", 3},      // the second of six pictures: "(  2/6)" once selected
      {"/elsewhere/A.BMP", 2},
      {"/p/a", 0},          // the first entry of that name, a folder here
      {"/p/x.JPG", 5},      // the exact name before one equal but for case
      {"/p/X.jpg", 4},
      {"/p/x.jpg", 4},      // no exact name: the first equal but for case
      {"/p/x.png", -1},
      {"/p/ä.jpg", -1},     // only ASCII letters are folded
      {"/p/Ä.jpg", 7},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntryIndexOf(entries, c.name), c.index);
  }
}

TEST(FolderEntriesTest, RowAfterADelete) {
  struct Case {
    const char* name;
    int row, count, expected;
  } cases[] = {
      {"the next entry moves up", 1, 4, 1},
      {"the last was deleted", 4, 4, 3},
      {"past the end", 7, 4, 3},
      {"the only entry was deleted", 0, 0, -1},
      {"nothing was selected", -1, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowAfterDelete(c.row, c.count), c.expected);
  }
}

TEST(FolderEntriesTest, UpOneFolderAndTheRootStaysTheRoot) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"/a/b/x.jpg", "/a/x.jpg"},
      {"/a/x.jpg", "/x.jpg"},
      {"/x.jpg", "/x.jpg"},
      {"/a/b/", "/a/"},
      {"x.jpg", "x.jpg"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpFolderName(c.name), c.expected);
  }
}

TEST(ShotDateRename, TheTargetIsTheFirstFreeNameOrTheFilesOwn) {
  TempDir dir;
  WriteText(dir.File("IMG_0001.JPG"), "x");
  const std::string date = "2008:09:26 11:22:33";
  EXPECT_EQ(ShotDateTarget(dir.File("IMG_0001.JPG"), date), dir.File("20080926-112233.jpg"));
  EXPECT_EQ(ShotDateTarget(dir.File("IMG_0001.JPG"), "20"), "");
  EXPECT_EQ(ShotDateTarget(dir.File("IMG_0001.JPG"), ""), "");
  // Taken by a file or a folder: the next suffix.
  WriteText(dir.File("20080926-112233.jpg"), "taken");
  files::CreateDir(dir.File("20080926-112233a.jpg"));
  EXPECT_EQ(ShotDateTarget(dir.File("IMG_0001.JPG"), date), dir.File("20080926-112233b.jpg"));
  // A photo already named after its shot date keeps its name.
  EXPECT_EQ(ShotDateTarget(dir.File("20080926-112233.jpg"), date), dir.File("20080926-112233.jpg"));
  for (char s = 'b'; s <= 'z'; ++s) WriteText(dir.File(std::string("20080926-112233") + s + ".jpg"), "taken");
  EXPECT_EQ(ShotDateTarget(dir.File("IMG_0001.JPG"), date), "");
}

TEST(ShotDateRename, RenameAllTakesJpegsOnlyAndTheCurrentNameFollows) {
  TempDir dir;
  files::CreateDir(dir.File("20080926-112233"));  // a folder entry is skipped
  WritePhoto(dir.File("IMG_0001.JPG"), "2008:09:26 11:22:33");
  WritePhoto(dir.File("IMG_0002.JPEG"), "2008:09:26 11:22:33");
  WritePhoto(dir.File("IMG_0003.jpg"), "");                  // no EXIF: kept, whatever its name
  WritePhoto(dir.File("20010101-010101.jpg"), "");
  WritePhoto(dir.File("IMG_0004.jpg"), "2010:01:02 03:04:05");
  WriteText(dir.File("IMG_0005.gif"), "x");
  WriteText(dir.File("IMG_0006.bmp"), "x");
  std::string current = dir.File("IMG_0004.jpg");
  std::vector<TRenameFailure> failed;
  RenameAllToShotDate(FolderEntries(dir.File("x")), current, failed);
  EXPECT_TRUE(failed.empty()) << "photos without a shot date are no failure";
  EXPECT_EQ(current, dir.File("20100102-030405.jpg"));
  EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"20010101-010101.jpg", "20080926-112233", "20080926-112233.jpeg",
                                                    "20080926-112233.jpg", "20100102-030405.jpg", "IMG_0003.jpg",
                                                    "IMG_0005.gif", "IMG_0006.bmp"}));
  const auto t = files::GetFileTime(dir.File("20080926-112233.jpeg"));
  ASSERT_TRUE(t);
  EXPECT_EQ((std::array{t->Year, t->Month, t->Day, t->Hour, t->Minute, t->Second}),
            (std::array{2008, 9, 26, 11, 22, 32}));

  // Again: every photo already has its name.
  RenameAllToShotDate(FolderEntries(dir.File("x")), current, failed);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(current, dir.File("20100102-030405.jpg"));
  EXPECT_EQ(NamesIn(dir).size(), 8u);
}

// Shot-date services: the date-time of a text, file times set from it, names made from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "jpegexif/Jpegexif.h"
#include "support/PictureHelpers.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {

TEST(ShotDateToDateTime, FieldsAtFixedPositionsClamped) {
  struct Case {
    const char* text;
    TDateTime expected;
  };
  // Fields are read from fixed positions 0, 5, 8, 11, 14 and 17, each up to its first non-digit,
  // then clamped: year 1900 to 2100, month and day from 1, hour to 23, minute and second to 59. A
  // missing field gives its lowest value. In "2008:9x:26 1:22:33" the hour field "1:" gives 1, the
  // minute field at 14 is "2:" giving 2, and the second at 17 is "3".
  const Case cases[] = {
      {"2008:09:26 11:22:33", {2008, 9, 26, 11, 22, 33}},
      {"2008/09/26 11:22:33", {2008, 9, 26, 11, 22, 33}},
      {"2008-09-26T11-22-33", {2008, 9, 26, 11, 22, 33}},  // separators are not checked
      {"1850:00:00 25:61:99", {1900, 1, 1, 23, 59, 59}},
      {"2200:13:32 00:00:00", {2100, 12, 31, 0, 0, 0}},
      {"2008:09", {2008, 9, 1, 0, 0, 0}},
      {"", {1900, 1, 1, 0, 0, 0}},
      {"2008:9x:26 1:22:33", {2008, 9, 26, 1, 2, 3}},  // fields stop at a non-digit
      {"2024:02:29 00:00:00", {2024, 2, 29, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShotDateToDateTime(c.text), c.expected) << c.text;
}

TEST(DateTimeToShotDate, FourDigitYearAndTwoDigitFields) {
  EXPECT_EQ(DateTimeToShotDate({2022, 9, 6, 7, 5, 3}), "2022:09:06 07:05:03");
  EXPECT_EQ(DateTimeToShotDate({1999, 12, 31, 23, 59, 59}), "1999:12:31 23:59:59");
  const TDateTime t{2024, 2, 29, 0, 0, 0};
  // 2024 is a leap year, so 29 February survives the round trip.
  EXPECT_EQ(ShotDateToDateTime(DateTimeToShotDate(t)), t);
}

TEST(ShotDateToDateTime, ImpossibleCalendarDateIsAnError) {
  // Clamping keeps each field in range, but a day that does not exist in its month (2023 is not a
  // leap year) throws.
  for (const char* text : {"2008:02:30 11:22:33", "2023:02:29 00:00:00", "2008:04:31 00:00:00"}) {
    EXPECT_THROW(ShotDateToDateTime(text), std::runtime_error) << text;
  }
}

class FileTimeTest : public ::testing::Test {
 protected:
  // Each test starts from a one-byte file whose time is the known before, so an unchanged time
  // shows nothing was written.
  void SetUp() override {
    WriteText(file, "x");
    ASSERT_TRUE(files::SetFileTime(file, before));
  }
  TempDir dir;
  std::string file = dir.File("IMG_0001.JPG");
  const TDateTime before{2001, 2, 3, 4, 5, 6};
};

TEST_F(FileTimeTest, UsableTextsSetEvenSeconds) {
  struct Case {
    const char* text;
    TDateTime expected;
  };
  // Accepted texts give even seconds only: 33 becomes 32 and 59 becomes 58. 1980 and 2100 both
  // pass.
  const Case cases[] = {
      {"2008/09/26 11:22:33", {2008, 9, 26, 11, 22, 32}},
      {"2008:09:26 11:22:33", {2008, 9, 26, 11, 22, 32}},
      {"2008:09:26 11:22:34", {2008, 9, 26, 11, 22, 34}},
      {"1980:01:01 00:00:00", {1980, 1, 1, 0, 0, 0}},
      {"2100:12:31 23:59:59", {2100, 12, 31, 23, 59, 58}},
  };
  for (const Case& c : cases) {
    SetFileTimeByShotDate(file, c.text);
    EXPECT_EQ(files::GetFileTime(file), c.expected) << c.text;
  }
}

TEST_F(FileTimeTest, OtherTextsChangeNothing) {
  // Each of these is left alone: a trailing blank, dashes, mixed separators, a year before 1980,
  // another field order, empty text and a date with no time.
  for (const char* text : {"2008/09/26 11:22:33 ", "2008-09-26 11:22:33", "2008:09/26 11:22:33",
                           "1979:12:31 23:59:58", "26.09.2008 11:22:33", "", "2008:09:26"}) {
    SetFileTimeByShotDate(file, text);
    EXPECT_EQ(files::GetFileTime(file), before) << "'" << text << "'";
  }
}

TEST_F(FileTimeTest, ReadOnlyAndMissingFilesAreLeftAlone) {
  {
    // The guard holds the file read-only only for this block; the time must stay as it was, with
    // no exception.
    ReadOnlyGuard guard(file);
    SetFileTimeByShotDate(file, "2008:09:26 11:22:33");
    EXPECT_EQ(files::GetFileTime(file), before);
  }
  // A missing file is not created just to carry a time.
  SetFileTimeByShotDate(dir.File("missing.jpg"), "2008:09:26 11:22:33");
  EXPECT_FALSE(files::FileExists(dir.File("missing.jpg")));
}

TEST_F(FileTimeTest, ImpossibleDateIsAnError) {
  EXPECT_THROW(SetFileTimeByShotDate(file, "2008:02:30 11:22:33"), std::runtime_error);
  // The throw comes before the file is touched.
  EXPECT_EQ(files::GetFileTime(file), before);
}

TEST(RenameToShotDate, NameFromTheDigitsWithLowerCaseExtension) {
  TempDir dir;
  struct Case {
    const char* from;
    const char* text;
    const char* to;
  };
  // The name keeps the text's digits, turns each blank into a dash and drops colons, slashes and
  // letters, so "26 Sep 2008 11:22" gives "26--2008-1122". The extension is lower-cased, and a
  // name without one gets none.
  const Case cases[] = {
      {"IMG_0001.JPG", "2008:09:26 11:22:33", "20080926-112233.jpg"},
      {"IMG_0002.Jpeg", "2008/09/26 11:22:34", "20080926-112234.jpeg"},
      {"scan.bmp", "26 Sep 2008 11:22", "26--2008-1122.bmp"},
      {"noext", "2008:09:26 11:22:35", "20080926-112235"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    WriteText(dir.File(c.from), c.from);
    EXPECT_EQ(RenameToShotDate(dir.File(c.from), c.text), dir.File(c.to));
    EXPECT_EQ(ReadText(dir.File(c.to)), c.from);
    EXPECT_FALSE(files::FileExists(dir.File(c.from)));
  }
}

TEST(RenameToShotDate, SuffixesAThroughZAndNeverOverwrites) {
  TempDir dir;
  const std::string stem = dir.File("20080926-112233");
  WriteText(stem + ".jpg", "taken");
  WriteText(dir.File("IMG_0001.JPG"), "one");
  // The plain name is taken, so the next candidate is the stem with "a".
  EXPECT_EQ(RenameToShotDate(dir.File("IMG_0001.JPG"), "2008:09:26 11:22:33"), stem + "a.jpg");
  EXPECT_EQ(ReadText(stem + ".jpg"), "taken");
  EXPECT_EQ(ReadText(stem + "a.jpg"), "one");

  // With the plain name and all of a to z taken, every candidate is in use.
  for (char s = 'b'; s <= 'z'; ++s) WriteText(stem + s + ".jpg", std::string("taken ") + s);
  WriteText(dir.File("IMG_0002.JPG"), "two");
  // No name left: an empty result, with the photo and all the existing files unchanged.
  EXPECT_EQ(RenameToShotDate(dir.File("IMG_0002.JPG"), "2008:09:26 11:22:33"), "");
  EXPECT_EQ(ReadText(dir.File("IMG_0002.JPG")), "two");
  EXPECT_EQ(ReadText(stem + "z.jpg"), "taken z");
  EXPECT_EQ(ReadText(stem + "a.jpg"), "one");
}

TEST(RenameToShotDate, ShortTextsAndNamesAlreadyRight) {
  TempDir dir;
  WriteText(dir.File("a.jpg"), "a");
  // "20" is too short for a shot date and gives no rename.
  EXPECT_EQ(RenameToShotDate(dir.File("a.jpg"), "20"), "");
  EXPECT_TRUE(files::FileExists(dir.File("a.jpg")));
  // A photo already named after its shot date keeps its name rather than gaining a suffix.
  const std::string named = dir.File("20080926-112233.jpg");
  WriteText(named, "b");
  // The file's own name is the first candidate, and it is returned unchanged rather than counted
  // as taken.
  EXPECT_EQ(RenameToShotDate(named, "2008:09:26 11:22:33"), named);
  EXPECT_EQ(ReadText(named), "b");
  EXPECT_FALSE(files::FileExists(dir.File("20080926-112233a.jpg")));
  // A missing file gives an empty result too.
  EXPECT_EQ(RenameToShotDate(dir.File("missing.jpg"), "2008:09:26 11:22:39"), "");
}

TEST(RenameToShotDate, SaysWhyAPhotoKeptItsName) {
  const std::string text = "2008:09:26 11:22:33";
  const std::string taken = "撮影日時の名前 20080926-112233.jpg ～ 20080926-112233z.jpg はすべて使われています。";
  struct Case {
    const char* name;
    int namesTaken;      // of the 27, from the first
    bool readOnly;       // the folder
    std::string reason;  // "" when there is none
  };
  // The system's reason differs with who runs the test: EPERM's message as root, EACCES's
  // otherwise.
  const std::string refused = geteuid() == 0 ? std::strerror(EPERM) : std::strerror(EACCES);
  // When all 27 names (the plain one and a to z) are taken, that message wins even in a read-only
  // folder; otherwise the folder's refusal is reported, whether or not the first names are taken.
  const Case cases[] = {
      {"every name taken", 27, false, taken},
      {"every name taken in a read-only folder", 27, true, taken},
      {"a read-only folder", 0, true, refused},
      {"a read-only folder with the first names taken", 2, true, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string photo = dir.File("IMG_0001.JPG");
    WriteText(photo, "photo");
    const std::vector<std::string> names = ShotDateNames(photo, text);
    // The candidate names come from the same ShotDateNames the rename uses, so the test fills
    // exactly the names it will try.
    for (int i = 0; i < c.namesTaken; ++i) WriteText(names[std::size_t(i)], "taken");
    std::string why;
    {
      std::unique_ptr<ReadOnlyGuard> guard;
      // The guard lives only inside this block, so the folder is writable again before the checks
      // and before the TempDir is removed.
      if (c.readOnly) guard = std::make_unique<ReadOnlyGuard>(dir.Path());
      EXPECT_EQ(RenameToShotDate(photo, text, &why), "");
    }
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(ReadText(photo), "photo");
  }
  // An empty list of names gives no text.
  EXPECT_EQ(ShotDateNamesTaken({}), "");

  // Without a shot date there is nothing to say.
  TempDir dir;
  WriteText(dir.File("a.jpg"), "a");
  std::string why;
  EXPECT_EQ(RenameToShotDate(dir.File("a.jpg"), "", &why), "");
  EXPECT_EQ(why, "");
}

// The same refusal for a user without root's rights: a folder of someone else.
TEST(RenameToShotDate, AFolderOfAnotherUserGivesTheSystemsReason) {
  TempDir base;
  // Others must be able to pass through base to reach photos.
  chmod(base.Path().c_str(), 0755);
  const std::string photos = base.File("photos"), report = base.File("why");
  ASSERT_TRUE(files::CreateDir(photos));
  WriteText(photos + "/IMG_0001.JPG", "photo");
  WriteText(report, "");
  // The ordinary user has to write the reason here for the parent to read.
  chmod(report.c_str(), 0666);
  // Nobody but root can add or rename in photos.
  chmod(photos.c_str(), 0555);
  // The lambda runs as a user without root's rights; its return value comes back as status, 0 when
  // the rename refused.
  const int status = AsOrdinaryUser([&] {
    std::string why;
    const std::string renamed = RenameToShotDate(photos + "/IMG_0001.JPG", "2008:09:26 11:22:33", &why);
    WriteText(report, why);
    return renamed.empty() ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadText(report), std::strerror(EACCES));
  EXPECT_EQ(FileNamesIn(photos), std::vector<std::string>{"IMG_0001.JPG"});
  // Writable again so the TempDir can remove its files.
  chmod(photos.c_str(), 0755);
}

}  // namespace

// The desktop's Trash on real folders: the home Trash and its records, names the Trash holds
// already, links, names that are not UTF-8, the Trash of another file system, and a Trash that
// cannot be made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/Files.h"
#include "platform/Trash.h"
#include "support/TestFiles.h"
#include "support/Trash.h"

TEST(Trash, AFileGoesToTheHomeTrashWithARecordOfWhereItCameFrom) {
  TempDir dir;
  ScopedTrash trash;
  struct Case {
    const char* name;
    std::string file;
    std::string trashed;
  };
  // The second p.j$$ meets the first already in the Trash, so it is stored as p.j$$.2.
  const Case cases[] = {
      {"a picture", "p.j$$", "p.j$$"},
      {"the same name again", "p.j$$", "p.j$$.2"},
      {"a blank and Japanese", "写真 1.jpg", "写真 1.jpg"},
      {"bytes that are not UTF-8", "caf\xE9.jpg", "caf\xE9.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir.File(c.file), c.name);
    std::string why;
    // why receives the reason whenever MoveToTrash fails, so a failure shows its cause.
    ASSERT_TRUE(MoveToTrash(dir.File(c.file), &why)) << why;
    EXPECT_FALSE(std::filesystem::exists(dir.File(c.file)));
    EXPECT_EQ(ReadText(trash.Path() + "/files/" + c.trashed), c.name);
    EXPECT_EQ(trash.OriginalPath(c.trashed), dir.File(c.file));
    const std::string info = ReadText(trash.Path() + "/info/" + c.trashed + ".trashinfo");
    // Path allows only letters, digits and %/._~-, so a blank, $, Japanese and the byte 0xE9 must
    // all be percent-encoded; the date carries no time zone.
    EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=[A-Za-z0-9%/._~-]+\n"
                                                  "DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
  }
  EXPECT_EQ(ReadText(trash.Path() + "/files/p.j$$"), "a picture") << "the first keeps its name";
  struct stat st {};
  ASSERT_EQ(stat(trash.Path().c_str(), &st), 0);
  // Permissions of 0700 give the Trash folder to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a Trash made for the user is the user's only";
}

TEST(Trash, ALinkGoesItselfAndWhatItNamesStays) {
  TempDir dir;
  ScopedTrash trash;
  WriteText(dir.File("target.jpg"), "target");
  // The links are relative, so they resolve inside dir; the second names a file that does not
  // exist.
  ASSERT_EQ(symlink("target.jpg", dir.File("link.j$$").c_str()), 0);
  ASSERT_EQ(symlink("missing.jpg", dir.File("dangling.j$$").c_str()), 0);
  for (const char* link : {"link.j$$", "dangling.j$$"}) {
    SCOPED_TRACE(link);
    std::string why;
    ASSERT_TRUE(MoveToTrash(dir.File(link), &why)) << why;
    struct stat st {};
    ASSERT_EQ(lstat((trash.Path() + "/files/" + link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  // Only the target is left, unchanged, so trashing a link moved the link and did not follow it.
  EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"target.jpg"});
  EXPECT_EQ(ReadText(dir.File("target.jpg")), "target");
}

TEST(Trash, WithoutATrashTheFileStaysAndTheReasonIsGiven) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&, const ScopedTrash&)> arrange;
    std::string reason;
  };
  const Case cases[] = {
      {"a plain file where the Trash would be", [](const TempDir&, const ScopedTrash& t) { t.Block(); },
       std::strerror(ENOTDIR)},
      {"a missing file", [](const TempDir& d, const ScopedTrash&) { files::DeleteFile(d.File("p.j$$")); },
       std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedTrash trash;
    WriteText(dir.File("p.j$$"), "kept");
    c.arrange(dir, trash);
    std::string why;
    EXPECT_FALSE(MoveToTrash(dir.File("p.j$$"), &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    // A refused move leaves no record in the Trash.
    EXPECT_TRUE(trash.Infos().empty());
  }
}

TEST(Trash, AnotherFileSystemHasItsOwnTrashAtItsTop) {
  SmallDisk disk;
  // The test needs a mount of its own and is skipped when none could be made.
  if (!disk.Mounted()) GTEST_SKIP() << "no second file system: " << disk.Why();
  ScopedTrash trash;
  const std::string uid = std::to_string(getuid());
  ASSERT_TRUE(files::CreateDir(disk.File("sub")));
  WriteText(disk.File("sub/p.j$$"), "on the stick");
  std::string why;
  ASSERT_TRUE(MoveToTrash(disk.File("sub/p.j$$"), &why)) << why;
  const std::string own = disk.File(".Trash-" + uid);
  EXPECT_EQ(ReadText(own + "/files/p.j$$"), "on the stick");
  // $ appears as %24 in the recorded path.
  EXPECT_NE(ReadText(own + "/info/p.j$$.trashinfo").find("\nPath=sub/p.j%24%24\n"), std::string::npos)
      << "relative to the top, so the stick may be mounted elsewhere";
  EXPECT_TRUE(trash.Files().empty()) << "never across file systems into the home Trash";

  // An administrator's sticky .Trash takes precedence, with a folder per user.
  ASSERT_EQ(mkdir(disk.File(".Trash").c_str(), 01777), 0);
  ASSERT_EQ(chmod(disk.File(".Trash").c_str(), 01777), 0);
  WriteText(disk.File("q.j$$"), "second");
  ASSERT_TRUE(MoveToTrash(disk.File("q.j$$"), &why)) << why;
  // Inside the shared .Trash each user gets a folder named after the uid, holding its own files
  // and info.
  EXPECT_EQ(ReadText(disk.File(".Trash/" + uid + "/files/q.j$$")), "second");
}

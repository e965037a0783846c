// The folder list beside the picture, through the real window on real folders: the listing and
// its count, clicks and Page keys, entering and leaving folders, delete, the renames after the
// shot date, the width label, the popup and menu, and the thumbnails painted in the rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "FormFixture.h"
#include "forms/common/BatchWindow.h"
#include "jpegexif/Jpegexif.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/Trash.h"

namespace {

// Expected window titles are built as this caption followed by the full path of the opened
// picture.
const std::string kPrefix = "<TARN: Kestrelframe  Ver 2022.09.26>";

// Each test gets a fresh FormEnv, with its own pictures folder and a started window. Controls are
// reached by object name through Control, so a renamed widget fails here first.
class FolderList : public testing::Test {
 protected:
  // env is declared before form, so form is destroyed first and never outlives the environment it
  // was started in.
  void SetUp() override {
    form = env.Start();
    // Start-up starts the thumbnail timer a moment after the window; here thumbnails are made
    // when a test says so, not by the timer in between.
    ASSERT_FALSE(Control<QTimer>(*form, "Timer100")->isActive());
    // Start-up starts Timer100 only after the window is up. Stopping it before then would let
    // start-up start it again later. Waiting up to three seconds for it to run, then stopping it,
    // keeps thumbnails off until a test asks for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QTimer>(*form, "Timer100")->isActive(); }, 3000));
    Control<QTimer>(*form, "Timer100")->stop();
  }

  // Row texts carry a one-character kind before the full path: "#" for a folder, "@" for a
  // picture, as Items shows.
  QListWidget* List() const { return Control<QListWidget>(*form, "FileList1"); }
  // Ends in "/" so Pic can append a bare name. CurrentFolder is compared with this value, so
  // folders are expected with the trailing slash.
  std::string Dir() const { return env.pictures.Path() + "/"; }
  std::string Pic(const std::string& name) const { return Dir() + name; }

  // A w × h picture of one colour in the format its extension names.
  std::string Picture(const std::string& name, TColor c, int w = 40, int h = 30) const {
    // Returns the path written, so callers can keep it for later comparisons with CurrentFileName.
    return WriteFlatPicture(Pic(name), c, w, h);
  }
  // A JPEG whose leading EXIF block carries the shot date.
  std::string Photo(const std::string& name, const char* shotDate, TColor c = clLime) const {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.Canvas().Brush.Color = c;
    b.SetSize(32, 24);
    PictureInfo info;
    // snprintf cuts the date to the field's size and always ends it with a NUL. An empty shotDate
    // gives an empty field, which makes a photo with no recorded shot date.
    std::snprintf(info.ShotDate, sizeof info.ShotDate, "%s", shotDate);
    // EXPECT rather than ASSERT: a failed write marks the test failed but still returns the path.
    EXPECT_TRUE(WriteJpegWithExif(b, info, Pic(name)));
    return Pic(name);
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> v;
    for (int i = 0; i < List()->count(); ++i)
      v.push_back(List()->item(i)->text().toStdString());
    return v;
  }
  // Reads as "(  n/m)": n is the 1-based selected row, or 0 when nothing is selected, and m is the
  // row count. For example, row 3 of 6 reads "(  4/6)".
  std::string Count() const { return Control<QLabel>(*form, "lbFileSu")->text().toStdString(); }
  // visualItemRect is in viewport coordinates, the same ones ClickRow and ListPixels use.
  QRect RowRect(int row) const {
    return List()
        ->visualItemRect(List()->item(row));
  }
  // Clicks the row's centre on the viewport, so the list's own mouse handling decides which row
  // was hit rather than a direct FileList1Click call.
  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(List()->viewport(), button, Qt::NoModifier,
                      RowRect(row).center());
  }
  void PressOnList(int key) {
    // Focus first, so the key event reaches the list's key handler.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key(key));
  }
  // Lists the folder of name and opens the entry of name by a click on its row.
  void OpenFromList(const std::string& name) {
    form->FillFileList(name);
    ASSERT_GE(List()->currentRow(), 0) << name;
    ClickRow(List()->currentRow());
    // Guards every later step: the click must really have opened the picture.
    ASSERT_EQ(form->Work().Names().CurrentFileName, name);
  }
  // The top-left pixel stands for the whole picture, since the test pictures are flat. Through
  // JPEG the colour may shift, so JPEG tests read it back before comparing.
  TColor ShownColour() const { return PixelAt(form->Work().Bitmap(), 0, 0); }
  // The list as the screen shows it.
  QImage ListPixels() const { return List()->viewport()->grab().toImage(); }

  FormEnv env;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(FolderList, ControlsOfThePanel) {
  EXPECT_EQ(Control<QFrame>(*form, "Panel1")->height(), 21);
  // Checked through accessibleName.
  EXPECT_EQ(Control<QFrame>(*form, "Panel1")->accessibleName().toStdString(), "同一フォルダ内の画像");
  EXPECT_EQ(Control<QLabel>(*form, "lbListWidth")->text().toStdString(), " << ");
  EXPECT_EQ(Control<QLabel>(*form, "Label5")->text().toStdString(), "PageUp/Downｷｰﾌｧｲﾙ切り替え.");
  EXPECT_EQ(List()->palette().color(QPalette::Base), QColor(194, 208, 239));
  EXPECT_EQ(Control<QFrame>(*form, "Panel4")->palette().color(QPalette::Window), QColor(192, 192, 255));
  EXPECT_EQ(Control<QTimer>(*form, "Timer100")->interval(), 100);
  // Whole rows of 68 pixels fill the list.
  Picture("a.bmp", clRed);
  Picture("b.bmp", clBlue);
  form->FillFileList(Pic("a.bmp"));
  // Rows are 68 pixels tall with no gap, so row 1 starts at 68. The viewport height must be a
  // multiple of 68, so that no row is cut off at the bottom.
  EXPECT_EQ(RowRect(0).height(), 68);
  EXPECT_EQ(RowRect(1).top(), 68);
  EXPECT_EQ(List()->viewport()->height() % 68, 0);

  // The popup's items in order, and the folder menu of the menu bar.
  QStringList popup;
  // Separators are recorded as "-", so the check also pins where the separators fall among the
  // items.
  for (QAction* a : Control<QMenu>(*form, "PopupMenu1")->actions()) popup << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(popup.join("|").toStdString(), "撮影日時にリネーム|選択ﾌｧｲﾙを削除|-|全て撮影日付にﾘﾈｰﾑ|画像の一括縮小...|-|撮影時刻の変更...");
  EXPECT_EQ(Control<QMenu>(*form, "Folder1")->title().toStdString(), "フォルダー・一括操作(&T)");
  // The folder menu must sit in the menu bar itself, not only exist as an object.
  EXPECT_TRUE(form->menuBar()->actions().contains(Control<QMenu>(*form, "Folder1")->menuAction()));
  EXPECT_EQ(Control<QAction>(*form, "N10")->text().toStdString(), "全て撮影日付にﾘﾈｰﾑ");

  // A right click opens the popup and leaves the selection where it is.
  ClickRow(1, Qt::RightButton);
  EXPECT_TRUE(Control<QMenu>(*form, "PopupMenu1")->isVisible());
  // Closed by hand, so the open popup does not take later events.
  Control<QMenu>(*form, "PopupMenu1")->close();
  EXPECT_EQ(List()->currentRow(), 0);
}

// Folders come first, each as "#", including the dot-folder. Pictures follow as "@". Within each
// group the order ignores case: ".hidden", "A", "b" and "a.bmp", "B.GIF", "z.jpg". The x.png and
// notes.txt files are left out of the list.
TEST_F(FolderList, TheListingIsSortedAndSelectsTheNamedFile) {
  files::CreateDir(Pic("b"));
  files::CreateDir(Pic("A"));
  files::CreateDir(Pic(".hidden"));
  Picture("z.jpg", clRed);
  Picture("B.GIF", clBlue);
  Picture("a.bmp", clLime);
  WriteText(Pic("x.png"), "not listed");
  WriteText(Pic("notes.txt"), "not listed");
  struct Case {
    const char* name;  // the file whose folder is listed
    int row;
    const char* count;
  } cases[] = {
      {"a.bmp", 3, "(  4/6)"},
      {"b.gif", 4, "(  5/6)"},  // the file-name part compared in lower case
      {"Z.JPG", 5, "(  6/6)"},
      {"gone.jpg", -1, "(  0/6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->FillFileList(Pic(c.name));
    EXPECT_EQ(Items(), (std::vector<std::string>{"#" + Pic(".hidden"), "#" + Pic("A"), "#" + Pic("b"), "@" + Pic("a.bmp"),
                                                 "@" + Pic("B.GIF"), "@" + Pic("z.jpg")}));
    EXPECT_EQ(List()->currentRow(), c.row);
    EXPECT_EQ(Count(), c.count);
  }
  // None of the four listings may raise a message, not even for the missing name.
  EXPECT_TRUE(env.ui.Messages.empty());

  // Opened through the File menu: the second of five.
  TempDir other;
  for (const char* n : {"a.jpg", "b.gif", "c.jpg", "d.bmp", "e.jpg"}) {
    TBitmap b;
    b.SetSize(4, 4);
    // Five pictures in another folder. The Open dialog is scripted to return b.gif, which becomes
    // row 1 of the refilled list.
    SavePicture(b, PictureInfo{}, other.File(n));
  }
  TFileDialog chosen;
  chosen.FileName = other.File("b.gif");
  env.ui.OpenAnswers.push_back(chosen);
  // The click consumes the scripted OpenAnswers entry. The list then follows the opened file's
  // folder.
  QTest::mouseClick(Control<QToolButton>(*form, "BtnOpen1"), Qt::LeftButton);
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_EQ(Count(), "(  2/5)");
}

TEST_F(FolderList, AFolderThatCannotBeReadGivesAnEmptyListWithoutAMessage) {
  Picture("a.bmp", clRed);
  form->FillFileList(Pic("a.bmp"));
  // The list is made non-empty first, so the emptying below is observable.
  ASSERT_EQ(List()->count(), 1);
  WriteText(Pic("plain"), "a file, not a folder");
  // A folder that does not exist, and a path that runs through a plain file: each must empty both
  // the list and the thumbnail index.
  for (const std::string& name : {Pic("missing/x.jpg"), Pic("plain/x.jpg")}) {
    SCOPED_TRACE(name);
    form->FillFileList(name);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(form->Thumbs().ThumbIndex().size(), 0u);
    EXPECT_EQ(Count(), "(  0/0)");
  }
  EXPECT_TRUE(env.ui.Messages.empty());
}

TEST_F(FolderList, AClickOnAPictureOpensItWithOneStepBack) {
  // Gives a picture to step back to, which the undo below checks.
  ShowPlainPicture(*form, 64, 48, clYellow);
  Picture("a.bmp", clRed, 40, 30);
  Picture("b.gif", clBlue, 20, 10);
  // Lists the folder with nothing selected, since none.jpg does not exist. Row 1 is then b.gif.
  form->FillFileList(Pic("none.jpg"));
  ClickRow(1);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("b.gif"));
  EXPECT_EQ(form->Work().Names().CurrentFolder, Dir());
  EXPECT_EQ(form->Work().Names().SaveDialogFileName, Pic("b.gif"));
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + Pic("b.gif"));
  EXPECT_EQ(form->Work().Bitmap().Width(), 20);
  EXPECT_EQ(ShownColour(), clBlue);
  // The frame covers the whole opened picture, 20 × 10.
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 20, 10}));
  EXPECT_EQ(Count(), "(  2/2)");
  // The opened path becomes the first item of the reopen list.
  EXPECT_EQ(ReopenItem(*form, 0)->text().toStdString(), Pic("b.gif"));
  // Two states: the picture left, then the one opened.
  EXPECT_EQ(form->Work().History().Top(), 2);
  ASSERT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  // One undo returns to the yellow 64 × 48 picture, so opening pushed exactly one state.
  QTest::mouseClick(Control<QToolButton>(*form, "CmdUnDo"), Qt::LeftButton);
  EXPECT_EQ(ShownColour(), clYellow);
  EXPECT_EQ(form->Work().Bitmap().Width(), 64);

  // A click below the rows opens nothing.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    RowRect(1).center() + QPoint(0, 68));
  EXPECT_EQ(ShownColour(), clYellow);
}

TEST_F(FolderList, PageKeysStepThroughTheEntries) {
  files::CreateDir(Pic("A"));
  Picture("A/inside.bmp", clWhite);
  Picture("a.bmp", clRed);
  Picture("b.bmp", clBlue);
  // The entries are "#A", "@a.bmp" and "@b.bmp", so a.bmp is row 1.
  OpenFromList(Pic("a.bmp"));

  PressOnList(Qt::Key_PageDown);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("b.bmp"));
  EXPECT_EQ(ShownColour(), clBlue);
  // b.bmp is row 2 of 3, so the count reads "(  3/3)".
  EXPECT_EQ(Count(), "(  3/3)");

  // On the last entry nothing happens.
  PressOnList(Qt::Key_PageDown);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("b.bmp"));
  EXPECT_EQ(List()->currentRow(), 2);
  // Still two history states: the key on the last row pushed nothing.
  EXPECT_EQ(form->Work().History().Top(), 2);

  PressOnList(Qt::Key_PageUp);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("a.bmp"));
  EXPECT_EQ(ShownColour(), clRed);

  // Onto a folder entry: the list moves into that folder, the picture stays.
  PressOnList(Qt::Key_PageUp);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("A/a.bmp"));
  EXPECT_EQ(ShownColour(), clRed);
  EXPECT_EQ(Items(), std::vector<std::string>{"@" + Pic("A/inside.bmp")});
  // A/a.bmp does not exist inside A, so nothing is selected: "(  0/1)".
  EXPECT_EQ(Count(), "(  0/1)");

  // With nothing selected Page Down takes the first entry.
  PressOnList(Qt::Key_PageDown);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("A/inside.bmp"));
  EXPECT_EQ(ShownColour(), clWhite);
}

TEST_F(FolderList, NamesThatDifferOnlyInCaseAreEachTheirOwnRow) {
  Picture("X.bmp", clRed);
  Picture("x.BMP", clBlue);
  Picture("y.bmp", clLime);
  // x.BMP must select its own row 1, not X.bmp, the first name that matches when case is ignored.
  OpenFromList(Pic("x.BMP"));
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_EQ(ShownColour(), clBlue);
  EXPECT_EQ(Count(), "(  2/3)");
  // From row 1, Page Down gives y.bmp (row 2). Two Page Ups then walk back through row 1 to row 0.
  PressOnList(Qt::Key_PageDown);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("y.bmp"));
  PressOnList(Qt::Key_PageUp);
  PressOnList(Qt::Key_PageUp);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("X.bmp"));
  EXPECT_EQ(ShownColour(), clRed);
  EXPECT_EQ(List()->currentRow(), 0);
}

TEST_F(FolderList, NamesThatAreNotUtf8AreOpenedDeletedAndHandedOnAsTheirBytes) {
  // Latin-1 and Shift-JIS names, as archives and old disks bring them.
  const std::string latin1 = "caf\xe9.bmp", sjis = "\x8e\xca\x90\x5e.bmp";  // café, 写真
  Picture(latin1, clRed);
  Picture(sjis, clBlue);
  form->FillFileList(Pic(latin1));
  ASSERT_EQ(List()->currentRow(), 0);
  // Shown with replacement characters, never as the path.
  EXPECT_EQ(List()->item(0)->text().toStdString(), "@" + Pic("caf\uFFFD.bmp"));
  ClickRow(0);
  // Opening by the raw bytes must raise no message.
  EXPECT_TRUE(env.ui.Messages.empty()) << env.ui.Messages[0].Text;
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic(latin1));
  EXPECT_EQ(ShownColour(), clRed);
  ClickRow(1);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic(sjis));
  EXPECT_EQ(ShownColour(), clBlue);

  // The batch windows get the bytes too.
  std::vector<std::string> handed;
  // The scripted modal copies the batch window's list and cancels, so no batch work runs.
  env.ui.Modals.push_back([&](QDialog& d) {
    handed = static_cast<TBatchWindow&>(d).FileList();
    return int(mrCancel);
  });
  Control<QAction>(*form, "ToSmall")->trigger();
  // Both names are handed on with their "@" prefix, in list order, as raw bytes.
  EXPECT_EQ(handed, (std::vector<std::string>{"@" + Pic(latin1), "@" + Pic(sjis)}));

  // A delete moves the file itself to its backup name.
  env.ui.Answers.push_back(mrOk);
  // Acts on the current picture, the Shift-JIS one clicked last. The backup keeps the name and
  // swaps the extension's tail for "$$", so ".bmp" becomes ".b$$". The Latin-1 file is untouched.
  Control<QAction>(*form, "Delete1")->trigger();
  EXPECT_FALSE(files::FileExists(Pic(sjis)));
  EXPECT_TRUE(files::FileExists(Pic("\x8e\xca\x90\x5e.b$$")));
  EXPECT_TRUE(files::FileExists(Pic(latin1)));
}

TEST_F(FolderList, AClickOnAFolderMovesTheListAndKeepsThePicture) {
  files::CreateDir(Pic("sub"));
  Picture("x.jpg", clRed);
  Picture("sub/x.jpg", clBlue);
  Picture("sub/y.bmp", clLime);
  OpenFromList(Pic("x.jpg"));
  // Read back after the JPEG round trip; the later checks compare with this value.
  const TColor red = ShownColour();  // as the JPEG gives it
  ASSERT_EQ(Items().front(), "#" + Pic("sub"));
  // Row 0 is the "#sub" folder entry.
  ClickRow(0);
  // The current name keeps its base name x.jpg and moves into sub. Since sub/x.jpg exists, its row
  // is selected.
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("sub/x.jpg"));
  EXPECT_EQ(form->Work().Names().CurrentFolder, Pic("sub/"));
  EXPECT_EQ(form->Work().Names().OpenDialogFileName, Pic("sub/x.jpg"));
  EXPECT_EQ(form->Work().Names().SaveDialogFileName, Pic("sub/x.jpg"));
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + Pic("sub/x.jpg"));
  EXPECT_EQ(Items(), (std::vector<std::string>{"@" + Pic("sub/x.jpg"), "@" + Pic("sub/y.bmp")}));
  // Selected, not opened.
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(ShownColour(), red);
  // sub/x.jpg is row 0 of 2, so the count reads "(  1/2)".
  EXPECT_EQ(Count(), "(  1/2)");
}

TEST_F(FolderList, UpOneFolderKeepsThePictureAndTheRootStaysTheRoot) {
  files::CreateDir(Pic("sub"));
  Picture("sub/p.bmp", clRed);
  Picture("q.bmp", clBlue);
  OpenFromList(Pic("sub/p.bmp"));
  // Up one folder carries the base name p.bmp to the parent folder and leaves the red picture
  // shown.
  QTest::mouseClick(Control<QToolButton>(*form, "sBtnUpFolder"), Qt::LeftButton);
  EXPECT_EQ(form->Work().Names().CurrentFileName, Pic("p.bmp"));
  EXPECT_EQ(form->Work().Names().CurrentFolder, Dir());
  EXPECT_EQ(form->Work().Names().OpenDialogFileName, Pic("p.bmp"));
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + Pic("p.bmp"));
  EXPECT_EQ(Items(), (std::vector<std::string>{"#" + Pic("sub"), "@" + Pic("q.bmp")}));
  EXPECT_EQ(ShownColour(), clRed);

  // Sets the current name at the root without opening anything.
  form->Work().Renamed("/p.bmp");
  QTest::mouseClick(Control<QToolButton>(*form, "sBtnUpFolder"), Qt::LeftButton);
  // Up from "/" stays at "/" and raises no message.
  EXPECT_EQ(form->Work().Names().CurrentFileName, "/p.bmp");
  EXPECT_EQ(form->Work().Names().CurrentFolder, "/");
  EXPECT_TRUE(env.ui.Messages.empty());
}

TEST_F(FolderList, DeleteMovesThePictureToItsBackupNameAndOpensTheNext) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* deleted;
    const char* opened;  // "" when nothing is selected afterwards
    const char* count;
  } cases[] = {
      {"a middle picture", {"a.bmp", "b.bmp", "c.bmp"}, "b.bmp", "c.bmp", "(  2/2)"},
      {"the last picture", {"a.bmp", "b.bmp", "c.bmp"}, "c.bmp", "b.bmp", "(  2/2)"},
      {"the only entry", {"a.bmp"}, "a.bmp", "", "(  0/0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Each file's colour is 0x10 above the one before. Because += runs before the assignment, the
    // first file gets 0x102040. The colours differ, so a changed picture shows.
    TColor colour = 0x102030;
    for (const char* f : c.files) {
      TBitmap b;
      b.Canvas().Brush.Color = colour += 0x10;
      b.SetSize(8, 8);
      b.SaveToFile(dir.File(f));
    }
    form->FillFileList(dir.File(c.deleted));
    // Lists the folder with the chosen file selected, then opens it by a click.
    ClickRow(List()->currentRow());
    const TColor deletedColour = ShownColour();
    env.ui.Messages.clear();

    // Cancel must leave the file untouched after one warning with OK and Cancel buttons. The
    // question names only the file's base name.
    env.ui.Answers.push_back(mrCancel);
    Control<QAction>(*form, "Delete1")->trigger();
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Text, std::string(c.deleted) + "を削除します．\nよろしいですか？");
    EXPECT_EQ(env.ui.Messages[0].Kind, mtWarning);
    EXPECT_EQ(env.ui.Messages[0].Buttons, mbOKCancel);
    EXPECT_TRUE(files::FileExists(dir.File(c.deleted)));

    // OK renames the file to its backup and opens a neighbour. After a middle one, the next. After
    // the last, the one before. With the only entry gone, nothing is selected, and the name and
    // picture stay.
    env.ui.Answers.push_back(mrOk);
    Control<QAction>(*form, "Delete1")->trigger();
    EXPECT_FALSE(files::FileExists(dir.File(c.deleted)));
    EXPECT_TRUE(files::FileExists(dir.File(files::ChangeFileExt(c.deleted, ".b$$"))));
    // Three pictures minus one leave two rows, and the picture opened is row 1 either way: "(
    // 2/2)".
    EXPECT_EQ(Count(), c.count);
    if (*c.opened) {
      EXPECT_EQ(form->Work().Names().CurrentFileName, dir.File(c.opened));
      EXPECT_EQ(Items()[std::size_t(List()->currentRow())], "@" + dir.File(c.opened));
      EXPECT_NE(ShownColour(), deletedColour);
    } else {
      EXPECT_EQ(List()->currentRow(), -1);
      EXPECT_EQ(form->Work().Names().CurrentFileName, dir.File(c.deleted));
      EXPECT_EQ(ShownColour(), deletedColour);
    }
  }

  // Without a current picture nothing is asked.
  env.ui.Messages.clear();
  // Clears the current name, so Delete has nothing to act on and must ask nothing.
  form->Work().Renamed("");
  Control<QAction>(*form, "Delete1")->trigger();
  EXPECT_TRUE(env.ui.Messages.empty());
}

TEST_F(FolderList, DeletingTwoPicturesThatShareABackupNameKeepsTheFirstInTheTrash) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    const char* backup;
  };
  // Both pictures of each case map to one backup name: p.jpg and p.jpeg both give p.j$$. The case
  // pair ends in the single name x.j$$.
  const Case cases[] = {
      {"two extensions", "p.jpg", "p.jpeg", "p.j$$"},
      {"names that differ in case", "X.jpg", "x.JPG", "x.j$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A trash for this case only, so its contents show what the second delete moved aside.
    ScopedTrash trash;
    const std::string first = WriteFlatPicture(dir.File(c.first), clRed, 8, 8);
    const auto firstBytes = ReadAll(first);
    const std::string second = WriteFlatPicture(dir.File(c.second), clBlue, 8, 8);
    const auto secondBytes = ReadAll(second);
    form->FillFileList(first);
    ClickRow(Control<QListWidget>(*form, "FileList1")->currentRow());
    env.ui.Messages.clear();
    for (const std::string& name : {first, second}) {
      // After the first delete, the second picture must be the one open, so each pass deletes a
      // different file.
      ASSERT_EQ(form->Work().Names().CurrentFileName, name) << "the next picture is open";
      env.ui.Answers.push_back(mrOk);
      Control<QAction>(*form, "Delete1")->trigger();
    }
    EXPECT_EQ(env.ui.MessageTexts(),
              (std::vector<std::string>{std::string(c.first) + "を削除します．\nよろしいですか？",
                                        std::string(c.second) + "を削除します．\nよろしいですか？"}));
    // Only the backup is left in the folder, and it holds the second picture. The first backup
    // went to the trash with its former path recorded.
    EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{c.backup});
    EXPECT_EQ(ReadAll(dir.File(c.backup)), secondBytes);
    ASSERT_EQ(trash.Files(), std::vector<std::string>{c.backup});
    EXPECT_EQ(ReadAll(trash.Path() + "/files/" + c.backup), firstBytes) << "the first picture is not lost";
    EXPECT_EQ(trash.OriginalPath(c.backup), dir.File(c.backup));
  }
}

TEST_F(FolderList, ADeleteThatFailsSaysWhyAndKeepsThePicture) {
  struct Case {
    const char* name;
    bool olderBackup;
    // The returned guard holds its restriction until the inner block ends, so only the delete runs
    // under it.
    std::function<std::unique_ptr<ReadOnlyGuard>(const ScopedTrash&)> arrange;
    std::string reason;  // our words after the picture's name; the system's follow
  };
  // The two reasons that can follow the picture's name: the rename to the backup failed, or the
  // older backup could not go to the trash.
  const std::string rename = "p.j$$ に名前を変えられません。\n",
                    trashing = "古いバックアップ p.j$$ をごみ箱に移せません。\n";
  const Case cases[] = {
      {"a read-only folder", false,
       [&](const ScopedTrash&) { return std::make_unique<ReadOnlyGuard>(env.pictures.Path()); }, rename},
      {"a read-only folder with an older backup", true,
       [&](const ScopedTrash&) { return std::make_unique<ReadOnlyGuard>(env.pictures.Path()); }, trashing},
      {"the backup name is a folder", false,
       [&](const ScopedTrash&) {
         files::CreateDir(Pic("p.j$$"));
         // A folder in the backup's place. The rename then fails with the system's EISDIR text
         // after our words.
         return nullptr;
       },
       rename + std::strerror(EISDIR)},
      {"no Trash for the older backup", true,
       [&](const ScopedTrash& t) {
         // Makes the trash unusable, so the older backup cannot be moved aside.
         t.Block();
         return nullptr;
       },
       trashing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTrash trash;
    const std::string picture = Picture("p.jpg", clRed);
    const auto before = ReadAll(picture);
    Picture("q.bmp", clBlue);
    // An older backup makes the delete try the trash first, and it must survive the failure
    // unchanged.
    if (c.olderBackup) WriteText(Pic("p.j$$"), "older backup");
    OpenFromList(picture);
    env.ui.Messages.clear();
    {
      const auto guard = c.arrange(trash);
      env.ui.Answers.push_back(mrOk);
      Control<QAction>(*form, "Delete1")->trigger();
    }
    // Two messages: the question, then the error.
    ASSERT_EQ(env.ui.Messages.size(), 2u);
    const std::string head = "削除できません。\n" + picture + "\n" + c.reason;
    EXPECT_EQ(env.ui.Messages[1].Text.substr(0, head.size()), head);
    // Requires more text than our words up to the rename reason, so the system's reason cannot be
    // missing.
    EXPECT_GT(env.ui.Messages[1].Text.size(), std::string("削除できません。\n" + picture + "\n" + rename).size());
    EXPECT_EQ(env.ui.Messages[1].Kind, mtError);
    EXPECT_EQ(ReadAll(picture), before);
    if (c.olderBackup) {
      EXPECT_EQ(ReadText(Pic("p.j$$")), "older backup");
    }
    EXPECT_EQ(form->Work().Names().CurrentFileName, picture) << "the picture stays open";
    EXPECT_EQ(Items()[std::size_t(Control<QListWidget>(*form, "FileList1")->currentRow())], "@" + picture);
    EXPECT_TRUE(trash.Files().empty());
    // remove_all, because the backup name may be a folder in one case. Both pictures are removed
    // too, so each case starts from the same folder.
    std::filesystem::remove_all(env.pictures.Path() + "/p.j$$");
    for (const char* f : {"p.jpg", "q.bmp"}) files::DeleteFile(Pic(f));
  }
}

TEST_F(FolderList, RenameToTheShotDateAsksThenRenamesSelectsAndOpens) {
  // The EXIF date "2008:09:26 11:22:33" becomes the name 20080926-112233. The extension ".JPG" is
  // written in lower case as ".jpg".
  const std::string old = Photo("IMG_0001.JPG", "2008:09:26 11:22:33", clBlue);
  Picture("a.bmp", clRed);
  OpenFromList(old);
  const std::string renamed = Pic("20080926-112233.jpg");
  const std::string question = "現：" + old + "\n新：" + renamed + "\nリネームしてよろしいですか？";

  // Cancel must show the exact confirmation and change nothing.
  env.ui.Answers.push_back(mrCancel);
  Control<QAction>(*form, "DateRename1")->trigger();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, question);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(env.ui.Messages[0].Buttons, mbOKCancel);
  EXPECT_TRUE(files::FileExists(old));
  EXPECT_EQ(form->Work().Names().CurrentFileName, old);

  // A 10 × 10 picture shown first. The width 32 checked below then proves the renamed photo was
  // opened again.
  ShowPlainPicture(*form, 10, 10, clYellow);  // opened afresh below
  env.ui.Answers.push_back(mrOk);
  Control<QAction>(*form, "DateRename1")->trigger();
  EXPECT_EQ(env.ui.Messages.size(), 2u);
  EXPECT_FALSE(files::FileExists(old));
  ASSERT_TRUE(files::FileExists(renamed));
  const auto t = files::GetFileTime(renamed);
  ASSERT_TRUE(t);
  EXPECT_EQ((std::array{t->Year, t->Month, t->Day, t->Hour, t->Minute, t->Second}),
            (std::array{2008, 9, 26, 11, 22, 32}));
  EXPECT_EQ(form->Work().Names().CurrentFileName, renamed);
  // The list is refreshed. The digit-led new name sorts before a.bmp and is selected at row 0.
  EXPECT_EQ(Items(), (std::vector<std::string>{"@" + renamed, "@" + Pic("a.bmp")}));
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(form->Work().Bitmap().Width(), 32);
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + renamed);

  // Once more: the photo already has its name and keeps it, without a suffix.
  env.ui.Messages.clear();
  env.ui.Answers.push_back(mrOk);
  // A photo that already bears its shot-date name is offered the same name and keeps it, with no
  // suffix added.
  Control<QAction>(*form, "DateRename1")->trigger();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, "現：" + renamed + "\n新：" + renamed + "\nリネームしてよろしいですか？");
  EXPECT_TRUE(files::FileExists(renamed));
  EXPECT_EQ(form->Work().Names().CurrentFileName, renamed);
  EXPECT_EQ(Items(), (std::vector<std::string>{"@" + renamed, "@" + Pic("a.bmp")}));
}

TEST_F(FolderList, RenameRefusesWhatIsNoPhotoOrHasNoShotDate) {
  Picture("a.bmp", clRed);
  // A date in the name does not count, nor does the file time: only the leading EXIF block.
  WriteAll(Pic("2008-09-26 11.22.33.jpg"), ReadAll(TestData("jpeg/testorig.jpg")));
  // EXIF after a JFIF segment is not read.
  WriteAll(Pic("jfif.jpeg"), ReadAll(TestData("exif/Canon_40D.jpg")));
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"a.bmp", "\nは写真ファイルではありません。"},
      {"2008-09-26 11.22.33.jpg", "\nは撮影日時の記録がありません。"},
      {"jfif.jpeg", "\nは撮影日時の記録がありません。"},
  };
  // Each case sets the current name without opening the file. It needs exactly one message, the
  // path followed by the reason, and the file must stay where it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    env.ui.Messages.clear();
    form->Work().Renamed(Pic(c.file));
    Control<QAction>(*form, "DateRename1")->trigger();
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Text, Pic(c.file) + c.message);
    EXPECT_TRUE(files::FileExists(Pic(c.file)));
  }
}

TEST_F(FolderList, ARenameWithEveryShotDateNameTakenSaysSo) {
  const std::string photo = Photo("IMG_0001.JPG", "2008:09:26 11:22:33");
  // Writes a file under every candidate name ShotDateNames gives for this date, so no free name is
  // left.
  for (const std::string& name : ShotDateNames(photo, "2008:09:26 11:22:33")) WriteText(name, "taken");
  OpenFromList(photo);
  env.ui.Messages.clear();
  Control<QAction>(*form, "DateRename1")->trigger();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  // The message names the range of candidates, from the plain name to the "z" suffix.
  EXPECT_EQ(env.ui.Messages[0].Text, "リネームできません。\n現：" + photo +
                                         "\n撮影日時の名前 20080926-112233.jpg ～ 20080926-112233z.jpg "
                                         "はすべて使われています。");
  EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
  EXPECT_TRUE(files::FileExists(photo));
}

TEST_F(FolderList, RenameAllNamesThePhotosThatKeptTheirNamesAndWhy) {
  const std::string taken = Photo("IMG_0001.JPG", "2008:09:26 11:22:33");
  const std::string refused = Photo("IMG_0002.JPG", "2009:01:02 03:04:05");
  for (const std::string& name : ShotDateNames(taken, "2008:09:26 11:22:33")) WriteText(name, "taken");
  OpenFromList(taken);
  env.ui.Messages.clear();
  {
    // The folder is read-only while the command runs, so the second photo's rename fails with a
    // system reason. The guard ends before the checks.
    ReadOnlyGuard readOnly(env.pictures.Path());
    env.ui.Answers.push_back(mrOk);
    Control<QAction>(*form, "N10")->trigger();
  }
  ASSERT_EQ(env.ui.Messages.size(), 2u);
  // Each photo that kept its name is listed with its reason, indented by a full-width space. The
  // second one's reason is the system's text, so only the indent is fixed here.
  const std::string head = "リネームできなかった写真があります。\n" + taken +
                           "\n　撮影日時の名前 20080926-112233.jpg ～ 20080926-112233z.jpg はすべて使われています。\n" +
                           refused + "\n　";
  EXPECT_EQ(env.ui.Messages[1].Text.substr(0, head.size()), head);
  EXPECT_GT(env.ui.Messages[1].Text.size(), head.size()) << "the system's reason";
  EXPECT_EQ(env.ui.Messages[1].Kind, mtError);
  EXPECT_TRUE(files::FileExists(taken));
  EXPECT_TRUE(files::FileExists(refused));
  EXPECT_EQ(form->Work().Names().CurrentFileName, taken);
}

TEST_F(FolderList, ARenameThatFailsAfterTheQuestionSaysWhyAndLosesNothing) {
  const std::string old = Photo("IMG_0001.JPG", "2008:09:26 11:22:33");
  const std::string target = Pic("20080926-112233.jpg");
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // while the question is open
  };
  std::unique_ptr<ReadOnlyGuard> readOnly;
  const Case cases[] = {
      {"the name was taken", [&] { WriteText(target, "taken meanwhile"); }},
      {"the folder is read-only", [&] { readOnly = std::make_unique<ReadOnlyGuard>(env.pictures.Path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFromList(old);
    env.ui.Messages.clear();
    // Runs the change while the confirmation is shown, so it lands after whatever the command
    // checked before asking.
    env.ui.OnMessage = [&](const ScriptedUi::Message& m) {
      if (m.Kind == mtConfirmation) c.meanwhile();
    };
    env.ui.Answers.push_back(mrOk);
    Control<QAction>(*form, "DateRename1")->trigger();
    // Unhooked at once, so later messages run nothing.
    env.ui.OnMessage = nullptr;
    ASSERT_EQ(env.ui.Messages.size(), 2u);
    const std::string head = "リネームできません。\n現：" + old + "\n新：" + target + "\n";
    EXPECT_EQ(env.ui.Messages[1].Text.substr(0, head.size()), head);
    EXPECT_GT(env.ui.Messages[1].Text.size(), head.size());  // the system's reason
    EXPECT_EQ(env.ui.Messages[1].Kind, mtError);
    EXPECT_TRUE(files::FileExists(old));
    EXPECT_EQ(form->Work().Names().CurrentFileName, old);
    // Lifts read-only before the target is deleted, so the cleanup works in both cases.
    readOnly.reset();
    if (files::FileExists(target)) {
      // A name taken meanwhile must keep its own contents.
      EXPECT_EQ(ReadText(target), "taken meanwhile");
    }
    files::DeleteFile(target);
  }
}

TEST_F(FolderList, RenameAllTakesEveryJpegOfTheList) {
  // A folder named like a JPEG must be left alone.
  files::CreateDir(Pic("folder.jpg"));
  Photo("IMG_0001.JPG", "2008:09:26 11:22:33");
  const std::string current = Photo("IMG_0002.JPEG", "2009:01:02 03:04:05", clBlue);
  // An empty shot date, so this photo keeps its name.
  Photo("IMG_0003.jpg", "");
  Picture("c.gif", clRed);
  Picture("d.bmp", clRed);
  OpenFromList(current);
  const std::string question = "フォルダー内写真(*.jpg)ファイル名を全て撮影日付にリネームします．\nよろしいですか？";

  env.ui.Answers.push_back(mrCancel);
  Control<QAction>(*form, "N10")->trigger();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, question);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(env.ui.Messages[0].Buttons, mbOKCancel);
  EXPECT_TRUE(files::FileExists(current));

  // From the popup, the same command.
  env.ui.Answers.push_back(mrOk);
  // The popup's N4 and the menu's N10 run the same command. Together the two triggers raise only
  // two messages, the question each time, so the rename raised none.
  Control<QAction>(*form, "N4")->trigger();
  EXPECT_EQ(env.ui.Messages.size(), 2u);
  const std::string renamed = Pic("20090102-030405.jpeg");
  // IMG_0001.JPG gets a .jpg name and IMG_0002.JPEG a .jpeg name. Sorting ignores case, so the
  // dated names come before c.gif and d.bmp, and IMG_0003.jpg comes last.
  EXPECT_EQ(Items(), (std::vector<std::string>{"#" + Pic("folder.jpg"), "@" + Pic("20080926-112233.jpg"), "@" + renamed,
                                               "@" + Pic("c.gif"), "@" + Pic("d.bmp"), "@" + Pic("IMG_0003.jpg")}));
  EXPECT_EQ(form->Work().Names().CurrentFileName, renamed);
  // The current picture follows its rename and stays selected at its new row 2.
  EXPECT_EQ(List()->currentRow(), 2);
  EXPECT_GT(GetBValue(ShownColour()), 200);  // the blue photo, through JPEG
  EXPECT_LT(GetRValue(ShownColour()), 60);
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + renamed);
}

TEST_F(FolderList, TheWidthLabelTogglesBetweenNarrowAndWide) {
  // The paint box and the right panel share this width; toggling only moves the boundary between
  // them.
  const int total = Control<TPaintBox>(*form, "PaintBox1")->width() + Control<QFrame>(*form, "PnlRight")->width();
  struct Step {
    const char* caption;
    int width;
  } steps[] = {{" >> ", 320}, {" << ", 248}, {" >> ", 320}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    QTest::mouseClick(Control<QLabel>(*form, "lbListWidth"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Control<QLabel>(*form, "lbListWidth")->text().toStdString(), s.caption);
    EXPECT_EQ(Control<QFrame>(*form, "PnlRight")->width(), s.width);
    EXPECT_EQ(Control<TPaintBox>(*form, "PaintBox1")->width() + Control<QFrame>(*form, "PnlRight")->width(), total);
  }
}

TEST_F(FolderList, ThumbnailsOfCameraFilesArePaintedInTheirRows) {
  // Camera photos with 160 × 120 EXIF thumbnails, and a BMP decoded whole.
  const char* photos[] = {"exif-org/canon-ixus.jpg", "exif-org/fujifilm-dx10.jpg", "gps/DSCN0010.jpg"};
  for (const char* p : photos) WriteAll(Pic(files::ExtractFileName(p)), ReadAll(TestData(std::string("exif/") + p)));
  Picture("plain.bmp", clRed, 64, 32);
  form->FillFileList(Pic("none.jpg"));
  ASSERT_EQ(List()->count(), 4);
  const QColor background(194, 208, 239);
  // Before the timer: empty frames.
  QImage before = ListPixels();
  // Until the timer runs, each row's square centre shows only the list background.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(before.pixelColor(RowRect(row).topLeft() + QPoint(34, 34)), background);

  // One direct call here fills all four rows, checked below.
  form->Timer100Timer();
  const QImage after = ListPixels();
  const std::vector<std::string> items = Items();
  for (const char* p : photos) {
    const std::string file = Pic(files::ExtractFileName(p));
    SCOPED_TRACE(file);
    const int row = int(std::find(items.begin(), items.end(), "@" + file) - items.begin());
    ASSERT_LT(row, 4);
    // The EXIF thumbnail as outside tools read it: 160 × 120, so 64 × 48 in the square with
    // silver bands of 8 rows above and below.
    const RgbPicture thumb = DecodeWithTool("exiftool -b -ThumbnailImage " + Quote(file) + " | djpeg -pnm");
    // 160 × 120 scaled into 64 wide gives a factor of 0.4, so 48 rows tall. That leaves (64 − 48)
    // / 2 = 8 silver rows above and below. Points (32, 3) and (32, 60) fall in those bands.
    ASSERT_EQ(thumb.Width, 160);
    ASSERT_EQ(thumb.Height, 120);
    // The square starts 2 pixels inside the row's top-left corner.
    const QPoint square = RowRect(row).topLeft() + QPoint(2, 2);
    EXPECT_EQ(after.pixelColor(square + QPoint(32, 3)), QColor(192, 192, 192));
    EXPECT_EQ(after.pixelColor(square + QPoint(32, 60)), QColor(192, 192, 192));
    EXPECT_EQ(after.pixelColor(square + QPoint(-1, 30)), QColor(0, 0, 0));  // the frame
    // Each 16 × 12 block of the drawn thumbnail against the mean of the 40 × 30 block it shows.
    for (int by = 0; by < 4; ++by)
      for (int bx = 0; bx < 4; ++bx) {
        // At the factor 0.4, a 16 × 12 block drawn (192 pixels) shows a 40 × 30 source block (1200
        // pixels). Comparing their means lets the scaling method differ by up to 4 levels per
        // channel.
        long got[3] = {}, want[3] = {};
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 16; ++x) {
            const QColor c = after.pixelColor(square + QPoint(bx * 16 + x, 8 + by * 12 + y));
            got[0] += c.red(), got[1] += c.green(), got[2] += c.blue();
          }
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x)
            for (int ch = 0; ch < 3; ++ch) want[ch] += thumb.At(bx * 40 + x, by * 30 + y)[ch];
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(double(got[ch]) / 192, double(want[ch]) / 1200, 4.0) << "block " << bx << "," << by << " ch " << ch;
      }
    EXPECT_NE(form->Thumbs().ThumbIndex()[std::size_t(row)].substr(30, 20).find(".."), std::string::npos);
  }
  // The BMP, decoded whole: red in its square.
  const QPoint bmpSquare = RowRect(3).topLeft() + QPoint(2, 2);
  // The 64 × 32 BMP fills the width and is 32 tall, leaving 16 silver rows above it, so y = 4 lies
  // in the band.
  EXPECT_EQ(after.pixelColor(bmpSquare + QPoint(32, 32)), QColor(255, 0, 0));
  EXPECT_EQ(after.pixelColor(bmpSquare + QPoint(32, 4)), QColor(192, 192, 192));
}

TEST_F(FolderList, TheTimerFillsTheRowsAndASaveRemakesItsRow) {
  const std::string a = Picture("a.bmp", clRed, 40, 40);
  Picture("b.bmp", clBlue, 40, 40);
  OpenFromList(a);
  Control<QTimer>(*form, "Timer100")->start();
  // Waits until row 1's index line has a cell, that is, a value of at least 0.
  EXPECT_TRUE(QTest::qWaitFor([&] { return IndexLineCell(form->Thumbs().ThumbIndex()[1]) >= 0; }, 3000));
  QApplication::processEvents();
  const QPoint centre = RowRect(0).topLeft() + QPoint(34, 34);
  // Row 1 is not selected, so its centre shows the blue thumbnail itself.
  EXPECT_EQ(ListPixels().pixelColor(RowRect(1).topLeft() + QPoint(34, 34)), QColor(0, 0, 255));
  // Row 0's cell, kept to prove that the save reuses it.
  const int cell = IndexLineCell(form->Thumbs().ThumbIndex()[0]);
  // The opened row is the selected one: its thumbnail over the highlight.
  EXPECT_EQ(ListPixels().pixelColor(centre), QColor(255, 0, 0));

  ShowPlainPicture(*form, 40, 40, clLime);
  env.ui.Answers.push_back(mrOk);
  // The scripted OK answers the save's question. The save must remake row 0's thumbnail in the
  // same cell, now green.
  QTest::mouseClick(Control<QToolButton>(*form, "BtnSave1"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(IndexLineCell(form->Thumbs().ThumbIndex()[0]), cell);
  EXPECT_EQ(ListPixels().pixelColor(centre), QColor(0, 255, 0));
}

// A FIFO named like a picture in the listed folder, and a link to a device: the thumbnail timer
// refuses them at once and says why, the other rows get their thumbnails, and the list stays
// usable; a click on the FIFO's row says it cannot be read and keeps the picture. A timer slice
// waiting in open() for the FIFO's writer would have frozen the window for good.
TEST_F(FolderList, AFifoOrADeviceInTheFolderNeverHoldsTheList) {
  const std::string a = Picture("a.bmp", clRed, 40, 40);
  WatchedFifo fifo(Pic("b.jpg"));
  const std::string device = MakeDeviceLink(Pic("c.bmp"));
  const std::string d = Picture("d.bmp", clBlue, 40, 40);
  OpenFromList(a);
  ASSERT_EQ(Items().size(), 4u);
  Control<QTimer>(*form, "Timer100")->start();
  // Waits until no index line is left without a thumbnail, so the FIFO and device rows must also
  // have been dealt with.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const std::string& line : form->Thumbs().ThumbIndex())
          if (IndexLineCell(line) == kNoThumb) return false;
        return true;
      },
      5000));
  Control<QTimer>(*form, "Timer100")->stop();
  EXPECT_EQ(fifo.Waits(), 0) << "the timer waited for the FIFO's writer";
  // One message names both files, so the refusals of one timer run are gathered together.
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  for (const std::string& name : {fifo.Name(), device})
    EXPECT_NE(env.ui.Messages[0].Text.find("画像ファイル「" + name + "」を読み込めません。\n通常のファイルではありません"),
              std::string::npos)
        << env.ui.Messages[0].Text;
  // d.bmp, after the refused rows, still gets its thumbnail.
  EXPECT_GE(IndexLineCell(form->Thumbs().ThumbIndex()[3]), 0);

  // The FIFO's row: one new message, no wait on the FIFO, and a.bmp stays current.
  ClickRow(1);
  EXPECT_EQ(fifo.Waits(), 0);
  ASSERT_EQ(env.ui.Messages.size(), 2u);
  EXPECT_EQ(env.ui.Messages[1].Text, "画像ファイル「" + fifo.Name() + "」を読み込めません。\n通常のファイルではありません");
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
  // The list still works: d.bmp opens blue.
  ClickRow(3);
  EXPECT_EQ(form->Work().Names().CurrentFileName, d);
  EXPECT_EQ(ShownColour(), clBlue);
}

TEST_F(FolderList, ADoubleClickOnTheCaptionBarWritesTheThumbnailSheet) {
  Picture("a.bmp", clRed);
  form->FillFileList(Pic("a.bmp"));
  // Makes row 0's thumbnail, which the sheet is built from.
  form->Timer100Timer();
  const std::string sheet = env.programDir.File("@BmpList.bmp");
  ASSERT_FALSE(files::FileExists(sheet));
  // A double click inside the caption bar, away from its labels, writes @BmpList.bmp into the
  // program folder.
  QTest::mouseDClick(Control<QFrame>(*form, "Panel1"), Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
  ASSERT_TRUE(files::FileExists(sheet));
  TBitmap written;
  written.LoadFromFile(sheet);
  // The sheet's first square shows the red picture at (32, 32).
  EXPECT_EQ(PixelAt(written, 32, 32), clRed);
}

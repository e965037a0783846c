// Start-up and close of the main window: data folder, settings, switches, the Ctrl key.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>
#include <unistd.h>

#include "FormFixture.h"
#include "forms/unitopening/Unitopening.h"
#include "platform/Files.h"
#include "platform/widgets/QtUi.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"

namespace {
const std::string kPrefix = "<TARN: Kestrelframe  Ver 2022.09.26>";
}

// A fresh environment has no settings file until the first close; a changed cut ratio must reach
// the file at close, and a second start with the same environment must read it back.
TEST(Startup, CaptionDataFolderAndSettingsWrittenAtClose) {
  FormEnv env;
  auto form = env.Start();
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix);
  EXPECT_EQ(form->DataFolder(), env.DataFolderFor("kestrelframe"));
  EXPECT_EQ(Control<QLabel>(*form, "LbAllOpe")->text().toStdString(), "全\n体\n操\n作");
  // Start-up alone writes nothing, so the file seen after close comes from that close.
  EXPECT_FALSE(files::FileExists(env.SettingsFor("kestrelframe")));
  // Non-default ratio values, so the file written at close differs from what a plain start would
  // write.
  ChangeCut(*form, [](TCutSettings& cut) {
    cut.SrcRatioW = 16;
    cut.SrcRatioH = 9;
  });
  form->close();
  const std::string ini = ReadText(env.SettingsFor("kestrelframe"));
  // The two keys are searched as one string, so they must be written next to each other, in this
  // order, each ended by a newline.
  EXPECT_NE(ini.find("S_WIDTH=16\nS_HEIGHT=9\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("BGCOLOR=12632256\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FILE0=なし\n"), std::string::npos) << ini;

  // The next start reads the values back.
  auto again = env.Start();
  EXPECT_EQ(again->CutSettings().SrcRatioW, 16);
  EXPECT_EQ(again->CutSettings().SrcRatioH, 9);
}

TEST(Startup, TheSettingsFileIsWrittenOnceAtClose) {
  FormEnv env;
  auto form = env.Start();
  // The count of renames onto the settings file's name is how the test sees the writes: a count of
  // exactly 1 means the close put the file in place once, not once per changed value.
  RenameCounter renames(form->DataFolder());
  ChangeCut(*form, [](TCutSettings& cut) { cut.DstWidth = 640; });
  form->close();
  EXPECT_EQ(renames.Count("kestrelframe.INI"), 1);
  EXPECT_NE(ReadText(env.SettingsFor("kestrelframe")).find("D_WIDTH=640\n"), std::string::npos);
}

TEST(Startup, ASettingsFileThatCannotBeWrittenIsReportedAndKept) {
  FormEnv env;
  // A first start and close creates a settings file, so there is old content to compare with
  // afterwards.
  env.Start()->close();
  const std::string ini = env.SettingsFor("kestrelframe");
  const std::string old = ReadText(ini);
  auto form = env.Start();
  ChangeCut(*form, [](TCutSettings& cut) { cut.DstWidth = 640; });
  {
    // The block confines the guard to the close, so the folder is read-only only while the
    // settings are written.
    ReadOnlyGuard readOnly(form->DataFolder());
    form->close();
  }
  // Exactly one error is shown; its text holds a fixed phrase and the full settings path, and the
  // old file is left byte for byte.
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
  EXPECT_NE(env.ui.Messages[0].Text.find("設定ファイルを書き込めません"), std::string::npos) << env.ui.Messages[0].Text;
  EXPECT_NE(env.ui.Messages[0].Text.find(ini), std::string::npos) << env.ui.Messages[0].Text;
  EXPECT_EQ(ReadText(ini), old);
}

// A settings file its user may not write (chmod 444, as a normal user, in a folder the user may
// write): renaming over it would need no right to write it, but the close says it cannot write
// the file and keeps it.
TEST(Startup, ASettingsFileTheUserMayNotWriteIsReportedAndKept) {
  // When RanAsNobody is true the test ends at once and counts as passed, without GTEST_SKIP.
  if (RanAsNobody()) return;
  FormEnv env;
  env.Start()->close();
  const std::string ini = env.SettingsFor("kestrelframe");
  // Mode 0444 makes the file read-only for its owner while the folder stays writable.
  ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
  const std::string old = ReadText(ini);
  auto form = env.Start();
  ChangeCut(*form, [](TCutSettings& cut) { cut.DstWidth = 640; });
  form->close();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
  // The whole text is compared: the fixed phrase, a colon, the settings path, then the reason
  // after a second colon.
  EXPECT_EQ(env.ui.Messages[0].Text, "設定ファイルを書き込めません: " + ini + ": 書き込みが許可されていないファイルです");
  EXPECT_EQ(ReadText(ini), old);
}

// The second argument to Start is the program's name; each name gets its own data folder and
// settings file, so the width written by the second program appears only in its own file.
TEST(Startup, AnotherProgramNameGetsItsOwnFolderAndSettings) {
  FormEnv env;
  env.Start({}, "kestrelframe")->close();
  auto other = env.Start({}, "kestrel-copy");
  EXPECT_EQ(other->DataFolder(), env.DataFolderFor("kestrel-copy"));
  ChangeCut(*other, [](TCutSettings& cut) { cut.DstWidth = 320; });
  other->close();
  EXPECT_TRUE(files::FileExists(env.SettingsFor("kestrel-copy")));
  EXPECT_EQ(ReadText(env.SettingsFor("kestrelframe")).find("D_WIDTH=320"), std::string::npos);
  EXPECT_NE(ReadText(env.SettingsFor("kestrel-copy")).find("D_WIDTH=320"), std::string::npos);
}

TEST(Startup, ANewAccountsDataHomeIsMade) {
  FormEnv env;
  const std::string missing = env.dataHome.Path() + "/new/.local/share";
  // A data home that does not exist yet; the start must create it and the folders under it without
  // showing any message, and the close writes the settings file there.
  setenv("XDG_DATA_HOME", missing.c_str(), 1);
  auto form = env.Start();
  EXPECT_EQ(form->DataFolder(), missing + "/TARNLIB/kestrelframe/");
  EXPECT_TRUE(env.ui.Messages.empty());
  form->close();
  EXPECT_TRUE(files::FileExists(missing + "/TARNLIB/kestrelframe/kestrelframe.INI"));
}

// With neither XDG_DATA_HOME nor HOME set, the data folder depends on where the program lies:
// beside a copy of its own it uses the program's folder, under a bin folder a new folder under
// TMPDIR.
TEST(Startup, WithoutADataHomeOnlyACopyOfItsOwnUsesTheProgramsFolder) {
  FormEnv env;
  TempDir tmp;
  // HOME may be unset already; it is then remembered as the empty string.
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  const char* oldTmp = getenv("TMPDIR");
  const std::string tmpBefore = oldTmp ? oldTmp : "";
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  {
    SCOPED_TRACE("a copy of its own: its folder, as always");
    auto form = env.Start();
    EXPECT_EQ(form->DataFolder(), env.programDir.Path() + "/");
    EXPECT_TRUE(env.ui.Messages.empty());
  }
  {
    SCOPED_TRACE("installed in a bin folder: a temporary folder, and the user is told");
    files::CreateDir(env.programDir.File("bin"));
    auto form = env.Start({}, "bin/kestrelframe");
    // rfind with position 0 is a starts-with test: the folder must begin with TMPDIR and the
    // program's name followed by a dash.
    EXPECT_EQ(form->DataFolder().rfind(tmp.Path() + "/kestrelframe-", 0), 0u) << form->DataFolder();
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Kind, mtWarning);
    EXPECT_NE(env.ui.Messages[0].Text.find(form->DataFolder()), std::string::npos) << env.ui.Messages[0].Text;
    form->close();
    // Nothing may be left in the bin folder after the close.
    EXPECT_TRUE(FileNamesIn(env.programDir.File("bin")).empty());
  }
  setenv("HOME", home.c_str(), 1);
  if (oldTmp) setenv("TMPDIR", tmpBefore.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(Startup, CommandLineOrSettingsPictureIsOpenedUnlessCtrlIsHeld) {
  FormEnv env;
  // Saves a blank bitmap of the given width and height 10 and returns its path; the widths 30 and
  // 40 tell which file was opened.
  auto bmp = [&](const char* name, int w) {
    TBitmap b;
    b.SetSize(w, 10);
    b.SaveToFile(env.pictures.File(name));
    return env.pictures.File(name);
  };
  const std::string fromSettings = bmp("old.bmp", 30), fromArgs = bmp("new.bmp", 40);
  files::CreateDir(env.dataHome.Path() + "/TARNLIB");
  files::CreateDir(env.DataFolderFor("kestrelframe"));
  auto settings = [&](const std::string& name) {
    // A settings file holding only the remembered picture's name, rewritten before each case.
    WriteText(env.SettingsFor("kestrelframe"), "[PATH]\nNAME1=" + name + "\n");
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string settingsName;
    bool ctrl;
    std::string current;  // CurrentFileName afterwards
    int width;            // of the working image
    std::string message;  // what the user is told, "" for nothing
  } cases[] = {
      {"the command line wins", {fromArgs}, fromSettings, false, fromArgs, 40, ""},
      {"without arguments the settings' picture reopens", {}, fromSettings, false, fromSettings, 30, ""},
      {"a named file that does not exist is said and drops the remembered one",
       {env.pictures.File("gone.bmp")},
       fromSettings,
       false,
       "",
       420,
       "画像ファイル「" + env.pictures.File("gone.bmp") + "」が見つかりません。名前と場所を確かめてください。"},
      {"Ctrl keeps the start picture and the settings' name", {fromArgs}, fromSettings, true, fromSettings, 420, ""},
      {"Ctrl keeps even a name that does not exist", {}, "/nowhere/x.jpg", true, "/nowhere/x.jpg", 420, ""},
      {"a remembered name that does not exist is dropped silently", {}, "/nowhere/x.jpg", false, "", 420, ""},
  };
  // All cases share one environment, so the settings file and the Ctrl flag are set anew for each
  // case and the messages are cleared at its end. For the third case, gone.bmp is named on the
  // command line: the current name becomes empty, the start picture stays (width 420), and one
  // error quoting the path is shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings(c.settingsName);
    env.ui.Held.Ctrl = c.ctrl;
    auto form = env.Start(c.args);
    EXPECT_EQ(form->Work().Names().CurrentFileName, c.current);
    EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + c.current);
    EXPECT_EQ(form->Work().Bitmap().Width(), c.width);
    // Opening a picture at start-up adds no undo step.
    EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
    if (c.message.empty()) {
      EXPECT_TRUE(env.ui.Messages.empty());
    } else {
      ASSERT_EQ(env.ui.Messages.size(), 1u);
      EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
      EXPECT_EQ(env.ui.Messages[0].Text, c.message);
    }
    env.ui.Messages.clear();
  }
}

TEST(Startup, AnUnreadablePictureIsReportedAndForgotten) {
  FormEnv env;
  const std::string broken = env.pictures.File("broken.bmp");
  // The file begins with the BMP header letters but holds nothing a BMP needs, so reading it
  // fails.
  WriteText(broken, "BM but nothing else");
  auto form = env.Start({broken});
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
  EXPECT_NE(env.ui.Messages[0].Text.find(broken), std::string::npos) << env.ui.Messages[0].Text;
  EXPECT_EQ(form->Work().Names().CurrentFileName, "");
  // The start picture stays and the broken name is not remembered.
  EXPECT_EQ(form->Work().Bitmap().Width(), 420);
}

// A FIFO or a device on the command line: refused at once with the usual message, the start
// picture stays; opening the FIFO the usual way would have held the start for good.
TEST(Startup, AFifoOrADeviceOnTheCommandLineIsRefusedWithoutWaiting) {
  FormEnv env;
  // WatchedFifo counts how often an open waited on it; zero waits at the end shows that neither
  // start blocked on the FIFO.
  WatchedFifo fifo(env.pictures.File("pipe.jpg"));
  for (const std::string& file : {fifo.Name(), MakeDeviceLink(env.pictures.File("big.bmp"))}) {
    SCOPED_TRACE(file);
    env.ui.Messages.clear();
    auto form = env.Start({file});
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
    // The fixed lead-in names the file, then a newline and the reason.
    EXPECT_EQ(env.ui.Messages[0].Text, "画像ファイル「" + file + "」を読み込めません。\n通常のファイルではありません");
    EXPECT_EQ(form->Work().Names().CurrentFileName, "");
    EXPECT_EQ(form->Work().Bitmap().Width(), 420);
  }
  EXPECT_EQ(fifo.Waits(), 0);
}

// Each case's file is rejected by its codec: a 12-bit JPEG from the test data, a GIF header
// followed by one byte, and "BM" followed by three bytes.
TEST(Startup, APictureTheCodecRejectsIsReportedInJapaneseNamingTheFile) {
  FormEnv env;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* detail;  // what is wrong and what to do, then the codec's own text
  } cases[] = {
      {"x.jpg", ReadAll(TestData("jpeg/history/testorig12.jpg")),
       "この種類の JPEG には対応していません。ほかのプログラムで開いて、通常の JPEG で保存し直してください。\n"
       "（libjpeg: Unsupported JPEG data precision 12）"},
      {"x.gif", {'G', 'I', 'F', '8', '9', 'a', 1},
       "GIF のデータが壊れているか、途中で切れています。元のファイルをもう一度コピーするか、"
       "ほかのプログラムで開けるか確かめてください。\n（giflib: No screen descriptor detected）"},
      {"x.bmp", {'B', 'M', 1, 2, 3},
       "BMP のデータが壊れているか、途中で切れています。元のファイルをもう一度コピーするか、"
       "ほかのプログラムで開けるか確かめてください。\n（ファイルが短すぎます）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = env.pictures.File(c.name);
    WriteAll(file, c.bytes);
    // The same full text is expected at start-up and from the open button: a lead-in naming the
    // file, a newline, then the case's detail, which ends with the codec's own text in full-width
    // brackets.
    const std::string expected = "画像ファイル「" + file + "」を読み込めません。\n" + c.detail;
    env.ui.Messages.clear();
    auto form = env.Start({file});
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
    EXPECT_EQ(env.ui.Messages[0].Text, expected);

    // The same when the picture is opened later.
    TFileDialog chosen;
    chosen.FileName = file;
    // The queued answer stands for the file chosen in the open dialog the button shows.
    env.ui.OpenAnswers.push_back(chosen);
    QTest::mouseClick(Control<QToolButton>(*form, "BtnOpen1"), Qt::LeftButton);
    // The second open adds exactly one more message, with the same text as the first.
    ASSERT_EQ(env.ui.Messages.size(), 2u);
    EXPECT_EQ(env.ui.Messages[1].Text, expected);
  }
}

TEST(Startup, PicturesNamedRelativelyOrBeginningLikeASwitchAreOpened) {
  FormEnv env;
  TBitmap b;
  b.SetSize(40, 10);
  b.SaveToFile(env.pictures.File("rel.bmp"));
  // The relative name given below is resolved against this folder, and the opened name is expected
  // as the absolute path.
  ASSERT_TRUE(files::SetCurrentDir(env.pictures.Path()));
  {
    SCOPED_TRACE("a name relative to the folder the program was started in");
    auto form = env.Start({"rel.bmp"});
    EXPECT_EQ(form->Work().Names().CurrentFileName, env.pictures.File("rel.bmp"));
    EXPECT_EQ(form->Work().Bitmap().Width(), 40);
  }
  // "/dev/shm/…" begins with the two characters of the download switch.
  const std::string likeSwitch = "/dev/shm/kestrel-start-" + std::to_string(getpid()) + ".bmp";
  // The skip comes after the first block, which has run and been checked by then.
  if (access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "/dev/shm is not writable here";
  b.SaveToFile(likeSwitch);
  {
    SCOPED_TRACE(likeSwitch);
    auto form = env.Start({likeSwitch});
    // Download mode leaves the data folder empty (see 616), so a non-empty folder shows the name
    // was not taken for the switch.
    EXPECT_NE(form->DataFolder(), "");
    EXPECT_EQ(form->Work().Names().CurrentFileName, likeSwitch);
    EXPECT_EQ(form->Work().Bitmap().Width(), 40);
    form->activateWindow();
    QTest::qWait(50);
    // Download mode would close the window at its first activation; here it stays visible.
    EXPECT_TRUE(form->isVisible());
  }
  files::DeleteFile(likeSwitch);
}

TEST(Startup, TheSplashShowsTheStartPictureUntilTheFirstShow) {
  FormEnv env;
  // The form is built without env.Start, so the splash can be seen before the form's first show.
  TForm1 form(TStartup{env.programDir.File("kestrelframe"), {}});
  // The QPointer becomes null once the splash is deleted.
  QPointer<TfmOpening> splash = Control<TfmOpening>(form, "fmOpening");
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(splash->isVisible());
  // The splash is 8 pixels wider than the start picture, and its image has the start picture's
  // size.
  EXPECT_EQ(splash->width(), form.StartPicture().Width() + 8);
  EXPECT_EQ(splash->Image1->pixmap().size(), QSize(form.StartPicture().Width(), form.StartPicture().Height()));
  form.show();
  EXPECT_TRUE(splash.isNull() || !splash->isVisible());
  // Sending the deferred-delete events carries out a pending deleteLater, so a splash only hidden
  // by show is gone after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull()) << "the splash is gone";
  QApplication::processEvents();
}

TEST(Startup, DownloadModeReadsNoSettingsAndClosesAtFirstActivation) {
  for (const char* sw : {"/D", "/d"}) {
    SCOPED_TRACE(sw);
    FormEnv env;
    files::CreateDir(env.dataHome.Path() + "/TARNLIB");
    files::CreateDir(env.DataFolderFor("kestrelframe"));
    // A settings value that a normal start would read (S_WIDTH is read as SrcRatioW, as at 325 and
    // 331).
    const std::string settings = "[Kestrelframe.CutR]\nS_WIDTH=5\n";
    WriteText(env.SettingsFor("kestrelframe"), settings);
    // The update URL points at a loopback address that refuses connections, so any download try
    // fails at once; it is unset right after the start.
    setenv("KESTRELFRAME_UPDATE_URL", LoopbackHttpServer::RefusedUrl().c_str(), 1);
    auto form = env.Start({sw});
    unsetenv("KESTRELFRAME_UPDATE_URL");
    // A ratio of 0 and an empty data folder show the settings were not read.
    EXPECT_EQ(form->CutSettings().SrcRatioW, 0);
    EXPECT_EQ(form->DataFolder(), "");
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
    // Closing in download mode writes no settings: the file is unchanged byte for byte.
    EXPECT_EQ(ReadText(env.SettingsFor("kestrelframe")), settings);
  }
}

TEST(Startup, UpdatedSwitchShowsTheMessageOnEveryActivation) {
  for (const char* sw : {"/U", "/u"}) {
    SCOPED_TRACE(sw);
    FormEnv env;
    auto form = env.Start({sw});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.ui.Messages.empty(); }));
    // The message is the window title's prefix followed by a fixed text, and no picture is opened.
    EXPECT_EQ(env.ui.Messages[0].Text, kPrefix + "：最新版に更新しました。");
    EXPECT_EQ(form->Work().Names().CurrentFileName, "");
    // Another window of the program takes the focus, then the main window gets it back.
    for (int again = 1; again <= 2; ++again) {
      const std::size_t shown = env.ui.Messages.size();
      QWidget other;
      other.show();
      other.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
      EXPECT_TRUE(QTest::qWaitFor([&] { return env.ui.Messages.size() == shown + 1; })) << again;
    }
  }
}

TEST(Startup, TheUpdatedMessageClosingIsNoNewActivation) {
  FormEnv env;
  QtUi real;
  // The real Qt interface, so actual message boxes appear and take the focus.
  SetUi(&real);
  // Stands in for the user: reads each message box shown and presses its OK.
  std::vector<std::string> shown;
  QTimer user;
  // Every 10 ms, records the text of each visible message box and presses its OK.
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->isVisible()) {
        shown.push_back(box->text().toStdString());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
    }
  });
  user.start(10);
  auto form = env.Start({"/U"});
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }));
  EXPECT_EQ(shown[0], kPrefix + "：最新版に更新しました。");
  // The focus comes back from the box, and nothing more is shown.
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Waits long enough for the timer to have seen any further box; the focus returning from the
  // closed box must not count as an activation.
  QTest::qWait(300);
  EXPECT_EQ(shown.size(), 1u);

  // A real return to the main window shows it once more.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form->activateWindow();
  // A real switch from another window shows the message once more and only once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }));
  QTest::qWait(300);
  EXPECT_EQ(shown.size(), 2u);
}

TEST(Startup, ReopenEntriesNamingDeletedFilesAreHidden) {
  FormEnv env;
  const std::string kept = env.pictures.File("kept.jpg");
  WriteText(kept, "x");
  files::CreateDir(env.dataHome.Path() + "/TARNLIB");
  files::CreateDir(env.DataFolderFor("kestrelframe"));
  // FILE0 names a file never created, FILE1 one that exists.
  WriteText(env.SettingsFor("kestrelframe"),
            "[REOPEN]\nFILE0=" + env.pictures.File("deleted.jpg") + "\nFILE1=" + kept + "\n");
  auto form = env.Start();
  // The missing entry is hidden and the existing one moves up to the first slot; the remaining
  // nine of the ten slots stay hidden.
  EXPECT_EQ(ReopenItem(*form, 0)->text().toStdString(), kept);
  EXPECT_TRUE(ReopenItem(*form, 0)->isVisible());
  for (int i = 1; i < 10; ++i) EXPECT_FALSE(ReopenItem(*form, i)->isVisible()) << i;
  EXPECT_TRUE(Control<QAction>(*form, "fmenuC")->isVisible());
}

TEST(Startup, AltFThenXClosesAndWritesTheSettings) {
  FormEnv env;
  auto form = env.Start();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
  // Alt+F opens the menu as a popup, and X in it triggers the close.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
  EXPECT_TRUE(files::FileExists(env.SettingsFor("kestrelframe")));
}

TEST(Startup, SpeedButtonsCarryTheirPaintedFaces) {
  FormEnv env;
  auto form = env.Start();
  struct Case {
    QToolButton* button;
    QRgb upTint;  // the face's colour in the middle of its top band, before the caption
  } cases[] = {{Control<TSpeedButton>(*form, "BtnSrcCutSize"), qRgb(255, 255, 170)},
               {Control<TSpeedButton>(*form, "CmdCutExec"), qRgb(170, 255, 255)},
               {Control<TSpeedButton>(*form, "BtnHOME"), qRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    EXPECT_TRUE(c.button->text().isEmpty());
    // The icon is the button's size less 4 pixels in width and 3 in height.
    const QSize state(c.button->width() - 4, c.button->height() - 3);
    EXPECT_EQ(c.button->iconSize(), state);
    const QImage up = c.button->icon().pixmap(state, QIcon::Normal).toImage();
    const QImage disabled = c.button->icon().pixmap(state, QIcon::Disabled).toImage();
    ASSERT_EQ(up.size(), state);
    // Column 0 of the face is transparent, so the button's background shows there.
    EXPECT_EQ(qAlpha(up.pixel(0, 5)), 0);  // the first column shows the background
    // A point in the top band of the face, left of where a caption would be.
    const QRgb p = up.pixel(3, 2);
    // A grey base tinted by the up colour: no channel above the tint's.
    EXPECT_LE(qRed(p), qRed(c.upTint));
    EXPECT_LE(qBlue(p), qBlue(c.upTint));
    EXPECT_GT(qGreen(p), 150);
    // The disabled face is drawn differently from the up face.
    EXPECT_NE(up.pixel(3, 2), disabled.pixel(3, 2));
  }
}

TEST(Startup, APaintedButtonShowsItsPressedFaceWhileTheMouseHoldsIt) {
  FormEnv env;
  auto form = env.Start();
  ShowPlainPicture(*form, 64, 48, clWhite);
  form->Work().SetFrame({8, 8, 16, 16});
  TSpeedButton* home = Control<TSpeedButton>(*form, "BtnHOME");
  // The screen in the middle of the face's top band, left of the caption.
  auto shown = [&] { return home->parentWidget()->grab(home->geometry()).toImage().pixel(2 + 3, 1 + 3); };
  const QRgb up = shown();
  // A white tint on the grey base gives a light grey: red high and red close to green.
  EXPECT_GT(qRed(up), 180);  // white tint: a light grey
  EXPECT_LT(std::abs(qRed(up) - qGreen(up)), 8);
  QTest::mousePress(home, Qt::LeftButton, {}, QPoint(60, 12));
  const QRgb pressed = shown();
  // While the mouse holds the button, its face turns light green: red and blue at most 170, green
  // above 180.
  EXPECT_LE(qRed(pressed), 170);  // light green
  EXPECT_LE(qBlue(pressed), 170);
  EXPECT_GT(qGreen(pressed), 180);
  QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(60, 12));
  // After the release, the screen pixel equals the up face's again.
  EXPECT_EQ(shown(), up);
  // The click on this button set the frame back from 8,8–16,16 to the whole 64×48 picture.
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 64, 48}));
}

// The Help menu of the main window: the guide and the version history shown from their items, and
// the version check run from its item and from a start with "/D" against a real HTTP server on
// 127.0.0.1 — what the main window does with each result.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <cstdlib>

#include "FormFixture.h"
#include "forms/apunit1/model/ApUnit1Version.h"
#include "forms/apunitver2/Apunitver2.h"
#include "forms/unithelp/Unithelp.h"
#include "forms/webupdate/Webupdate.h"
#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Files.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"
#include "support/TestSigner.h"

namespace {

// The exact question asked when a newer version is published. The two versions it quotes must
// match the built-in version text (asserted in the first download test) and the version that
// PublishNewerVersion publishes.
const char* const kQuestion =
    "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=2022.09.26、最新バージョン=2022.10.01）\n\n"
    "最新バージョンに更新しますか？";

// Returned as std::string so that comparisons with the UTF-8 literals print readably on failure.
std::string MemoText(const QPlainTextEdit* memo) { return memo->toPlainText().toStdString(); }

}  // namespace

// The menu holds exactly three items, in this order and with these object names. Each of the three
// windows it opens is a top-level child of the main window and is hidden at start.
TEST(HelpMenu, ItsItemsAndTheWindowsTheMainWindowOwns) {
  FormEnv env;
  auto form = env.Start();
  std::vector<std::string> captions, names;
  for (QAction* a : Control<QMenu>(*form, "Help1")->actions()) {
    captions.push_back(a->text().toStdString());
    names.push_back(a->objectName().toStdString());
  }
  EXPECT_EQ(Control<QMenu>(*form, "Help1")->title().toStdString(), "ヘルプ(&H)");
  EXPECT_EQ(captions, (std::vector<std::string>{"使い方", "更新履歴", "最新のダウンロード"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Tutorial1", "MyHistory", "DownLoad"}));
  for (QWidget* w :
       std::initializer_list<QWidget*>{Control<TfmHelp>(*form, "fmHelp"), Control<TFormVer2>(*form, "FormVer2"),
                                       Control<TfmWebUpdate>(*form, "fmWebUpdate")}) {
    // Control adds a failure and returns null when the window is missing, so the assertion stops
    // the loop before any dereference.
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(w->parentWidget(), form.get());
    EXPECT_TRUE(w->isWindow());
    EXPECT_FALSE(w->isVisible());
  }
}

// Help.txt is written into the program folder before the start. Alt+H opens the menu as a popup,
// which appears asynchronously, and Return then triggers its first item, the guide.
TEST(HelpMenu, TheGuideComesUpFromTheKeyboardAndIsReadOnce) {
  FormEnv env;
  const std::string guide = "Kestrelframe の使い方\n\n１．画像を読み込む\n";
  WriteText(env.programDir.File("Help.txt"), guide);
  auto form = env.Start();
  TfmHelp* const help = Control<TfmHelp>(*form, "fmHelp");
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }));
  EXPECT_EQ(MemoText(help->Memo1), guide);
  EXPECT_EQ(help->windowTitle().toStdString(), "<TARN:Quillbarrow>の使い方");
  // The guide is not modal: the main window stays visible and the scripted Ui records no modal
  // showing.
  EXPECT_TRUE(form->isVisible()) << "the guide is no modal window";
  EXPECT_TRUE(env.ui.ModalShown.empty());

  // Closing only hides it; the second showing is the same window with the text of the first.
  WriteText(env.programDir.File("Help.txt"), "changed\n");
  help->close();
  EXPECT_FALSE(help->isVisible());
  Control<QAction>(*form, "Tutorial1")->trigger();
  EXPECT_EQ(Control<TfmHelp>(*form, "fmHelp"), help);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(MemoText(help->Memo1), guide);
}

TEST(HelpMenu, WithoutTheGuideTheWindowSaysMemo1) {
  FormEnv env;
  auto form = env.Start();
  Control<QAction>(*form, "Tutorial1")->trigger();
  EXPECT_TRUE(Control<TfmHelp>(*form, "fmHelp")->isVisible());
  // With no Help.txt, the memo keeps its design-time text.
  EXPECT_EQ(MemoText(Control<TfmHelp>(*form, "fmHelp")->Memo1), "Memo1");
}

TEST(HelpMenu, TheVersionHistoryShowsTheBuiltInText) {
  FormEnv env;
  auto form = env.Start();
  Control<QAction>(*form, "MyHistory")->trigger();
  TFormVer2* const history = Control<TFormVer2>(*form, "FormVer2");
  EXPECT_TRUE(history->isVisible());
  EXPECT_EQ(history->windowTitle().toStdString(), "FormVer2");
  // The memo holds kVersionHistory verbatim, and the version text derived from it appears inside.
  EXPECT_EQ(history->Memo1->toPlainText(), QString::fromUtf8(kVersionHistory));
  EXPECT_NE(MemoText(history->Memo1).find(VersionTextFrom(kVersionHistory)), std::string::npos);
  history->close();
  Control<QAction>(*form, "MyHistory")->trigger();
  EXPECT_EQ(Control<TFormVer2>(*form, "FormVer2"), history);
  EXPECT_TRUE(history->isVisible());
  EXPECT_TRUE(form->isVisible());
}

namespace {

// The main window installed in a folder of its own, the update server on 127.0.0.1 publishing a
// newer version whose updater, reached through a redirect, writes a marker when it runs.
class DownloadItem : public testing::Test {
 protected:
  // The fixture's members (signer, server, env) are built before this body runs. The variables are
  // therefore set after FormEnv exists but before any test calls Start, and the window reads them
  // there.
  DownloadItem() {
    setenv("KESTRELFRAME_UPDATE_URL", server.Url("/kf/").c_str(), 1);
    setenv("KESTRELFRAME_UPDATE_KEY", signer.PublicKey().c_str(), 1);
    PublishNewerVersion(server, "/kf/", updater, signer);
  }
  // The variables are removed so that no later test sees this fixture's server or key.
  ~DownloadItem() override {
    unsetenv("KESTRELFRAME_UPDATE_URL");
    unsetenv("KESTRELFRAME_UPDATE_KEY");
  }
  // A build for distributions never downloads: what the download tests look for is not there.
  void SetUp() override {
    // With SelfUpdate off, the build never downloads, so these tests have nothing to check and are
    // skipped.
    if (!TUpdateRules().SelfUpdate) GTEST_SKIP() << "built with KESTREL_SELF_UPDATE=OFF";
  }

  // The updater runs as a separate process, so its marker is polled for up to 5000 ms.
  bool MarkerAppears() { return QTest::qWaitFor([&] { return files::FileExists(marker); }, 5000); }
  // Holds only the names in the program folder. Tests that download nothing expect it to be empty.
  std::vector<std::string> ProgramFolder() const { return FileNamesIn(env.programDir.Path()); }

  TTestSigner signer;
  LoopbackHttpServer server;
  FormEnv env;
  TempDir elsewhere;
  // Order matters here: marker needs elsewhere, and updater embeds marker. The marker lies outside
  // the program folder, so it never shows in ProgramFolder.
  const std::string marker = elsewhere.File("marker");
  const std::string updater = "#!/bin/sh\necho started > '" + marker + "'\n" + std::string(300000, '#') + "\n";
  const std::string updaterFile = env.programDir.File("Kestrelframe_Update");
};

}  // namespace

// The single queued Yes answers the one question, which has Yes/No buttons. The updater arrives
// byte for byte, and the progress bar ends with both maximum and value at its size. The settings
// file appearing shows that the normal close path ran.
TEST_F(DownloadItem, YesDownloadsStartsTheUpdaterAndEndsTheProgram) {
  auto form = env.Start();
  ASSERT_EQ(VersionTextFrom(kVersionHistory), "2022.09.26");
  env.ui.Answers = {mrYes};
  Control<QAction>(*form, "DownLoad")->trigger();
  EXPECT_EQ(env.ui.MessageTexts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(env.ui.Messages[0].Buttons, mbYesNo);
  EXPECT_EQ(ReadText(updaterFile), updater);
  EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->ProgressBar1->maximum(), int(updater.size()));
  EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->ProgressBar1->value(), int(updater.size()));
  EXPECT_FALSE(Control<TfmWebUpdate>(*form, "fmWebUpdate")->isVisible());
  EXPECT_TRUE(MarkerAppears()) << "the updater was not started";
  EXPECT_FALSE(form->isVisible()) << "the program ends for the updater";
  EXPECT_TRUE(files::FileExists(env.SettingsFor("kestrelframe"))) << "the close handler ran";
  EXPECT_TRUE(env.ui.ShellOpened.empty());
}

TEST_F(DownloadItem, AProgramFolderThatCannotBeWrittenStartsTheRaisedCopyAndEnds) {
  auto form = env.Start();
  {
    // The folder is read-only only inside this block, while the item runs. Then the program is
    // started raised with "/Download" instead, and nothing is written to the folder.
    ReadOnlyGuard readOnly(env.programDir.Path());
    env.ui.Answers = {mrYes};
    Control<QAction>(*form, "DownLoad")->trigger();
  }
  EXPECT_EQ(env.ui.ElevatedStarts, std::vector<std::string>{env.programDir.File("kestrelframe") + " /Download"});
  EXPECT_EQ(env.ui.MessageTexts(), std::vector<std::string>{kQuestion});
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ProgramFolder().empty());
}

// The same version, an older one, or a missing section all give only the up-to-date message.
// Answering No gives only the question. In every case the result is 0 and nothing is opened,
// started or written.
TEST_F(DownloadItem, NothingToDoLeavesTheProgramRunning) {
  struct Case {
    const char* name;
    std::string versionFile;
    int answer;
    std::vector<std::string> messages;
  } cases[] = {
      {"same version", "[Kestrelframe]\nVersion=2022.09.26\nURL=x\n", mrYes, {"最新バージョンを使用中です。"}},
      {"older by the text", "[Kestrelframe]\nVersion=2021.12.31\nURL=x\n", mrYes, {"最新バージョンを使用中です。"}},
      {"no section", "[Other]\nVersion=2099.01.01\nURL=x\n", mrYes, {"最新バージョンを使用中です。"}},
      {"answered No", "[Kestrelframe]\nVersion=2022.10.01\nURL=x\n", mrNo, {kQuestion}},
  };
  auto form = env.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the version file's route and clears earlier messages, so it compares only
    // its own.
    server.Route("/kf/version_info.dat", Answer(c.versionFile));
    env.ui.Messages.clear();
    env.ui.Answers = {c.answer};
    Control<QAction>(*form, "DownLoad")->trigger();
    EXPECT_EQ(env.ui.MessageTexts(), c.messages);
    EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->result(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(env.ui.ShellOpened.empty());
    EXPECT_TRUE(env.ui.ElevatedStarts.empty());
    EXPECT_TRUE(ProgramFolder().empty());
  }
}

// Every failure ends with result 3 and the product page opened, and the window stays. The first
// three cases fail before any question. The last two fail after a Yes: the updater is not found,
// or its content differs from what was signed.
TEST_F(DownloadItem, AFailureOffersTheProductPage) {
  struct Case {
    const char* name;
    std::string address;          // of the update server
    THttpReply versionFile, file;  // answers at /kf/version_info.dat and of the updater
    std::vector<std::string> messages;
  } cases[] = {
      {"refused", LoopbackHttpServer::RefusedUrl("/kf/"), Answer(""), Answer(updater),
       {"インターネットから情報が取得できません。"}},
      {"version file missing", "", Answer("gone", 404), Answer(updater), {"インターネットから情報が取得できません。"}},
      {"header on the last line", "", Answer("[Kestrelframe]"), Answer(updater),
       {"インターネットから情報が取得できません。"}},
      {"updater missing", "",
       Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + server.Url("/latest") + "\n"), Answer("gone", 404),
       {kQuestion, "ダウンロードファイルが見付かりません。"}},
      {"updater other than the signed one", "",
       Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + server.Url("/latest") + "\n"), Answer(updater + "echo x\n"),
       {kQuestion, kBadSignatureMessage}},
  };
  auto form = env.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty address means the fixture's own server.
    setenv("KESTRELFRAME_UPDATE_URL", (c.address.empty() ? server.Url("/kf/") : c.address).c_str(), 1);
    server.Route("/kf/version_info.dat", c.versionFile);
    server.Route("/files/Kestrelframe_Update", c.file);
    env.ui.Messages.clear();
    env.ui.ShellOpened.clear();
    env.ui.Answers = {mrYes};
    Control<QAction>(*form, "DownLoad")->trigger();
    EXPECT_EQ(env.ui.MessageTexts(), c.messages);
    EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->result(), 3);
    EXPECT_EQ(env.ui.ShellOpened, std::vector<std::string>{ProductPageUrl()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(Control<TfmWebUpdate>(*form, "fmWebUpdate")->isVisible());
    EXPECT_TRUE(ProgramFolder().empty()) << "a failed download leaves no file";
  }
  // The marker never appeared, so no updater ran in any case.
  EXPECT_FALSE(files::FileExists(marker));
}

// In "/Download" mode there is no question and no splash, and the result is 1. Unlike the normal
// close, which creates the settings file, this close leaves the prepared settings unchanged.
TEST_F(DownloadItem, StartedWithDItDownloadsWithoutAskingAndCloses) {
  // The parent data folder is made before the program's own data folder.
  files::CreateDir(env.dataHome.Path() + "/TARNLIB");
  files::CreateDir(env.DataFolderFor("kestrelframe"));
  const std::string settings = "[Kestrelframe.CutR]\nS_WIDTH=5\n";
  WriteText(env.SettingsFor("kestrelframe"), settings);
  auto form = env.Start({"/Download"});
  EXPECT_TRUE(env.ui.Messages.empty()) << (env.ui.Messages.empty() ? "" : env.ui.Messages[0].Text);
  EXPECT_EQ(ReadText(updaterFile), updater);
  EXPECT_TRUE(MarkerAppears()) << "the updater was not started";
  EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->result(), 1);
  EXPECT_EQ(form->findChild<QWidget*>("fmOpening"), nullptr) << "no splash in download mode";
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
  EXPECT_EQ(ReadText(env.SettingsFor("kestrelframe")), settings);
}

namespace {
// The same, with the window's rules set as a build for distributions has them.
class DistributionBuild : public DownloadItem {
 protected:
  // The empty SetUp replaces the skip, so this runs in every build. The test turns SelfUpdate off
  // on the update window itself.
  void SetUp() override {}
};
}  // namespace

// With SelfUpdate off, a newer version only brings a notice and opens the product page. The result
// is 0, and nothing is downloaded or started raised.
TEST_F(DistributionBuild, TheCheckTellsOfTheNewerVersionAndOpensTheProductPage) {
  auto form = env.Start();
  Control<TfmWebUpdate>(*form, "fmWebUpdate")->Rules.SelfUpdate = false;
  env.ui.Answers = {mrYes};
  Control<QAction>(*form, "DownLoad")->trigger();
  EXPECT_EQ(env.ui.MessageTexts(), std::vector<std::string>{NewerVersionNotice("2022.09.26", "2022.10.01")});
  EXPECT_EQ(env.ui.ShellOpened, std::vector<std::string>{ProductPageUrl()});
  EXPECT_EQ(Control<TfmWebUpdate>(*form, "fmWebUpdate")->result(), 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(env.ui.ElevatedStarts.empty());
  EXPECT_TRUE(ProgramFolder().empty());
}

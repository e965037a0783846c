// The version-check window: its look, and whole checks through it against a real HTTP server on
// 127.0.0.1 — the panel shown with its bar following the download, hidden at the end; its timers
// and painting going on while a slow server is waited for; Esc, closing and "中止" cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "forms/webupdate/Webupdate.h"
#include "platform/Files.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/TestSigner.h"

namespace {
// The running version handed to each RunUpdateCheck; a served version file naming this same string
// means nothing to do and result 0.
const std::string kVersion = "2022.09.26";  // the program's

// Each test gets its own signer, loopback server, temporary folders, scripted message boxes and
// window; the constructor points the update address and key variables at this server and signer,
// and the destructor removes them so no later test inherits them.
class WebUpdateWindow : public testing::Test {
 protected:
  WebUpdateWindow() {
    setenv("KESTRELFRAME_UPDATE_URL", server.Url("/").c_str(), 1);
    setenv("KESTRELFRAME_UPDATE_KEY", signer.PublicKey().c_str(), 1);
    // Members are built before this body runs, so server, updater and signer already exist here;
    // tests replace single routes afterwards through server.Route.
    PublishNewerVersion(server, "/", updater, signer);
    window.Rules.SelfUpdate = true;  // also in a build that does not update itself
  }
  ~WebUpdateWindow() override {
    unsetenv("KESTRELFRAME_UPDATE_URL");
    unsetenv("KESTRELFRAME_UPDATE_KEY");
  }
  // Runs Qt's event loop for up to 5000 ms until the marker exists; only the served updater script
  // creates it, so true means the downloaded file was really started.
  bool MarkerAppears() const {
    return QTest::qWaitFor([&] { return files::FileExists(marker); }, 5000);
  }

  TTestSigner signer;
  LoopbackHttpServer server;
  TempDir programDir, elsewhere;
  // Must stay after elsewhere and before updater: members are initialised in declaration order,
  // and updater's text embeds this path.
  const std::string marker = elsewhere.File("marker");
  // A shell script that touches the marker, padded with 500000 '#' characters the shell reads as a
  // comment, so the download is long enough for the bar to take several values and for a cancel to
  // land mid-way.
  const std::string updater = "#!/bin/sh\ntouch '" + marker + "'\n" + std::string(500000, '#') + "\n";
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  QWidget owner;  // the main window's place
  // The program path lies in programDir, so the updater is saved there as Kestrelframe_Update;
  // owner is declared earlier, so the window is destroyed first.
  TfmWebUpdate window{programDir.File("kestrelframe"), &owner};
};

}  // namespace

TEST_F(WebUpdateWindow, ABorderlessYellowPanelOnTop) {
  EXPECT_EQ(window.objectName(), "fmWebUpdate");
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window.size(), QSize(379, 98));
  EXPECT_EQ(window.Panel1->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(window.Panel1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(window.Panel1->lineWidth(), 3);
  EXPECT_EQ(window.Label2->text().toStdString(), "Kestrelframe (kestrelframe)");
  EXPECT_TRUE(window.Label2->font().bold());
  EXPECT_EQ(window.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(window.Label1->text().toStdString(), "更新プログラムのダウンロード中！");
  EXPECT_TRUE(window.Label1->font().bold());
  EXPECT_EQ(window.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_FALSE(window.ProgressBar1->isTextVisible());
  EXPECT_EQ(window.BitBtnAbort->text().toStdString(), "中止");
  EXPECT_EQ(window.BitBtnAbort->accessibleName().toStdString(), "中止");
  EXPECT_EQ(window.BitBtnAbort->accessibleDescription(), window.BitBtnAbort->toolTip());
  EXPECT_FALSE(window.ProgressBar1->accessibleName().isEmpty());
  EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
  // A default TUpdateRules follows the build's macro, which is why the fixture sets SelfUpdate
  // itself.
  EXPECT_EQ(TUpdateRules().SelfUpdate, KESTREL_SELF_UPDATE != 0) << "the build's choice";
  window.show();
  QApplication::processEvents();
  EXPECT_LT(window.Label2->geometry().top(), window.ProgressBar1->geometry().top());
  EXPECT_LT(window.ProgressBar1->geometry().bottom(), window.Label1->geometry().top());
  EXPECT_EQ(window.Panel1->geometry(), window.rect());
  EXPECT_LE(window.ProgressBar1->geometry().right(), window.BitBtnAbort->geometry().left());
  EXPECT_TRUE(window.rect().contains(window.BitBtnAbort->mapTo(&window, window.BitBtnAbort->rect().bottomRight())));
}

TEST_F(WebUpdateWindow, YesShowsTheBarUpToTheFullSizeThenStartsTheUpdater) {
  std::vector<std::pair<int, bool>> seen;  // bar position and the panel's visibility
  // The window's own handler is kept and called first, so each recorded bar value is the one it
  // has just set.
  const auto onWork = window.IdHTTP1.OnWork;
  window.IdHTTP1.OnWork = [&](int64_t done) {
    onWork(done);
    seen.emplace_back(window.ProgressBar1->value(), window.isVisible());
  };
  ui.Answers = {mrYes};
  EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 1);
  EXPECT_EQ(window.result(), 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.ProgressBar1->maximum(), int(updater.size()));
  EXPECT_EQ(window.ProgressBar1->value(), int(updater.size()));
  ASSERT_FALSE(seen.empty());
  // The last progress call saw the bar at the updater's full size with the panel still up; it is
  // hidden only after the download ends.
  EXPECT_EQ(seen.back(), std::make_pair(int(updater.size()), true));
  EXPECT_EQ(ReadText(programDir.File("Kestrelframe_Update")), updater);
  EXPECT_TRUE(MarkerAppears());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Buttons, mbYesNo);
}

TEST_F(WebUpdateWindow, ResultsOfTheOtherOutcomesAreKept) {
  ui.Answers = {mrNo};
  EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 0);
  EXPECT_EQ(window.result(), 0);
  {
    // While the program folder cannot be written, Yes still gives 1, by restarting the program
    // raised with /Download instead of downloading here.
    ReadOnlyGuard readOnly(programDir.Path());
    ui.Answers = {mrYes};
    EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 1);
    EXPECT_EQ(ui.ElevatedStarts, std::vector<std::string>{programDir.File("kestrelframe") + " /Download"});
  }
  server.Route("/version_info.dat", Answer("gone", 404));
  EXPECT_EQ(window.RunUpdateCheck(kVersion, true), 3);
  EXPECT_EQ(window.result(), 3);
  EXPECT_EQ(ui.Messages.back().Text, "インターネットから情報が取得できません。");
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WebUpdateWindow, TheWindowAnswersAndThePanelMovesWhileASlowServerIsWaitedFor) {
  // The version file comes 800 ms late; at one tick per 20 ms, 8 ticks before the panel appears
  // show the event loop kept running during the wait.
  server.Route("/version_info.dat",
               Delayed(Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + server.Url("/latest") + "\n"), 800));
  server.Route("/files/Kestrelframe_Update", Dripped(Answer(updater), 50000, 100));
  int ticksBeforePanel = 0;
  std::set<int> barWhileShown;  // positions seen by the timer while the panel was up
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!window.isVisible()) ++ticksBeforePanel;
    else barWhileShown.insert(window.ProgressBar1->value());
  });
  timer.start(20);
  ui.Answers = {mrYes};
  EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 1);
  EXPECT_GE(ticksBeforePanel, 8) << "the window thread stood still while the version file was awaited";
  EXPECT_GE(barWhileShown.size(), 4u) << "the bar did not move while the panel was up";
  EXPECT_TRUE(MarkerAppears());
}

TEST_F(WebUpdateWindow, EscClosingOrAbortCancelsTheDownloadAndLeavesNothing) {
  server.Route("/files/Kestrelframe_Update", Dripped(Answer(updater), 4000, 20));
  struct Case {
    const char* name;
    std::function<void()> cancel;
  } cases[] = {
      {"Esc", [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
      {"closing the panel", [&] { window.close(); }},
      {"中止", [&] { QTest::mouseClick(window.BitBtnAbort, Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.Messages.clear();
    bool cancelled = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // Past 20000 bytes the updater itself is arriving, so each way of cancelling hits the real
      // download; cancelled limits it to one cancel per case.
      if (!cancelled && window.isVisible() && window.ProgressBar1->value() > 20000) {  // the updater is coming
        cancelled = true;
        c.cancel();
      }
    });
    timer.start(10);
    ui.Answers = {mrYes};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 0);
    // Ending well under five seconds shows the slow download was stopped, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the download went on";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ui.MessageTexts().back(), "ダウンロードを中止しました。");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(FileNamesIn(programDir.Path()).empty()) << "a cancelled download leaves no file";
  }
  // Gives any started updater time to write the marker before checking that none ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(files::FileExists(marker));
}

TEST_F(WebUpdateWindow, TheOwnerCannotBeClosedUnderTheCheck) {
  // An equal version served 400 ms late keeps the check waiting when the close is tried at 100 ms,
  // and ends with result 0.
  server.Route("/version_info.dat", Delayed(Answer("[Kestrelframe]\nVersion=2022.09.26\nURL=x\n"), 400));
  owner.show();
  bool closed = true;
  QTimer::singleShot(100, [&] { closed = owner.close(); });
  EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 0);
  // owner.close() returned false while the check ran; once it is over the same call succeeds.
  EXPECT_FALSE(closed);
  EXPECT_TRUE(owner.isVisible());
  EXPECT_TRUE(owner.close()) << "after the check it closes as always";
}

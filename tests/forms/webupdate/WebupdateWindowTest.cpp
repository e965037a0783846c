// The version-check window: its look, and whole checks through it against a real HTTP server on
// 127.0.0.1 — the panel shown with its bar following the download, hidden at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "forms/webupdate/Webupdate.h"
#include "platform/Files.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace {
const std::string kVersion = "2022.09.26";  // the program's

class WebUpdateWindow : public testing::Test {
 protected:
  WebUpdateWindow() {
    setenv("KESTRELFRAME_UPDATE_URL", server.Url("/").c_str(), 1);
    PublishNewerVersion(server, "/", updater);
  }
  ~WebUpdateWindow() override { unsetenv("KESTRELFRAME_UPDATE_URL"); }

  LoopbackHttpServer server;
  TempDir programDir, elsewhere;
  const std::string marker = elsewhere.File("marker");
  const std::string updater = "#!/bin/sh\ntouch '" + marker + "'\n" + std::string(500000, '#') + "\n";
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  TfmWebUpdate window{programDir.File("kestrelframe")};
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
  window.show();
  QApplication::processEvents();
  EXPECT_LT(window.Label2->geometry().top(), window.ProgressBar1->geometry().top());
  EXPECT_LT(window.ProgressBar1->geometry().bottom(), window.Label1->geometry().top());
  EXPECT_EQ(window.Panel1->geometry(), window.rect());
}

TEST_F(WebUpdateWindow, YesShowsTheBarUpToTheFullSizeThenStartsTheUpdater) {
  std::vector<std::pair<int, bool>> seen;  // bar position and the panel's visibility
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
  EXPECT_EQ(seen.back(), std::make_pair(int(updater.size()), true));
  EXPECT_EQ(ReadText(programDir.File("Kestrelframe_Update")), updater);
  bool started = false;
  for (int i = 0; i < 100 && !started; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started = files::FileExists(marker);
  }
  EXPECT_TRUE(started);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Buttons, mbYesNo);
}

TEST_F(WebUpdateWindow, ResultsOfTheOtherOutcomesAreKept) {
  ui.Answers = {mrNo};
  EXPECT_EQ(window.RunUpdateCheck(kVersion, false), 0);
  EXPECT_EQ(window.result(), 0);
  {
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

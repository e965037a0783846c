// The version check without its window: the version file's rule and the comparison, then whole
// checks against a real HTTP server on 127.0.0.1 — messages, answers, the download through a
// redirect, the updater started, the elevated restart, and failures that leave no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "forms/webupdate/model/WebupdateCheck.h"
#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace {

const std::string kCurrent = "2022.09.26";
const std::string kQuestion =
    "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=2022.09.26、最新バージョン=2022.10.01）\n\n"
    "最新バージョンに更新しますか？";

class RecordingView : public TUpdateView {
 public:
  void ShowPanel() override { Events.push_back("show"); }
  void HidePanel() override { Events.push_back("hide"); }
  std::vector<std::string> Events;
};

// A server with the update files, the program "installed" in a folder of its own, the Ui double.
class UpdateCheck : public testing::Test {
 protected:
  UpdateCheck() {
    setenv("KESTRELFRAME_UPDATE_URL", server.Url("/update").c_str(), 1);
    http.LowSpeedSeconds = 2;
    http.OnWorkBegin = [this](int64_t total) { Begins.push_back(total); };
    http.OnWork = [this](int64_t done) { Works.push_back(done); };
  }
  ~UpdateCheck() override { unsetenv("KESTRELFRAME_UPDATE_URL"); }

  void PublishVersion(const std::string& text) { server.Route("/update/version_info.dat", Answer(text)); }
  // A newer version whose updater is reached through a redirect; the updater writes a marker.
  void PublishUpdater() {
    PublishVersion("[Other]\nVersion=9999\n[Kestrelframe]\nVersion=2022.10.01\nURL=" +
                   server.Url("/get?file=Kestrelframe_Update&v=2") + "\n");
    server.Route("/get?file=Kestrelframe_Update&v=2", RedirectTo("/files/Kestrelframe_Update"));
    server.Route("/files/Kestrelframe_Update", Answer(UpdaterScript()));
  }
  std::string UpdaterScript() const {
    // Long enough to come in several pieces.
    return "#!/bin/sh\necho started > '" + marker + "'\n" + std::string(200000, '#') + "\n";
  }
  TUpdateResult Run(bool unattended = false) {
    return CheckForUpdate(kCurrent, program, unattended, http, view);
  }
  bool MarkerAppears() const {
    for (int i = 0; i < 100; ++i) {
      if (files::FileExists(marker)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  LoopbackHttpServer server;
  TempDir programDir, elsewhere;
  const std::string program = programDir.File("kestrelframe");
  const std::string updater = programDir.File("Kestrelframe_Update");
  const std::string marker = elsewhere.File("marker");
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  THttpClient http;
  RecordingView view;
  std::vector<int64_t> Begins, Works;
};

}  // namespace

TEST(VersionInfo, TheTwoLinesAfterTheSectionHeader) {
  struct Case {
    const char* name;
    std::string text;
    std::string version, location;
  } cases[] = {
      {"plain", "[Kestrelframe]\nVersion=2022.10.01\nURL=http://h/u\n", "2022.10.01", "http://h/u"},
      {"CR LF and other sections", "[A]\r\nVersion=1\r\n[Kestrelframe]\r\nV=2\r\nU=3\r\n[B]\r\n", "2", "3"},
      {"first section wins", "[Kestrelframe]\nV=1\nU=1\n[Kestrelframe]\nV=2\nU=2", "1", "1"},
      {"several =", "[Kestrelframe]\nV=a=b\nURL=http://h/get?x=1&y=2\n", "a=b", "http://h/get?x=1&y=2"},
      {"no =", "[Kestrelframe]\n2022.10.01\nhttp://h/u", "2022.10.01", "http://h/u"},
      {"at most 99 characters", "[Kestrelframe]\nV=" + std::string(120, '9') + "\nU=\n", std::string(99, '9'), ""},
      {"header must be the whole line", "[Kestrelframe] \nV=1\nU=1\n[kestrelframe]\nV=2\nU=2\n", "", ""},
      {"no section", "Version=2022.10.01\n", "", ""},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TVersionInfo info = ParseVersionInfo(c.text);
    EXPECT_EQ(info.Version, c.version);
    EXPECT_EQ(info.Location, c.location);
  }
  EXPECT_THROW(ParseVersionInfo("x\n[Kestrelframe]\n"), std::runtime_error);
  EXPECT_THROW(ParseVersionInfo("[Kestrelframe]\nVersion=2022.10.01\n"), std::runtime_error);
}

TEST(VersionInfo, OrdinalComparisonAndTheQuestion) {
  EXPECT_TRUE(IsUpToDate(kCurrent, "2022.09.26"));
  EXPECT_FALSE(IsUpToDate(kCurrent, "2022.10.01"));
  EXPECT_TRUE(IsUpToDate(kCurrent, "2021.12.31"));
  EXPECT_TRUE(IsUpToDate(kCurrent, ""));
  EXPECT_FALSE(IsUpToDate(kCurrent, "2022.09.26a"));
  EXPECT_TRUE(IsUpToDate(kCurrent, "10000.01.01"));  // bytes, not numbers
  EXPECT_EQ(UpdateQuestion(kCurrent, "2022.10.01"), kQuestion);
}

TEST(VersionInfo, AddressesAndTheUpdatersPlace) {
  unsetenv("KESTRELFRAME_UPDATE_URL");
  EXPECT_EQ(UpdateBaseUrl().rfind("https://", 0), 0u) << "the built-in address is https";
  setenv("KESTRELFRAME_UPDATE_URL", "http://127.0.0.1:8/u", 1);
  EXPECT_EQ(VersionInfoUrl(), "http://127.0.0.1:8/u/version_info.dat");
  setenv("KESTRELFRAME_UPDATE_URL", "http://127.0.0.1:8/u/", 1);
  EXPECT_EQ(VersionInfoUrl(), "http://127.0.0.1:8/u/version_info.dat");
  unsetenv("KESTRELFRAME_UPDATE_URL");
  EXPECT_EQ(ProductPageUrl().rfind("https://", 0), 0u);
  EXPECT_EQ(UpdaterFileName("/opt/kf/bin/kestrelframe"), "/opt/kf/bin/Kestrelframe_Update");
}

TEST_F(UpdateCheck, NothingToDoWhenTheServerHasNoNewerVersion) {
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"equal", "[Kestrelframe]\nVersion=2022.09.26\nURL=x\n"},
      {"older", "[Kestrelframe]\nVersion=2021.12.31\nURL=x\n"},
      {"no section", "[Kestrelframe2]\nVersion=2030.01.01\nURL=x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishVersion(c.file);
    ui.Messages.clear();
    EXPECT_EQ(Run(), urNothing);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"最新バージョンを使用中です。"});
  }
  EXPECT_TRUE(view.Events.empty());
  EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/update/version_info.dat");
  EXPECT_EQ(requests[0].Headers.at("accept"), "text/html, */*");
  EXPECT_EQ(requests[0].Headers.at("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(UpdateCheck, InformationThatCannotBeHadIsReportedWithResult3) {
  auto failsWithoutDownload = [&](const char* name) {
    SCOPED_TRACE(name);
    ui.Messages.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), urFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"インターネットから情報が取得できません。"});
    EXPECT_TRUE(view.Events.empty());
  };
  failsWithoutDownload("404");
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\nURL=x\n");
  server.Route("/update/version_info.dat", RedirectTo("/elsewhere"));
  failsWithoutDownload("a redirect is not followed for the version file");
  PublishVersion("x\n[Kestrelframe]\n");
  failsWithoutDownload("section header on the last line");
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\n");
  failsWithoutDownload("location line missing");
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\nURL=x\n" + std::string(64 * 1024, '\n'));
  failsWithoutDownload("a version file over 64 KB");
  server.Route("/update/version_info.dat", Flagged(Answer(""), &THttpReply::Stall));
  failsWithoutDownload("a server that never answers");
  setenv("KESTRELFRAME_UPDATE_URL", LoopbackHttpServer::RefusedUrl("/update/").c_str(), 1);
  failsWithoutDownload("connection refused");
}

TEST_F(UpdateCheck, NoDownloadsNothing) {
  PublishUpdater();
  ui.Answers = {mrNo};
  EXPECT_EQ(Run(), urNothing);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, kQuestion);
  EXPECT_EQ(ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(ui.Messages[0].Buttons, mbYesNo);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
}

TEST_F(UpdateCheck, YesDownloadsThroughTheRedirectAndStartsTheUpdater) {
  PublishUpdater();
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urStarted);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(view.Events, (std::vector<std::string>{"show", "hide"}));

  EXPECT_EQ(ReadText(updater), UpdaterScript());
  struct stat st {};
  ASSERT_EQ(stat(updater.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(FileNamesIn(programDir.Path()), std::vector<std::string>{"Kestrelframe_Update"});
  EXPECT_TRUE(MarkerAppears()) << "the updater was not started";

  const int64_t size = int64_t(UpdaterScript().size());
  ASSERT_FALSE(Begins.empty());
  EXPECT_EQ(Begins.back(), size);
  ASSERT_FALSE(Works.empty());
  EXPECT_EQ(Works.back(), size);

  std::vector<std::string> seen;
  for (const auto& r : server.Requests()) seen.push_back(r.Method + " " + r.Path);
  const std::vector<std::string> expected{"GET /update/version_info.dat", "HEAD /get?file=Kestrelframe_Update&v=2",
                                          "HEAD /files/Kestrelframe_Update", "GET /files/Kestrelframe_Update"};
  EXPECT_EQ(seen, expected);
}

TEST_F(UpdateCheck, UnattendedAsksNothing) {
  PublishUpdater();
  EXPECT_EQ(Run(true), urStarted);
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_TRUE(MarkerAppears());
}

TEST_F(UpdateCheck, AFailedDownloadLeavesNoFileAndKeepsAnOldUpdater) {
  struct Case {
    const char* name;
    THttpReply reply;
  } cases[] = {
      {"404", Answer("gone", 404)},
      {"cut short", Flagged(Answer(UpdaterScript()), &THttpReply::CutShort)},
      {"stalled", Flagged(Answer(""), &THttpReply::Stall)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishUpdater();
    server.Route("/files/Kestrelframe_Update", c.reply);
    ui.Messages.clear();
    view.Events.clear();
    ui.Answers = {mrYes};
    EXPECT_EQ(Run(), urFailed);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
  }
  WriteText(updater, "old updater");
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urFailed);
  EXPECT_EQ(ReadText(updater), "old updater");
  EXPECT_EQ(FileNamesIn(programDir.Path()), std::vector<std::string>{"Kestrelframe_Update"});
  EXPECT_FALSE(files::FileExists(marker));
}

TEST_F(UpdateCheck, AnUpdaterThatWillNotStartIsNoUpdate) {
  PublishUpdater();
  server.Route("/files/Kestrelframe_Update", Answer("no program\x01\x02"));
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urFailed);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
}

TEST_F(UpdateCheck, AProgramFolderThatCannotBeWrittenRestartsTheProgramRaised) {
  PublishUpdater();
  {
    ReadOnlyGuard readOnly(programDir.Path());
    ui.Answers = {mrYes};
    EXPECT_EQ(Run(), urStarted);
    EXPECT_EQ(ui.ElevatedStarts, std::vector<std::string>{program + " /Download"});
    EXPECT_EQ(server.Requests().size(), 1u) << "the raised copy downloads, not this one";
    EXPECT_TRUE(view.Events.empty());

    // The raised copy runs unattended; where it cannot write either, nothing is left behind.
    ui.Messages.clear();
    EXPECT_EQ(Run(true), urFailed);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"ダウンロードファイルが見付かりません。"});
    EXPECT_EQ(ui.ElevatedStarts.size(), 1u);

    // Without a way to raise rights the user is told, and offered the web page.
    ui.Messages.clear();
    ui.ElevatedStartWorks = false;
    ui.Answers = {mrYes};
    EXPECT_EQ(Run(), urFailed);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
  }
  EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
}

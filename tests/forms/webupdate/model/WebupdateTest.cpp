// The version check without its window: the version file's rule and the comparison, then whole
// checks against real HTTP and HTTPS servers on 127.0.0.1 — messages, answers, the signed download
// through a redirect, the updater started, the elevated restart, every download that must not be
// started (unsigned, forged, truncated, too big, too slow, insecure, cancelled) leaving no file
// behind, and the caller's events going on while a server is slow.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "forms/webupdate/model/WebupdateCheck.h"
#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Minisign.h"
#include "support/HttpServer.h"
#include "support/PictureHelpers.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/TestSigner.h"

namespace {

// The running version for every check here; the question and notice texts are compared against it
// exactly.
const std::string kCurrent = "2022.09.26";
// The exact confirmation text for 2022.09.26 against 2022.10.01, the version PublishUpdater
// serves; message checks compare with it whole.
const std::string kQuestion =
    "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=2022.09.26、最新バージョン=2022.10.01）\n\n"
    "最新バージョンに更新しますか？";

// Stands in for the download panel: each ShowPanel and HidePanel call is appended to Events in
// order, and OnShow lets a test act at the moment the panel appears.
class RecordingView : public TUpdateView {
 public:
  void ShowPanel() override {
    Events.push_back("show");
    if (OnShow) OnShow();
  }
  void HidePanel() override { Events.push_back("hide"); }
  std::vector<std::string> Events;
  std::function<void()> OnShow;
};

// The rules of a build that updates itself, whatever this build's default.
TUpdateRules SelfUpdating() {
  // A default TUpdateRules follows the build's own choice, so tests that need a download set
  // SelfUpdate explicitly.
  TUpdateRules rules;
  rules.SelfUpdate = true;
  return rules;
}

// A server with the update files signed by a key the program trusts, the program "installed" in a
// folder of its own, the Ui double.
class UpdateCheck : public testing::Test {
 protected:
  // The environment variables point the check at this server and signer; the destructor removes
  // them so no later test sees them.
  UpdateCheck() {
    setenv("KESTRELFRAME_UPDATE_URL", server.Url("/update").c_str(), 1);
    setenv("KESTRELFRAME_UPDATE_KEY", signer.PublicKey().c_str(), 1);
    // Set short so the stalled-server cases end within the time bounds the tests check.
    http.LowSpeedSeconds = 2;
    // The client trusts the test certificate, which is what lets it reach the secure server.
    http.CaFile = cert.CertFile;
    // Begins gets each announced total and Works each progress count, so tests can check that the
    // last values equal the updater's size.
    http.OnWorkBegin = [this](int64_t total) { Begins.push_back(total); };
    http.OnWork = [this](int64_t done) {
      Works.push_back(done);
      // Past any signature's size: the updater itself is coming.
      if (cancelOnProgress && view.Events == std::vector<std::string>{"show"} && done > 20000) http.Cancel();
    };
  }
  ~UpdateCheck() override {
    unsetenv("KESTRELFRAME_UPDATE_URL");
    unsetenv("KESTRELFRAME_UPDATE_KEY");
  }

  void PublishVersion(const std::string& text) { server.Route("/update/version_info.dat", Answer(text)); }
  // A newer version whose updater is reached through a redirect, its signature beside it; the
  // updater writes a marker.
  void PublishUpdater() {
    // The [Other] section before ours, with a far higher version, checks that only the
    // Kestrelframe section is read.
    PublishVersion("[Other]\nVersion=9999\n[Kestrelframe]\nVersion=2022.10.01\nURL=" +
                   server.Url("/get?file=Kestrelframe_Update&v=2") + "\n");
    // The address in the version file only redirects to the real file, so every successful
    // download here passes through a redirect.
    server.Route("/get?file=Kestrelframe_Update&v=2", RedirectTo("/files/Kestrelframe_Update"));
    server.Route("/files/Kestrelframe_Update", Answer(UpdaterScript()));
    // The signature sits at the updater's address plus .minisig, as SignatureUrl derives it.
    server.Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign(UpdaterScript())));
  }
  // Writes to the marker when run; the 200000 '#' padding is a shell comment that makes the file
  // arrive in several pieces and exceed the 100000-byte limit of the over-size case.
  std::string UpdaterScript() const {
    // Long enough to come in several pieces.
    return "#!/bin/sh\necho started > '" + marker + "'\n" + std::string(200000, '#') + "\n";
  }
  // One whole check with this fixture's client, view and rules; unattended skips the question.
  TUpdateResult Run(bool unattended = false) {
    return CheckForUpdate(kCurrent, program, unattended, http, view, rules);
  }
  // Polls up to 100 times at 50 ms, about five seconds, without running Qt events.
  bool MarkerAppears() const {
    for (int i = 0; i < 100; ++i) {
      if (files::FileExists(marker)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  TTestSigner signer;
  TTestCertificate cert;
  // secure is built from cert, declared before it, and serves HTTPS; server serves plain HTTP.
  LoopbackHttpServer server, secure{cert};
  TempDir programDir, elsewhere;
  const std::string program = programDir.File("kestrelframe");
  // Where the check saves the updater: beside the program, as UpdaterFileName derives it.
  const std::string updater = programDir.File("Kestrelframe_Update");
  const std::string marker = elsewhere.File("marker");
  ScopedScriptedUi scripted;
  ScriptedUi& ui = scripted.ui;
  THttpClient http;
  RecordingView view;
  // Reset to self-updating before each case of the size test, since one case lowers
  // MaxUpdaterBytes.
  TUpdateRules rules = SelfUpdating();
  std::vector<int64_t> Begins, Works;
  bool cancelOnProgress = false;  // as the panel's Esc once the updater has begun to come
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
    // Values come from the two lines right after the first exact [Kestrelframe] header, from after
    // the first '=' when there is one (V=a=b gives a=b), capped at 99 characters (120 nines give
    // 99), CR LF accepted; a header with a trailing space or other letter case does not match, so
    // both come back empty.
    const TVersionInfo info = ParseVersionInfo(c.text);
    EXPECT_EQ(info.Version, c.version);
    EXPECT_EQ(info.Location, c.location);
  }
  // A header with no two lines after it throws, as does a missing location line, while a text with
  // no matching section returns empty values instead.
  EXPECT_THROW(ParseVersionInfo("x\n[Kestrelframe]\n"), std::runtime_error);
  EXPECT_THROW(ParseVersionInfo("[Kestrelframe]\nVersion=2022.10.01\n"), std::runtime_error);
}

TEST(VersionInfo, OrdinalComparisonAndTheQuestion) {
  // True when the served version is not after the current one in byte order: an equal string is up
  // to date, an empty one sorts first, "2022.09.26a" extends the current one and is newer, and
  // "10000.01.01" is older because '1' comes before '2'.
  EXPECT_TRUE(IsUpToDate(kCurrent, "2022.09.26"));
  EXPECT_FALSE(IsUpToDate(kCurrent, "2022.10.01"));
  EXPECT_TRUE(IsUpToDate(kCurrent, "2021.12.31"));
  EXPECT_TRUE(IsUpToDate(kCurrent, ""));
  EXPECT_FALSE(IsUpToDate(kCurrent, "2022.09.26a"));
  EXPECT_TRUE(IsUpToDate(kCurrent, "10000.01.01"));  // bytes, not numbers
  // Both versions go into the confirmation text that the download tests expect as their first
  // message.
  EXPECT_EQ(UpdateQuestion(kCurrent, "2022.10.01"), kQuestion);
}

TEST(VersionInfo, AddressesAndTheUpdatersPlace) {
  unsetenv("KESTRELFRAME_UPDATE_URL");
  EXPECT_EQ(UpdateBaseUrl().rfind("https://", 0), 0u) << "the built-in address is https";
  setenv("KESTRELFRAME_UPDATE_URL", "http://127.0.0.1:8/u", 1);
  // A trailing slash on the base address is not doubled when the file name is appended.
  EXPECT_EQ(VersionInfoUrl(), "http://127.0.0.1:8/u/version_info.dat");
  setenv("KESTRELFRAME_UPDATE_URL", "http://127.0.0.1:8/u/", 1);
  EXPECT_EQ(VersionInfoUrl(), "http://127.0.0.1:8/u/version_info.dat");
  unsetenv("KESTRELFRAME_UPDATE_URL");
  EXPECT_EQ(ProductPageUrl().rfind("https://", 0), 0u);
  // The updater goes into the program's own folder under a fixed name.
  EXPECT_EQ(UpdaterFileName("/opt/kf/bin/kestrelframe"), "/opt/kf/bin/Kestrelframe_Update");
  EXPECT_EQ(SignatureUrl("https://h/files/Kestrelframe_Update"), "https://h/files/Kestrelframe_Update.minisig");
  // .minisig is inserted before any query or fragment, so the signature's address keeps the
  // updater's parameters.
  EXPECT_EQ(SignatureUrl("https://h/get/Update?v=2&x=y"), "https://h/get/Update.minisig?v=2&x=y");
  EXPECT_EQ(SignatureUrl("https://h/u#top"), "https://h/u.minisig#top");
}

TEST(VersionInfo, TheUpdateKeyIsBuiltInAndTheEnvironmentOverridesIt) {
  unsetenv("KESTRELFRAME_UPDATE_KEY");
  EXPECT_EQ(UpdatePublicKey(), KESTREL_UPDATE_KEY);
  // Verifying empty data must fail for a reason other than a bad key, which shows the built-in key
  // parses.
  EXPECT_NE(VerifyMinisign(UpdatePublicKey(), "", {}), svBadKey) << "the built-in key is a minisign key";
  setenv("KESTRELFRAME_UPDATE_KEY", "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3", 1);
  EXPECT_EQ(UpdatePublicKey(), "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3");
  unsetenv("KESTRELFRAME_UPDATE_KEY");
  // The notice of a build that does not update itself: the question's first lines, ending in the
  // product page line.
  EXPECT_EQ(NewerVersionNotice(kCurrent, "2022.10.01"),
            "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=2022.09.26、最新バージョン=2022.10.01）\n\n"
            "製品のホームページを開きます。");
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
  // Equal, older and a differently named section all count as up to date: urNothing and the
  // up-to-date message each time, with no panel and no file.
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
  // One request per case, each a GET of the version file with fixed Accept and User-Agent headers.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/update/version_info.dat");
  EXPECT_EQ(requests[0].Headers.at("accept"), "text/html, */*");
  EXPECT_EQ(requests[0].Headers.at("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(UpdateCheck, InformationThatCannotBeHadIsReportedWithResult3) {
  // Each failure must end within 30 s with urFailed, the single cannot-get-information message and
  // no panel; the server is changed one thing at a time before each call.
  auto failsWithoutDownload = [&](const char* name) {
    SCOPED_TRACE(name);
    ui.Messages.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), urFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"インターネットから情報が取得できません。"});
    EXPECT_TRUE(view.Events.empty());
  };
  // No version route is published yet.
  failsWithoutDownload("404");
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\nURL=x\n");
  // The route is replaced by a redirect, which the check does not follow.
  server.Route("/update/version_info.dat", RedirectTo("/elsewhere"));
  failsWithoutDownload("a redirect is not followed for the version file");
  PublishVersion("x\n[Kestrelframe]\n");
  failsWithoutDownload("section header on the last line");
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\n");
  failsWithoutDownload("location line missing");
  // Trailing newlines push the file past 64 KB, which is refused though its first lines are valid.
  PublishVersion("[Kestrelframe]\nVersion=2022.10.01\nURL=x\n" + std::string(64 * 1024, '\n'));
  failsWithoutDownload("a version file over 64 KB");
  server.Route("/update/version_info.dat", Flagged(Answer(""), &THttpReply::Stall));
  failsWithoutDownload("a server that never answers");
  // Points the check at an address where connections are refused.
  setenv("KESTRELFRAME_UPDATE_URL", LoopbackHttpServer::RefusedUrl("/update/").c_str(), 1);
  failsWithoutDownload("connection refused");
}

TEST_F(UpdateCheck, NoDownloadsNothing) {
  PublishUpdater();
  // No ends the check after the question with urNothing; only the version file was requested.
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
  // The saved updater is made executable.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(FileNamesIn(programDir.Path()), std::vector<std::string>{"Kestrelframe_Update"});
  EXPECT_TRUE(MarkerAppears()) << "the updater was not started";

  const int64_t size = int64_t(UpdaterScript().size());
  ASSERT_FALSE(Begins.empty());
  // The last announced total and the last progress count both equal the script's size, so the
  // whole file was counted.
  EXPECT_EQ(Begins.back(), size);
  ASSERT_FALSE(Works.empty());
  EXPECT_EQ(Works.back(), size);

  std::vector<std::string> seen;
  for (const auto& r : server.Requests()) seen.push_back(r.Method + " " + r.Path);
  // The redirecting address and its target are each probed with HEAD, and the signature is fetched
  // before the updater itself.
  const std::vector<std::string> expected{"GET /update/version_info.dat", "HEAD /get?file=Kestrelframe_Update&v=2",
                                          "HEAD /files/Kestrelframe_Update", "GET /files/Kestrelframe_Update.minisig",
                                          "GET /files/Kestrelframe_Update"};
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
    // Only the updater's route changes; the signature stays valid, so each failure comes from the
    // download itself.
    server.Route("/files/Kestrelframe_Update", c.reply);
    ui.Messages.clear();
    view.Events.clear();
    ui.Answers = {mrYes};
    EXPECT_EQ(Run(), urFailed);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
  }
  // An updater already in place must survive a failed download; the route still stalls from the
  // last case, so this run fails the same way and must neither replace the old file nor start
  // anything.
  WriteText(updater, "old updater");
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urFailed);
  EXPECT_EQ(ReadText(updater), "old updater");
  EXPECT_EQ(FileNamesIn(programDir.Path()), std::vector<std::string>{"Kestrelframe_Update"});
  EXPECT_FALSE(files::FileExists(marker));
}

TEST_F(UpdateCheck, AnUpdaterThatWillNotStartIsNoUpdate) {
  PublishUpdater();
  // Correctly signed but not runnable, so starting it fails and the check reports urFailed with
  // the download message.
  server.Route("/files/Kestrelframe_Update", Answer("no program\x01\x02"));
  server.Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign("no program\x01\x02")));
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urFailed);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
}

TEST_F(UpdateCheck, AProgramFolderThatCannotBeWrittenRestartsTheProgramRaised) {
  PublishUpdater();
  {
    // Makes the program folder unwritable for this block and restores it at its end.
    ReadOnlyGuard readOnly(programDir.Path());
    ui.Answers = {mrYes};
    // Yes restarts the program raised with /Download and counts as started; only the version file
    // was requested and no panel was shown.
    EXPECT_EQ(Run(), urStarted);
    EXPECT_EQ(ui.ElevatedStarts, std::vector<std::string>{program + " /Download"});
    EXPECT_EQ(server.Requests().size(), 1u) << "the raised copy downloads, not this one";
    EXPECT_TRUE(view.Events.empty());

    // The raised copy runs unattended; where it cannot write either, nothing is left behind.
    ui.Messages.clear();
    // Run unattended as the raised copy would; it cannot write either, so it fails with the
    // download message and starts no second raised copy.
    EXPECT_EQ(Run(true), urFailed);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"ダウンロードファイルが見付かりません。"});
    EXPECT_EQ(ui.ElevatedStarts.size(), 1u);

    // Without a way to raise rights the user is told, and offered the web page.
    ui.Messages.clear();
    // With raising unavailable, the question is still asked, and the failure message follows it.
    ui.ElevatedStartWorks = false;
    ui.Answers = {mrYes};
    EXPECT_EQ(Run(), urFailed);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, "ダウンロードファイルが見付かりません。"}));
  }
  EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
}

TEST_F(UpdateCheck, OnlyASignedCompleteUpdaterOfAcceptableSizeAndTimeIsStarted) {
  const std::string script = UpdaterScript();
  THttpReply truncated = Answer(script.substr(0, script.size() / 2));
  THttpReply huge = Answer(script);
  // Only the announced length, 300 MB, is over the limit; the body is the normal script.
  huge.Announced = int64_t(300) * 1024 * 1024;
  struct Case {
    const char* name;
    std::function<void()> arrange;  // after PublishUpdater
    std::string message;
    TUpdateResult result;
    // False marks cases refused on the signature alone, before the updater is requested.
    bool fetchesUpdater = true;  // false: refused by its signature alone
  } cases[] = {
      {"unsigned", [&] { server.Route("/files/Kestrelframe_Update.minisig", Answer("gone", 404)); },
       kBadSignatureMessage, urFailed, false},
      {"signed by another key",
       [&] { server.Route("/files/Kestrelframe_Update.minisig", Answer(TTestSigner().Sign(script))); },
       kBadSignatureMessage, urFailed, false},
      {"signature of another file",
       [&] { server.Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign("#!/bin/sh\necho old\n"))); },
       kBadSignatureMessage, urFailed},
      {"legacy signature, file changed",
       [&] { server.Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign(script + "x", true))); },
       kBadSignatureMessage, urFailed},
      {"a page instead of a signature",
       [&] { server.Route("/files/Kestrelframe_Update.minisig", Answer("<html>Not here</html>")); },
       kBadSignatureMessage, urFailed, false},
      {"truncated file, announced so", [&] { server.Route("/files/Kestrelframe_Update", truncated); },
       kBadSignatureMessage, urFailed},
      {"truncated file, cut short",
       [&] { server.Route("/files/Kestrelframe_Update", Flagged(Answer(script), &THttpReply::CutShort)); },
       kNoDownloadMessage, urFailed},
      {"over-size, announced", [&] { server.Route("/files/Kestrelframe_Update", huge); }, kTooLargeMessage,
       urFailed},
      {"over-size, while it comes",
       [&] {
         // With no length announced, the 100000-byte limit is passed only as the roughly
         // 200000-byte script arrives.
         rules.MaxUpdaterBytes = 100000;
         server.Route("/files/Kestrelframe_Update", Flagged(Answer(script), &THttpReply::Chunked));
       },
       kTooLargeMessage, urFailed},
      {"slow drip past the overall limit",
       [&] {
         // An overall limit of one second against a slowly dripped file.
         http.FileGetSeconds = 1;
         server.Route("/files/Kestrelframe_Update", Dripped(Answer(script), 2000, 100));
       },
       kTooLongMessage, urFailed},
      {"cancelled mid-download",
       [&] {
         // The fixture's OnWork cancels once past 20000 bytes while the panel is up; a cancel
         // gives urNothing, not urFailed.
         cancelOnProgress = true;
         server.Route("/files/Kestrelframe_Update", Dripped(Answer(script), 1000, 20));
       },
       kCancelledMessage, urNothing},
      {"a key that cannot be read", [&] { setenv("KESTRELFRAME_UPDATE_KEY", "not a key", 1); }, kBadSignatureMessage,
       urFailed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishUpdater();
    // Cases change the rules, the time limit, the cancel flag and the key, so all are reset before
    // arranging the next.
    rules = SelfUpdating();
    http.FileGetSeconds = 600;
    cancelOnProgress = false;
    setenv("KESTRELFRAME_UPDATE_KEY", signer.PublicKey().c_str(), 1);
    c.arrange();
    ui.Messages.clear();
    view.Events.clear();
    ui.Answers = {mrYes};
    // Only requests made during this case count towards fetched.
    const std::size_t requestsBefore = server.Requests().size();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), c.result);
    const auto requests = server.Requests();
    const bool fetched = std::any_of(requests.begin() + long(requestsBefore), requests.end(), [](const THttpRequest& r) {
      return r.Method == "GET" && r.Path == "/files/Kestrelframe_Update";
    });
    EXPECT_EQ(fetched, c.fetchesUpdater);
    // Every refusal, including the slow ones, must end within ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, c.message}));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(FileNamesIn(programDir.Path()).empty()) << "a refused download leaves no file";
    // The client's cancelled state is cleared when its check ends, so it cannot stop the next
    // case.
    EXPECT_FALSE(http.Cancelled()) << "a cancel does not outlive its check";
  }
  // Gives any started updater time to write the marker before checking that none ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(files::FileExists(marker)) << "a refused updater was started";

  // The same server and files, rightly signed again: the download goes through.
  PublishUpdater();
  setenv("KESTRELFRAME_UPDATE_KEY", signer.PublicKey().c_str(), 1);
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urStarted);
  EXPECT_TRUE(MarkerAppears());
}

TEST_F(UpdateCheck, AfterAVersionFileOverHttpsTheUpdaterAndItsSignatureComeOverHttpsToo) {
  // The version file comes from the HTTPS server; both servers serve the same signed updater.
  setenv("KESTRELFRAME_UPDATE_URL", secure.Url("/update/").c_str(), 1);
  const std::string script = UpdaterScript();
  for (LoopbackHttpServer* s : {&server, &secure}) {
    s->Route("/files/Kestrelframe_Update", Answer(script));
    s->Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign(script)));
  }
  // An HTTPS address that redirects to the plain HTTP server.
  secure.Route("/down", RedirectTo(server.Url("/files/Kestrelframe_Update")));
  auto publish = [&](const std::string& location) {
    secure.Route("/update/version_info.dat",
                 Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + location + "\n"));
  };
  struct Case {
    const char* name;
    std::string location;
    std::string message;
  } cases[] = {
      {"an http location", server.Url("/files/Kestrelframe_Update"), kInsecureDownloadMessage},
      {"an https location that redirects to http", secure.Url("/down"), kNoDownloadMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.location);
    ui.Messages.clear();
    ui.Answers = {mrYes};
    // An http location is refused with its own message, and a redirect from https to http is not
    // followed, so it ends as no download.
    EXPECT_EQ(Run(), urFailed);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{kQuestion, c.message}));
    EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());
  }
  // Neither case reached the plain HTTP server.
  EXPECT_TRUE(server.Requests().empty()) << "nothing was fetched over http";

  publish(secure.Url("/files/Kestrelframe_Update"));
  ui.Messages.clear();
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urStarted);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kQuestion});
  EXPECT_TRUE(MarkerAppears());
  std::vector<std::string> seen;
  for (const auto& r : secure.Requests()) seen.push_back(r.Method + " " + r.Path);
  // The signature and then the updater were the last two requests, both over HTTPS.
  EXPECT_EQ(seen.back(), "GET /files/Kestrelframe_Update");
  EXPECT_EQ(seen[seen.size() - 2], "GET /files/Kestrelframe_Update.minisig");
}

TEST_F(UpdateCheck, TheCallersTimersFireWhileASlowServerIsWaitedFor) {
  PublishUpdater();
  // The version file comes 800 ms late and the updater is dripped slowly, so both phases last long
  // enough to count ticks.
  server.Route("/update/version_info.dat",
               Delayed(Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + server.Url("/files/Kestrelframe_Update") +
                              "\n"),
                       800));
  server.Route("/files/Kestrelframe_Update", Dripped(Answer(UpdaterScript()), 25000, 100));
  int ticksWhileChecking = 0, ticksWhileDownloading = 0;
  bool downloading = false;
  // The panel's appearance marks the switch from checking to downloading.
  view.OnShow = [&] { downloading = true; };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++(downloading ? ticksWhileDownloading : ticksWhileChecking); });
  timer.start(20);
  ui.Answers = {mrYes};
  EXPECT_EQ(Run(), urStarted);
  // At 20 ms a tick, 8 ticks mean about 160 ms in which the caller's events kept running in each
  // phase.
  EXPECT_GE(ticksWhileChecking, 8) << "the timer stood still while the version file was awaited";
  EXPECT_GE(ticksWhileDownloading, 8) << "the timer stood still during the download";
  EXPECT_TRUE(MarkerAppears());
}

TEST_F(UpdateCheck, ABuildThatDoesNotUpdateItselfOnlyTellsAndOpensTheProductPage) {
  PublishUpdater();
  rules.SelfUpdate = false;
  for (bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "unattended" : "from the menu");
    ui.Messages.clear();
    ui.ShellOpened.clear();
    EXPECT_EQ(Run(unattended), urNothing);
    // A newer version gives the notice and opens the product page, with or without the user, and
    // returns urNothing.
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{NewerVersionNotice(kCurrent, "2022.10.01")});
    EXPECT_EQ(ui.ShellOpened, std::vector<std::string>{ProductPageUrl()});
    EXPECT_TRUE(ui.ElevatedStarts.empty());
    EXPECT_TRUE(view.Events.empty());
  }
  // Every request in both runs was for the version file alone.
  for (const auto& r : server.Requests()) EXPECT_EQ(r.Path, "/update/version_info.dat") << "only the version file";
  EXPECT_TRUE(FileNamesIn(programDir.Path()).empty());

  // With no newer version it says it is up to date and opens nothing.
  PublishVersion("[Kestrelframe]\nVersion=2022.09.26\nURL=x\n");
  ui.Messages.clear();
  ui.ShellOpened.clear();
  EXPECT_EQ(Run(), urNothing);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"最新バージョンを使用中です。"});
  EXPECT_TRUE(ui.ShellOpened.empty());
}

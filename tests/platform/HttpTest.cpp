// The HTTP client against real servers on 127.0.0.1: headers sent, errors, redirects (never from
// https down to http), progress, timeouts, size limits and cancelling.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/Http.h"
#include "support/HttpServer.h"
#include "support/TestFiles.h"

namespace {

// Adds a Set-Cookie header, so the next request shows whether the client keeps cookies between
// calls.
THttpReply WithCookie(THttpReply r) {
  r.Headers.emplace_back("Set-Cookie", "visit=1");
  return r;
}

// Why f's transfer failed; nothing when it did not.
std::optional<THttpFailure> FailureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const THttpError& e) {
    return e.Failure();
  }
  return std::nullopt;
}

// Records, in order, every total given to OnWorkBegin and every count given to OnWork. The
// callbacks capture `this`, so the Progress must outlive the client's transfers.
struct Progress {
  std::vector<int64_t> Begins, Works;
  void Watch(THttpClient& http) {
    http.OnWorkBegin = [this](int64_t total) { Begins.push_back(total); };
    http.OnWork = [this](int64_t done) { Works.push_back(done); };
  }
};

}  // namespace

TEST(Http, GetSendsTheRequestHeadersAndReturnsTheBody) {
  LoopbackHttpServer server;
  server.Route("/v.dat", WithCookie(Answer("[Kestrelframe]\nVersion=1\n")));
  THttpClient http;
  EXPECT_EQ(http.Get(server.Url("/v.dat"), 1000), "[Kestrelframe]\nVersion=1\n");
  http.Get(server.Url("/v.dat"), 1000);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/v.dat");
  EXPECT_EQ(requests[0].Headers.at("accept"), "text/html, */*");
  EXPECT_EQ(requests[0].Headers.at("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(requests[0].Headers.count("cookie"), 0u);
  // The first request had no cookie; the second returns the one set by the first reply.
  EXPECT_EQ(requests[1].Headers.at("cookie"), "visit=1");
}

TEST(Http, FailuresThrow) {
  LoopbackHttpServer server;
  server.Route("/moved", RedirectTo(server.Url("/v.dat")));
  server.Route("/v.dat", Answer("x"));
  server.Route("/broken", Answer("oops", 500));
  THttpClient http;
  // These cover an unrouted path, a 500 reply, a refused connection and a non-HTTP scheme.
  EXPECT_THROW(http.Get(server.Url("/missing"), 1000), THttpError);
  EXPECT_THROW(http.Get(server.Url("/broken"), 1000), THttpError);
  EXPECT_THROW(http.Get(LoopbackHttpServer::RefusedUrl("/v.dat"), 1000), THttpError);
  EXPECT_THROW(http.Get("file:///etc/passwd", 1000), THttpError);
  // Without following, a redirect is no answer.
  EXPECT_THROW(http.Get(server.Url("/moved"), 1000), THttpError);
  // Read at each call, so the same client now follows the redirect.
  http.HandleRedirects = true;
  EXPECT_EQ(http.Get(server.Url("/moved"), 1000), "x");
}

TEST(Http, ABodyOverTheLimitIsRefusedAnnouncedOrNot) {
  LoopbackHttpServer server;
  // One byte over the 64 KiB limit, i.e. 65537 bytes.
  const std::string big(64 * 1024 + 1, 'v');
  server.Route("/announced", Answer(big));
  // A chunked reply announces no length, so the limit must be enforced while the bytes arrive.
  server.Route("/chunked", Flagged(Answer(big), &THttpReply::Chunked));
  // Exactly 65536 bytes: a body equal to the limit is accepted.
  server.Route("/fits", Flagged(Answer(big.substr(1)), &THttpReply::Chunked));
  THttpClient http;
  EXPECT_EQ(FailureOf([&] { http.Get(server.Url("/announced"), 64 * 1024); }), hfTooLarge);
  EXPECT_EQ(FailureOf([&] { http.Get(server.Url("/chunked"), 64 * 1024); }), hfTooLarge);
  EXPECT_EQ(http.Get(server.Url("/fits"), 64 * 1024).size(), 64u * 1024);
}

TEST(Http, AFileOverTheLimitIsRefusedAnnouncedOrWhileItComes) {
  LoopbackHttpServer server;
  const std::string body(100000, 'u');
  THttpReply claimsMore = Answer(body);
  // Announces 300 MiB, over the 256 KiB limit, so it is refused from the header although only
  // 100000 bytes would be sent.
  claimsMore.Announced = int64_t(300) * 1024 * 1024;
  server.Route("/announced", claimsMore);
  server.Route("/chunked", Flagged(Answer(body), &THttpReply::Chunked));
  server.Route("/fits", Flagged(Answer(body), &THttpReply::Chunked));
  TempDir dir;
  THttpClient http;
  struct Case {
    const char* name;
    std::string path;
    int64_t limit;
    std::optional<THttpFailure> failure;
  } cases[] = {
      {"a size announced over the limit", "/announced", 256 * 1024, hfTooLarge},
      {"no size announced, more bytes than the limit", "/chunked", 50000, hfTooLarge},
      {"exactly the limit", "/fits", 100000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.File(c.path.substr(1));
    // Each case gets its own freshly truncated file, so the size check below sees only this
    // transfer's bytes.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const auto failure = FailureOf([&] { http.GetFile(server.Url(c.path), fd, c.limit); });
    close(fd);
    EXPECT_EQ(failure, c.failure);
    // Even a refused transfer may leave bytes in the file, but never more than the limit.
    EXPECT_LE(int64_t(ReadText(name).size()), c.limit) << "bytes past the limit were written";
  }
}

TEST(Http, ADownloadThatOutlastsItsTimeFailsAlthoughDataKeepsComing) {
  LoopbackHttpServer server;
  // 20 bytes every 100 ms: well above the low-speed limit, 10 s for the whole body.
  server.Route("/drip", Dripped(Answer(std::string(2000, 'd')), 20, 100));
  TempDir dir;
  const int fd = open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  THttpClient http;
  http.LowSpeedSeconds = 1;
  // FileGetSeconds caps the whole transfer, so it ends with hfTooLong after about a second, long
  // before the body is done.
  http.FileGetSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { http.GetFile(server.Url("/drip"), fd, 1 << 20); }), hfTooLong);
  close(fd);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_GT(ReadText(dir.File("out")).size(), 0u) << "data was coming";
}

TEST(Http, CancelFromAnotherThreadEndsTheTransferAndEveryLaterOneUntilDisconnect) {
  LoopbackHttpServer server;
  server.Route("/drip", Dripped(Answer(std::string(100000, 'd')), 100, 20));
  server.Route("/v.dat", Answer("v"));
  TempDir dir;
  const int fd = open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  THttpClient http;
  // Atomic because the transfer thread writes it while the canceller thread polls it.
  std::atomic<bool> working{false};
  http.OnWork = [&](int64_t) { working = true; };
  // Waits until bytes are flowing, so Cancel lands in the middle of the transfer rather than
  // before it.
  std::thread canceller([&] {
    while (!working) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    http.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { http.GetFile(server.Url("/drip"), fd, 1 << 20); }), hfCancelled);
  canceller.join();
  close(fd);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(http.Cancelled());
  // Cancelling stays in force: later calls fail at once with hfCancelled, even to a route that
  // answers normally, until Disconnect clears it.
  EXPECT_EQ(FailureOf([&] { http.Get(server.Url("/v.dat"), 100); }), hfCancelled);
  EXPECT_EQ(FailureOf([&] { http.Head(server.Url("/v.dat")); }), hfCancelled);
  http.Disconnect();
  EXPECT_FALSE(http.Cancelled());
  EXPECT_EQ(http.Get(server.Url("/v.dat"), 100), "v");
}

TEST(Http, HttpsAddresses) {
  // The scheme is matched without regard to case; it must be followed by "://", and leading spaces
  // or an empty string give false.
  EXPECT_TRUE(IsHttpsUrl("https://h/x"));
  EXPECT_TRUE(IsHttpsUrl("HTTPS://h/x"));
  EXPECT_FALSE(IsHttpsUrl("http://h/x"));
  EXPECT_FALSE(IsHttpsUrl("https:/h"));
  EXPECT_FALSE(IsHttpsUrl(" https://h/x"));
  EXPECT_FALSE(IsHttpsUrl(""));
}

TEST(Http, HeadFollowsRedirectsToTheFinalAddress) {
  LoopbackHttpServer server;
  server.Route("/a", RedirectTo("/b"));
  server.Route("/b", RedirectTo(server.Url("/file")));
  server.Route("/file", Answer("content"));
  THttpClient http;
  http.HandleRedirects = true;
  // /a redirects with a relative path and /b with an absolute URL; Head returns the address where
  // the chain ends.
  EXPECT_EQ(http.Head(server.Url("/a")), server.Url("/file"));
  EXPECT_THROW(http.Head(server.Url("/nothing")), THttpError);
  const auto requests = server.Requests();
  // Three requests along the chain plus one for /nothing; none of them may be a GET.
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& r : requests) EXPECT_EQ(r.Method, "HEAD");
}

TEST(Http, GetIntoAFileReportsTheAnnouncedSizeThenTheBytesSoFar) {
  LoopbackHttpServer server;
  std::string body(300 * 1024 + 7, '\0');
  // Bytes depend on their position, so a lost, repeated or misplaced piece of the body changes the
  // file.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = char(i * 7 + i / 251);
  server.Route("/big", Answer(body));
  TempDir dir;
  const std::string name = dir.File("out");
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  THttpClient http;
  Progress progress;
  progress.Watch(http);
  http.GetFile(server.Url("/big"), fd, 1 << 20);
  close(fd);
  EXPECT_EQ(ReadText(name), body);
  ASSERT_EQ(progress.Begins.size(), 1u);
  // OnWorkBegin fires once with the announced body length.
  EXPECT_EQ(progress.Begins[0], int64_t(body.size()));
  ASSERT_FALSE(progress.Works.empty());
  EXPECT_EQ(progress.Works.back(), int64_t(body.size()));
  // Reported counts never go down, and the last one equals the whole body.
  EXPECT_TRUE(std::is_sorted(progress.Works.begin(), progress.Works.end()));
}

TEST(Http, AFileThatCannotBeWrittenFailsTheTransfer) {
  LoopbackHttpServer server;
  server.Route("/big", Answer(std::string(10000, 'x')));
  TempDir dir;
  // Opened read-only, so every write into it fails.
  const int fd = open(dir.File("x").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  THttpClient http;
  EXPECT_THROW(http.GetFile(server.Url("/big"), fd, 1 << 20), THttpError);
  close(fd);
}

TEST(Http, AStalledServerFailsAfterTheLowSpeedTime) {
  LoopbackHttpServer server;
  // The server never sends the body; with LowSpeedSeconds at 1 the failure is hfFailed, not
  // hfTooLong.
  server.Route("/stall", Flagged(Answer(""), &THttpReply::Stall));
  THttpClient http;
  http.LowSpeedSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { http.Get(server.Url("/stall"), 1000); }), hfFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(Http, RedirectsFromHttpsNeverLeadToHttp) {
  TTestCertificate cert;
  LoopbackHttpServer secure(cert), plain;
  plain.Route("/file", Answer("plain"));
  secure.Route("/file", Answer("secure"));
  secure.Route("/down", RedirectTo(plain.Url("/file")));
  secure.Route("/across", RedirectTo(secure.Url("/file")));
  plain.Route("/up", RedirectTo(secure.Url("/file")));
  THttpClient http;
  // Trusts the test certificate, which the default trust store would refuse (see the test below).
  http.CaFile = cert.CertFile;
  http.HandleRedirects = true;
  EXPECT_EQ(http.Get(secure.Url("/file"), 100), "secure");
  EXPECT_EQ(http.Get(secure.Url("/across"), 100), "secure");
  EXPECT_EQ(http.Get(plain.Url("/up"), 100), "secure");
  EXPECT_THROW(http.Get(secure.Url("/down"), 100), THttpError);
  EXPECT_THROW(http.Head(secure.Url("/down")), THttpError);
  // The plain server may see /up, but never /file: the client did not fetch the redirect target of
  // /down.
  for (const auto& r : plain.Requests()) EXPECT_NE(r.Path, "/file") << "the client went down to http";
}

TEST(Http, AnUntrustedCertificateIsRefused) {
  TTestCertificate cert;
  LoopbackHttpServer secure(cert);
  secure.Route("/file", Answer("secure"));
  THttpClient http;
  // Without CaFile set, the test certificate is not trusted and the request throws.
  EXPECT_THROW(http.Get(secure.Url("/file"), 100), THttpError);
}

// A real HTTP server on 127.0.0.1 for the tests of the version check: a thread that answers each
// connection from a table of routes (unknown paths get 404) and records the requests it saw.
// With a certificate it speaks HTTPS.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct THttpReply {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // besides Content-Length
  bool Chunked = false;  // the body in chunks, its size not announced
  bool Stall = false;    // reads the request and never answers
  bool CutShort = false; // announces the whole body, sends half of it and closes
  int DelayMs = 0;       // waits this long before answering
  // The body in pieces of DripBytes, one every DripMs, until it is sent or the client leaves.
  int DripBytes = 0, DripMs = 0;
  int64_t Announced = -1;  // Content-Length to announce instead of the body's size
};

// A plain answer, and a redirect to location.
THttpReply Answer(std::string body, int status = 200);
THttpReply RedirectTo(const std::string& location, int status = 302);
// The reply with one of its flags set: Flagged(Answer(body), &THttpReply::Chunked).
inline THttpReply Flagged(THttpReply r, bool THttpReply::*flag) {
  r.*flag = true;
  return r;
}
// The reply sent bytes at a time, one piece every ms.
inline THttpReply Dripped(THttpReply r, int bytes, int ms) {
  r.DripBytes = bytes;
  r.DripMs = ms;
  return r;
}
inline THttpReply Delayed(THttpReply r, int ms) {
  r.DelayMs = ms;
  return r;
}

struct THttpRequest {
  std::string Method, Path;
  std::map<std::string, std::string> Headers;  // names in lower case
};

// A self-signed certificate for 127.0.0.1 made with the openssl tool, in PEM files.
struct TTestCertificate {
  TTestCertificate();
  std::string Folder, CertFile, KeyFile;
};

class LoopbackHttpServer;
class TTestSigner;

// An update server: version 2022.10.01 in folder + "version_info.dat", its updater reached at
// "/latest" through a redirect to "/files/Kestrelframe_Update", signed by signer beside it.
void PublishNewerVersion(LoopbackHttpServer& server, const std::string& folder, const std::string& updater,
                         const TTestSigner& signer);

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  explicit LoopbackHttpServer(const TTestCertificate& tls);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void Route(const std::string& path, THttpReply reply);
  std::string Url(const std::string& path = "/") const;  // "http://127.0.0.1:<port>" + path
  std::vector<THttpRequest> Requests() const;
  int Port() const { return port_; }

  // An address on 127.0.0.1 where nothing listens.
  static std::string RefusedUrl(const std::string& path = "/");

 private:
  void Start();
  void Serve();
  void Respond(int fd);

  void* tls_ = nullptr;  // SSL_CTX*
  int listen_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, THttpReply> routes_;
  std::vector<THttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/TestFiles.h"
#include "support/TestSigner.h"

namespace {

// A bound socket on 127.0.0.1 with a port of the system's choice.
int BoundSocket(int& port) {
  // SOCK_CLOEXEC keeps the listening socket out of any program the test later starts with exec.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port stays 0 from the zeroed a{}, so bind picks a free one and getsockname reads it back.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  port = ntohs(a.sin_port);
  return fd;
}

// True once poll reports any event within ms. That includes hangup and error, which the next read
// then shows as 0 or less.
bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// Phrases exist only for the codes the tests use; any other code gets "Status", and clients read
// the number anyway.
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

THttpRequest ParseRequest(const std::string& head) {
  THttpRequest r;
  std::istringstream in(head);
  std::string line;
  std::getline(in, line);
  std::istringstream first(line);
  first >> r.Method >> r.Path;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    r.Headers[Lower(line.substr(0, colon))] = value;
  }
  return r;
}

}  // namespace

THttpReply Answer(std::string body, int status) {
  THttpReply r;
  r.Status = status;
  r.Body = std::move(body);
  return r;
}

// The body is the fixed word "moved". The Location header is added to the other headers, and the
// status defaults to 302.
THttpReply RedirectTo(const std::string& location, int status) {
  THttpReply r = Answer("moved", status);
  r.Headers.emplace_back("Location", location);
  return r;
}

void PublishNewerVersion(LoopbackHttpServer& server, const std::string& folder, const std::string& updater,
                         const TTestSigner& signer) {
  // The URL inside version_info.dat comes from server.Url, so it carries the server's scheme and
  // port.
  server.Route(folder + "version_info.dat",
               Answer("[Kestrelframe]\nVersion=2022.10.01\nURL=" + server.Url("/latest") + "\n"));
  server.Route("/latest", RedirectTo("/files/Kestrelframe_Update"));
  server.Route("/files/Kestrelframe_Update", Answer(updater));
  server.Route("/files/Kestrelframe_Update.minisig", Answer(signer.Sign(updater)));
}

// dir and made are function statics, so every certificate shares one folder and the openssl tool
// runs only on the first construction. If that run failed, each later construction throws again.
TTestCertificate::TTestCertificate() {
  static TempDir dir;
  Folder = dir.Path();
  CertFile = Folder + "/cert.pem";
  KeyFile = Folder + "/key.pem";
  static const int made = std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                       "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 2 -keyout " +
                                       KeyFile + " -out " + CertFile + " 2>/dev/null")
                                          .c_str());
  if (made != 0) throw std::runtime_error("the openssl tool could not make a certificate");
}

LoopbackHttpServer::LoopbackHttpServer() { Start(); }

// The context is fully loaded before Start runs, so no Respond thread ever sees a half-made one.
// On failure it is freed and the constructor throws before any thread exists.
LoopbackHttpServer::LoopbackHttpServer(const TTestCertificate& tls) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_file(ctx, tls.CertFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, tls.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(ctx);
    throw std::runtime_error("cannot load the test certificate");
  }
  tls_ = ctx;
  Start();
}

void LoopbackHttpServer::Start() {
  // A client that leaves mid-answer must not end the test program (SSL_write writes to the socket).
  signal(SIGPIPE, SIG_IGN);
  listen_ = BoundSocket(port_);
  // A backlog of 16 lets that many connections wait while Serve starts their threads.
  if (listen(listen_, 16) != 0) throw std::runtime_error("listen failed");
  // The thread starts last, after listen_ and port_ are set, because Serve reads them.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Serve and every pause loop check stop_ at least every 50 ms. thread_ is joined before
  // connections_, so no connection is added while they are joined.
  stop_ = true;
  thread_.join();
  for (std::thread& t : connections_) t.join();
  close(listen_);
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

// A later call for the same path replaces the reply. Requests already being answered keep their
// own copy.
void LoopbackHttpServer::Route(const std::string& path, THttpReply reply) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  // The scheme follows whether a TLS context was loaded.
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<THttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, since Respond threads append to requests_.
  return requests_;
}

std::string LoopbackHttpServer::RefusedUrl(const std::string& path) {
  // Binds a fresh port and closes it without listening, so a connection to that port is refused.
  int port = 0;
  close(BoundSocket(port));
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    // Polls in 50 ms steps so a stop is noticed quickly; accept only runs when a connection is
    // waiting.
    if (!Readable(listen_, 50)) continue;
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // The thread is kept in connections_ until the destructor joins it. The lock is needed because
    // the destructor reads the list.
    connections_.emplace_back([this, fd] { Respond(fd); });
  }
}

void LoopbackHttpServer::Respond(int fd) {
  SSL* ssl = nullptr;
  // With TLS, the handshake comes first. If it fails, the connection is closed without a reply or
  // a recorded request.
  if (tls_) {
    ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      close(fd);
      return;
    }
  }
  auto receive = [&](char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : int(read(fd, buf, n)); };
  // Loops over partial writes and returns false once the peer is gone or a write fails.
  // MSG_NOSIGNAL covers plain sockets; the SIGPIPE ignore in Start covers SSL_write.
  auto send = [&](const std::string& s) {
    for (std::size_t done = 0; done < s.size();) {
      const int w = ssl ? SSL_write(ssl, s.data() + done, int(s.size() - done))
                        : int(::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL));
      if (w <= 0) return false;
      done += std::size_t(w);
    }
    return true;
  };
  // Waits ms unless the server stops first.
  auto pause = [&](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in steps of at most 20 ms, so a long DelayMs or DripMs cannot hold up the destructor.
    while (!stop_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          until - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
  };

  std::string head;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (head.find("\r\n\r\n") == std::string::npos && !stop_ && std::chrono::steady_clock::now() < deadline) {
    // Bytes that TLS has already decrypted sit in the SSL buffer, where poll on the socket cannot
    // see them. They are read first so the loop does not wait while data is at hand.
    if (!(ssl && SSL_pending(ssl) > 0) && !Readable(fd, 50)) continue;
    char buf[4096];
    const int n = receive(buf, sizeof buf);
    // The peer closed or an error occurred. With no complete head, nothing is recorded and the
    // connection is just closed.
    if (n <= 0) break;
    head.append(buf, std::size_t(n));
  }
  // Only the head is used; any request body is never read.
  if (head.find("\r\n\r\n") != std::string::npos) {
    const THttpRequest request = ParseRequest(head);
    THttpReply reply = Answer("not found", 404);
    {
      std::lock_guard lock(mutex_);
      // Every request with a complete head is recorded, including those for unknown paths, before
      // the route lookup.
      requests_.push_back(request);
      const auto it = routes_.find(request.Path);
      if (it != routes_.end()) reply = it->second;
    }
    pause(reply.DelayMs);
    // A stalled reply keeps the connection open without answering until the server stops.
    if (reply.Stall) {
      while (!stop_) Readable(fd, 50);
    } else {
      std::string out = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) +
                        "\r\nConnection: close\r\n";
      // With Body "abc", Announced -1 gives Content-Length 3, while Announced 10 announces 10 and
      // still sends only 3 bytes.
      const int64_t length = reply.Announced >= 0 ? reply.Announced : int64_t(reply.Body.size());
      out += reply.Chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: " + std::to_string(length) + "\r\n";
      for (const auto& [name, value] : reply.Headers) out += name + ": " + value + "\r\n";
      out += "\r\n";
      std::string body;
      // A HEAD request gets only the headers, whose Content-Length is that of the full body.
      if (request.Method != "HEAD") {
        if (!reply.Chunked) {
          // CutShort sends half the body but announces all of it. A 10-byte body sends 5 bytes
          // under Content-Length 10. It has no effect on chunked replies.
          body = reply.CutShort ? reply.Body.substr(0, reply.Body.size() / 2) : reply.Body;
        } else {
          // Each chunk holds up to 4096 bytes, with its size in hex. A 5000-byte body becomes
          // "1000\r\n" and 4096 bytes, then "388\r\n" and 904 bytes, then the closing "0\r\n\r\n".
          for (std::size_t i = 0; i < reply.Body.size(); i += 4096) {
            const std::string piece = reply.Body.substr(i, 4096);
            std::ostringstream size;
            size << std::hex << piece.size();
            body += size.str() + "\r\n" + piece + "\r\n";
          }
          body += "0\r\n\r\n";
        }
      }
      // Without dripping, head and body go in one send. With dripping, the head goes first, then
      // the body in DripBytes slices with a DripMs pause after each, until a send fails or the
      // server stops.
      if (reply.DripBytes <= 0) {
        send(out + body);
      } else if (send(out)) {
        for (std::size_t i = 0; i < body.size() && !stop_; i += std::size_t(reply.DripBytes)) {
          if (!send(body.substr(i, std::size_t(reply.DripBytes)))) break;
          pause(reply.DripMs);
        }
      }
    }
  }
  if (ssl) {
    // The TLS close notice is sent before the socket is closed.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  close(fd);
}

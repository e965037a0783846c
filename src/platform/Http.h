// THttpClient: the HTTP client of the version check, on libcurl — a GET into memory or into a
// file, a HEAD that follows redirects, and the transfer's progress. Failures throw THttpError.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class THttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Request headers; cookies the server sets are sent back until Disconnect.
  std::string Accept = "text/html, */*";
  std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  // Follow 3xx answers, at most 10; a request begun over https never continues over http.
  bool HandleRedirects = false;
  // A dead server must not hold the caller: connecting, a transfer slower than 1 byte/s for
  // LowSpeedSeconds, and a whole GET into memory are limited.
  long ConnectTimeoutMs = 15000;
  long LowSpeedSeconds = 30;
  long MemoryGetSeconds = 60;
  // Certificates (PEM) to trust instead of the system's; empty: the system's.
  std::string CaFile;

  // When a body starts: its announced size (0 when unknown); then the bytes received so far.
  std::function<void(int64_t total)> OnWorkBegin;
  std::function<void(int64_t done)> OnWork;

  // The body of url; a body longer than maxBytes is refused.
  std::string Get(const std::string& url, std::size_t maxBytes);
  // Writes the body of url to the open file fd.
  void GetFile(const std::string& url, int fd);
  // The head of url; returns the address finally reached.
  std::string Head(const std::string& url);
  // Closes the connection; the next request opens a new one.
  void Disconnect();

 private:
  struct Transfer;
  void Prepare(const std::string& url, Transfer& t);
  void Perform(Transfer& t);
  void* curl_ = nullptr;  // CURL*
};

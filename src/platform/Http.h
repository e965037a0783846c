// THttpClient: the HTTP client of the version check, on libcurl — a GET into memory or into a
// file, a HEAD that follows redirects, and the transfer's progress. Failures throw THttpError.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Why a transfer failed, where the caller tells the user something particular.
enum THttpFailure {
  hfFailed,     // no answer, an HTTP error, a file that cannot be written, a stalled server
  hfTooLarge,   // the body is longer than allowed, announced or while it came
  hfTooLong,    // a GetFile outlasted FileGetSeconds
  hfCancelled,  // Cancel was called
};

class THttpError : public std::runtime_error {
 public:
  explicit THttpError(const std::string& what, THttpFailure failure = hfFailed)
      : std::runtime_error(what), failure_(failure) {}
  THttpFailure Failure() const { return failure_; }

 private:
  THttpFailure failure_;
};

// Whether url begins with "https://" (in any case).
bool IsHttpsUrl(const std::string& url);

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
  // A dead or dripping server must not hold the caller: connecting, a transfer slower than 1 byte/s
  // for LowSpeedSeconds, a whole GET into memory and a whole GetFile are limited.
  long ConnectTimeoutMs = 15000;
  long LowSpeedSeconds = 30;
  long MemoryGetSeconds = 60;
  long FileGetSeconds = 600;
  // Certificates (PEM) to trust instead of the system's; empty: the system's.
  std::string CaFile;

  // When a body starts: its announced size (0 when unknown); then the bytes received so far. Both
  // are called on the thread that runs the transfer.
  std::function<void(int64_t total)> OnWorkBegin;
  std::function<void(int64_t done)> OnWork;

  // The body of url; a body longer than maxBytes is refused.
  std::string Get(const std::string& url, std::size_t maxBytes);
  // Writes the body of url to the open file fd; a body longer than maxBytes is refused.
  void GetFile(const std::string& url, int fd, int64_t maxBytes);
  // The head of url; returns the address finally reached.
  std::string Head(const std::string& url);
  // From any thread: the transfer under way, and every later one until Disconnect, fails with
  // hfCancelled.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // Closes the connection and forgets a Cancel; the next request opens a new one.
  void Disconnect();

 private:
  struct Transfer;
  void Prepare(const std::string& url, Transfer& t);
  void Perform(Transfer& t);
  void* curl_ = nullptr;  // CURL*
  void* cookies_ = nullptr;  // CURLSH*: the cookies kept between transfers
  std::atomic<bool> cancelled_{false};
};

/*
 * Runs GET, file GET and HEAD requests on libcurl through one easy handle and one cookie share
 * that persist until Disconnect. Each request builds a Transfer on its own stack. Prepare resets
 * the handle and points libcurl's write, progress and error-buffer options at that Transfer, the
 * caller adds its own limits, and Perform runs the request. The Write and Progress callbacks
 * enforce the size limit, Cancel and the GetFile deadline by recording a reason in Abort and
 * stopping the transfer. Perform then turns that reason, libcurl's result or the HTTP status into
 * a THttpError.
 */
#include "platform/Http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

namespace {

CURL* Handle(void* p) { return static_cast<CURL*>(p); }

// Turns a failed libcurl call whose result the request depends on into a THttpError prefixed with
// what.
void Check(CURLcode rc, const char* what) {
  if (rc != CURLE_OK) throw THttpError(std::string(what) + ": " + curl_easy_strerror(rc));
}

}  // namespace

bool IsHttpsUrl(const std::string& url) { return url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0; }

// Per-request state on the stack of Get, GetFile or Head; it must outlive Perform, because libcurl
// holds pointers to it and to Error until the next reset.
struct THttpClient::Transfer {
  THttpClient* Client;
  CURL* Curl;
  std::string* Memory = nullptr;
  int Fd = -1;
  uint64_t MaxBytes = 0, Written = 0;
  int WriteErrno = 0;
  bool Quiet = false;  // no progress events (a HEAD)
  bool Begun = false;
  // The last count passed to OnWork; -1 lets the first count, even 0, go out.
  int64_t Reported = -1;
  std::optional<std::chrono::steady_clock::time_point> Deadline;
  std::optional<THttpFailure> Abort;  // why a callback ended the transfer
  char Error[CURL_ERROR_SIZE] = {};

  // Records why the transfer is being stopped and returns true, so it can sit inside a condition
  // whose branch then returns the stopping value.
  bool Ends(THttpFailure why) {
    Abort = why;
    return true;
  }

  long Status() const {
    long code = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // libcurl's write callback; returning anything but n makes curl_easy_perform fail with a write
  // error. The limit test is written as n > MaxBytes - Written so it cannot overflow: with
  // MaxBytes 100 and Written 90, a 20-byte chunk is refused and Perform reports hfTooLarge.
  static size_t Write(char* data, size_t, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->Client->cancelled_ && t->Ends(hfCancelled)) return 0;
    if (n > t->MaxBytes - t->Written && t->Ends(hfTooLarge)) return 0;
    t->Written += n;
    if (t->Memory) {
      t->Memory->append(data, n);
      return n;
    }
    // write may take fewer bytes than asked, so the loop resumes at done; EINTR retries, and a
    // write of zero bytes is recorded as ENOSPC.
    for (size_t done = 0; done < n;) {
      const ssize_t w = ::write(t->Fd, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        t->WriteErrno = w < 0 ? errno : ENOSPC;
        return 0;
      }
      done += size_t(w);
    }
    return n;
  }

  // The size is announced once the answer of the final request has begun.
  static int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->Client->cancelled_ && t->Ends(hfCancelled)) return 1;
    if (t->Deadline && std::chrono::steady_clock::now() > *t->Deadline && t->Ends(hfTooLong)) return 1;
    if (t->Quiet) return 0;
    // Begun waits for a known size or the first bytes of a 2xx answer, so redirect and error
    // responses never start progress, and OnWorkBegin fires at most once per transfer.
    if (!t->Begun) {
      if (total <= 0 && now <= 0) return 0;
      const long code = t->Status();
      if (code < 200 || code >= 300) return 0;
      t->Begun = true;
      if (t->Client->OnWorkBegin) t->Client->OnWorkBegin(total);
    }
    // libcurl calls this repeatedly with unchanged numbers; OnWork only hears of a new count.
    if (now != t->Reported) {
      t->Reported = now;
      if (t->Client->OnWork) t->Client->OnWork(now);
    }
    return 0;
  }
};

// curl_global_init runs once per process however many clients are made.
THttpClient::THttpClient() {
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

THttpClient::~THttpClient() { Disconnect(); }

// Clearing cancelled_ here is what lets a client be used again after Cancel.
void THttpClient::Disconnect() {
  if (curl_) curl_easy_cleanup(Handle(curl_));
  if (cookies_) curl_share_cleanup(static_cast<CURLSH*>(cookies_));
  curl_ = nullptr;
  cookies_ = nullptr;
  cancelled_ = false;
}

void THttpClient::Prepare(const std::string& url, Transfer& t) {
  if (!curl_) curl_ = curl_easy_init();
  if (!curl_) throw THttpError("cannot start an HTTP transfer");
  // Cookies, for servers that set one before they redirect, live in a share that outlasts the
  // reset below: libcurl 7.88's reset leaks the cookie engine's list of files, so Perform empties
  // that list after each transfer, and only a shared jar keeps its cookies through that.
  if (!cookies_) {
    cookies_ = curl_share_init();
    if (!cookies_) throw THttpError("cannot start an HTTP transfer");
    curl_share_setopt(static_cast<CURLSH*>(cookies_), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  CURL* c = Handle(curl_);
  // The reset drops every option of the previous request, so each transfer starts from the same
  // settings and only the share and connection carry over.
  curl_easy_reset(c);
  curl_easy_setopt(c, CURLOPT_SHARE, cookies_);
  t.Client = this;
  t.Curl = c;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, HandleRedirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // A request begun over https may only be redirected to https; one begun over http may go to
  // either.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, LowSpeedSeconds);
  // With FAILONERROR a status of 400 or more ends curl_easy_perform with an error whose text lands
  // in t.Error.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  if (!CaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, CaFile.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.Error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
}

// The checks run in this order because an abort requested by a callback only shows up in rc as a
// generic write or callback failure; the recorded reason is reported first, and an outside Cancel
// counts even when the transfer completed.
void THttpClient::Perform(Transfer& t) {
  if (cancelled_) throw THttpError("the transfer was cancelled", hfCancelled);
  curl_slist* headers = curl_slist_append(nullptr, ("Accept: " + Accept).c_str());
  curl_easy_setopt(t.Curl, CURLOPT_HTTPHEADER, headers);
  // The engine reads no file ("") and adds to the share's cookies; the list of files is dropped
  // after the transfer, which a shared jar survives.
  curl_easy_setopt(t.Curl, CURLOPT_COOKIEFILE, "");
  const CURLcode rc = curl_easy_perform(t.Curl);
  // Both options are detached before the header list is freed, so the handle keeps no pointer into
  // freed memory.
  curl_easy_setopt(t.Curl, CURLOPT_COOKIEFILE, nullptr);
  curl_easy_setopt(t.Curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (t.Abort == hfTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    throw THttpError("the answer is longer than allowed", hfTooLarge);
  if (t.Abort == hfTooLong) throw THttpError("the transfer took longer than allowed", hfTooLong);
  if (t.Abort == hfCancelled || cancelled_) throw THttpError("the transfer was cancelled", hfCancelled);
  if (rc == CURLE_WRITE_ERROR && t.WriteErrno) throw THttpError(std::string("cannot write: ") + std::strerror(t.WriteErrno));
  if (rc != CURLE_OK) throw THttpError(t.Error[0] ? t.Error : curl_easy_strerror(rc));
  // Without following, a redirect is no answer either.
  const long code = t.Status();
  if (code < 200 || code >= 300) throw THttpError("HTTP status " + std::to_string(code));
  int64_t size = 0;
  curl_off_t got = 0;
  if (curl_easy_getinfo(t.Curl, CURLINFO_SIZE_DOWNLOAD_T, &got) == CURLE_OK) size = got;
  // A last OnWork reports the full size when the final progress call saw fewer bytes.
  if (t.Begun && size != t.Reported && OnWork) OnWork(size);
}

std::string THttpClient::Get(const std::string& url, std::size_t maxBytes) {
  std::string body;
  Transfer t;
  Prepare(url, t);
  t.Memory = &body;
  t.MaxBytes = maxBytes;
  // MAXFILESIZE refuses an announced length above the limit before any body arrives; Write also
  // counts the bytes, which catches a body without an announced length.
  Check(curl_easy_setopt(t.Curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes)), "size limit");
  curl_easy_setopt(t.Curl, CURLOPT_TIMEOUT, MemoryGetSeconds);
  Perform(t);
  return body;
}

void THttpClient::GetFile(const std::string& url, int fd, int64_t maxBytes) {
  Transfer t;
  Prepare(url, t);
  t.Fd = fd;
  // A negative maxBytes becomes 0, so any nonempty body is refused.
  t.MaxBytes = uint64_t(std::max<int64_t>(maxBytes, 0));
  // The whole-file limit is checked in Progress against Deadline and ends as hfTooLong, whereas
  // Get's CURLOPT_TIMEOUT fails as an ordinary error.
  t.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(FileGetSeconds);
  Check(curl_easy_setopt(t.Curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.MaxBytes)), "size limit");
  Perform(t);
}

std::string THttpClient::Head(const std::string& url) {
  Transfer t;
  Prepare(url, t);
  // A request without a body gets no progress events.
  t.Quiet = true;
  curl_easy_setopt(t.Curl, CURLOPT_NOBODY, 1L);
  Perform(t);
  char* reached = nullptr;
  curl_easy_getinfo(t.Curl, CURLINFO_EFFECTIVE_URL, &reached);
  // The effective URL is the last one reached after any redirects; the requested URL is returned
  // when libcurl gives none.
  return reached ? reached : url;
}

/*
 * Performs the update check. It fetches the version file off the caller's thread, compares it,
 * then informs or asks through TheUi. It either restarts the program elevated or downloads the
 * updater and its minisign signature into an atomic file, verifies it, commits it and starts it.
 * AwayFromWindow wraps each transfer so the client's progress callbacks are re-posted to the
 * waiting thread and restored afterwards. Each download ends in a TDownload, which is mapped to a
 * message and a TUpdateResult.
 */
#include "forms/webupdate/model/WebupdateCheck.h"

#include <exception>
#include <functional>

#include "platform/Background.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Minisign.h"
#include "platform/Process.h"
#include "platform/Ui.h"

namespace {

// How a download ended.
enum TDownload { dlDone, dlNotFound, dlInsecure, dlBadSignature, dlTooLarge, dlTooLong, dlCancelled };

// hfFailed gives the caller's fallback, so one HTTP failure reads as not found for HEAD and GET
// but as a bad signature for the signature fetch.
TDownload Failed(const THttpError& e, TDownload otherwise) {
  switch (e.Failure()) {
    case hfTooLarge: return dlTooLarge;
    case hfTooLong: return dlTooLong;
    case hfCancelled: return dlCancelled;
    case hfFailed: break;
  }
  return otherwise;
}

// Runs transfers away from the caller's thread; their progress events reach the caller on its own.
void AwayFromWindow(THttpClient& http, TWaitInput input, const std::function<void()>& job) {
  // The originals are captured by value in the wrappers, so putting them back in the client does
  // not break the wrappers. Restore's destructor also reinstates them when the job throws.
  const auto onBegin = http.OnWorkBegin;
  const auto onWork = http.OnWork;
  if (onBegin) http.OnWorkBegin = [onBegin](int64_t total) { RunOnWaitingThread([=] { onBegin(total); }); };
  if (onWork) http.OnWork = [onWork](int64_t done) { RunOnWaitingThread([=] { onWork(done); }); };
  struct Restore {
    THttpClient& http;
    std::function<void(int64_t)> begin, work;
    ~Restore() {
      http.OnWorkBegin = begin;
      http.OnWork = work;
    }
  } restore{http, onBegin, onWork};
  RunAwayFromWindow(job, input);
}

// HEAD to the final address, its signature beside it, then GET it into the target file, which
// stays only when complete and signed. On the job's thread.
TDownload DownloadUpdater(THttpClient& http, const std::string& location, bool httpsOnly, const std::string& target,
                          const TUpdateRules& rules) {
  // httpsOnly is passed when the version file itself came over https.
  if (httpsOnly && !IsHttpsUrl(location)) return dlInsecure;
  // Redirects are followed only here; the version file is fetched with them off.
  http.HandleRedirects = true;
  std::string reached, signature;
  try {
    // The signature and the body are both taken from the address HEAD reached, so the signature
    // belongs to the final address.
    reached = http.Head(location);
  } catch (const THttpError& e) {
    return Failed(e, dlNotFound);
  }
  try {
    signature = http.Get(SignatureUrl(reached), kMaxSignatureBytes);
  } catch (const THttpError& e) {
    return Failed(e, dlBadSignature);
  }
  // A signature of no use to us spares the download.
  if (CheckMinisignKey(UpdatePublicKey(), signature) != svGood) return dlBadSignature;
  // The file becomes the target only through Commit at the end; every earlier return leaves it
  // uncommitted.
  files::TAtomicFile file(target);
  if (!file.Ok()) return dlNotFound;
  try {
    http.GetFile(reached, file.Fd(), rules.MaxUpdaterBytes);
  } catch (const THttpError& e) {
    return Failed(e, dlNotFound);
  }
  // A cancel that ends GetFile without throwing is still caught here.
  if (http.Cancelled()) return dlCancelled;
  // The whole written file is verified through its descriptor, not just the header checked at 516.
  if (VerifyMinisignFile(UpdatePublicKey(), signature, file.Fd()) != svGood) return dlBadSignature;
  // The 0755 mode makes the updater executable; a failed commit reads as not found.
  return file.Commit(0755) ? dlDone : dlNotFound;
}

const char* MessageFor(TDownload outcome) {
  switch (outcome) {
    case dlDone: break;
    case dlNotFound: return kNoDownloadMessage;
    case dlInsecure: return kInsecureDownloadMessage;
    case dlBadSignature: return kBadSignatureMessage;
    case dlTooLarge: return kTooLargeMessage;
    case dlTooLong: return kTooLongMessage;
    case dlCancelled: return kCancelledMessage;
  }
  return "";
}

}  // namespace

TUpdateResult CheckForUpdate(const std::string& currentVersion, const std::string& programFile, bool unattended,
                             THttpClient& http, TUpdateView& view, const TUpdateRules& rules) {
  const std::string versionUrl = VersionInfoUrl();
  TVersionInfo latest;
  // A fresh start: no cancel of an earlier check is left over.
  http.Disconnect();
  try {
    http.HandleRedirects = false;
    // Any exception, whether from the transfer or from the runtime_error ParseVersionInfo throws,
    // ends the check with the "no information" message and urFailed.
    AwayFromWindow(http, wiHeld, [&] { latest = ParseVersionInfo(http.Get(versionUrl, kMaxVersionFileBytes)); });
  } catch (const std::exception&) {
    TheUi().ShowMessage(kNoInformationMessage);
    return urFailed;
  }
  // A file without the section gives an empty latest version, which counts as up to date.
  if (IsUpToDate(currentVersion, latest.Version)) {
    TheUi().ShowMessage(kUpToDateMessage);
    return urNothing;
  }
  if (!rules.SelfUpdate) {
    TheUi().ShowMessage(NewerVersionNotice(currentVersion, latest.Version));
    TheUi().ShellOpen(ProductPageUrl());
    return urNothing;
  }
  // Unattended mode skips both the question and the rights test.
  if (!unattended &&
      TheUi().MessageBox(mtConfirmation, mbYesNo, UpdateQuestion(currentVersion, latest.Version)) != mrYes)
    return urNothing;

  if (!unattended && !IsAdministrator(programFile)) {
    // When the folder is not writable, the program is started elevated with "/Download", and the
    // caller ends this copy.
    if (TheUi().StartElevated(programFile, "/Download")) return urStarted;
    TheUi().ShowMessage(kNoDownloadMessage);
    return urFailed;
  }

  // Only the transfer runs away from the window; showing and hiding the panel happen on the
  // caller's thread.
  view.ShowPanel();
  const std::string target = UpdaterFileName(programFile);
  TDownload outcome = dlNotFound;
  AwayFromWindow(http, wiHandled,
                 [&] { outcome = DownloadUpdater(http, latest.Location, IsHttpsUrl(versionUrl), target, rules); });
  http.Disconnect();
  view.HidePanel();
  // An updater that will not start is no update either: the caller offers the web page.
  if (outcome == dlDone && !StartProgram(target)) outcome = dlNotFound;
  if (outcome == dlDone) return urStarted;
  TheUi().ShowMessage(MessageFor(outcome));
  // Cancelling shows its message but returns urNothing, so no web page is offered; every other
  // failure returns urFailed.
  return outcome == dlCancelled ? urNothing : urFailed;
}

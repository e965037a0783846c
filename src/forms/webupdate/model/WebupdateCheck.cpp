#include "forms/webupdate/model/WebupdateCheck.h"

#include <exception>

#include "forms/webupdate/model/WebupdateInfo.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Process.h"
#include "platform/Ui.h"

namespace {

// HEAD to the final address, then GET it into the target file; false on any failure.
bool DownloadUpdater(THttpClient& http, const std::string& location, const std::string& target) {
  try {
    http.HandleRedirects = true;
    const std::string reached = http.Head(location);
    files::TAtomicFile file(target);
    if (!file.Ok()) return false;
    http.GetFile(reached, file.Fd());
    return file.Commit(0755);
  } catch (const THttpError&) {
    return false;
  }
}

}  // namespace

TUpdateResult CheckForUpdate(const std::string& currentVersion, const std::string& programFile, bool unattended,
                             THttpClient& http, TUpdateView& view) {
  TVersionInfo latest;
  try {
    http.HandleRedirects = false;
    latest = ParseVersionInfo(http.Get(VersionInfoUrl(), kMaxVersionFileBytes));
  } catch (const std::exception&) {
    TheUi().ShowMessage(kNoInformationMessage);
    return urFailed;
  }
  if (IsUpToDate(currentVersion, latest.Version)) {
    TheUi().ShowMessage(kUpToDateMessage);
    return urNothing;
  }
  if (!unattended &&
      TheUi().MessageBox(mtConfirmation, mbYesNo, UpdateQuestion(currentVersion, latest.Version)) != mrYes)
    return urNothing;

  if (!unattended && !IsAdministrator(programFile)) {
    if (TheUi().StartElevated(programFile, "/Download")) return urStarted;
    TheUi().ShowMessage(kNoDownloadMessage);
    return urFailed;
  }

  view.ShowPanel();
  const std::string target = UpdaterFileName(programFile);
  TUpdateResult result = urStarted;
  if (!DownloadUpdater(http, latest.Location, target)) {
    TheUi().ShowMessage(kNoDownloadMessage);
    result = urFailed;
  }
  http.Disconnect();
  view.HidePanel();
  // An updater that will not start is no update either: the caller offers the web page.
  if (result == urStarted && !StartProgram(target)) {
    TheUi().ShowMessage(kNoDownloadMessage);
    result = urFailed;
  }
  return result;
}

// The version check: fetch version_info.dat, compare, ask, then download the updater with its
// signature, check it and start it, or restart the program with raised rights. Window-free: the
// progress panel is a TUpdateView; the transfers run off the caller's thread while its events go on.
#pragma once
#include <cstdint>
#include <string>

#include "forms/webupdate/model/WebupdateInfo.h"

class THttpClient;

// The result of a check, as the window keeps it in its modal result.
enum TUpdateResult {
  urNothing = 0,  // up to date, the user declined or cancelled, or the build only tells
  urStarted = 1,  // the updater or an elevated copy was started: the caller ends the program
  urFailed = 3,   // the caller offers the web page
};

// The progress panel shown during the download; it follows the client's progress events, which
// arrive on the caller's thread, and cancels through the client's Cancel.
class TUpdateView {
 public:
  virtual ~TUpdateView() = default;
  virtual void ShowPanel() = 0;  // progress at 0, shown and painted
  virtual void HidePanel() = 0;
};

// What the build decides; tests set other limits.
struct TUpdateRules {
  // Without it the check only tells of a newer version and opens the product page.
  bool SelfUpdate = KESTREL_SELF_UPDATE;
  int64_t MaxUpdaterBytes = kMaxUpdaterBytes;
};

// Messages and the question go through the Ui service. The updater is written under a temporary
// name and becomes "Kestrelframe_Update", executable, only when it is complete and its minisign
// signature (its address + ".minisig") is good for UpdatePublicKey(); after a version file over
// https the updater and its signature come over https too. The whole download is limited by
// rules.MaxUpdaterBytes and http.FileGetSeconds.
TUpdateResult CheckForUpdate(const std::string& currentVersion, const std::string& programFile, bool unattended,
                             THttpClient& http, TUpdateView& view, const TUpdateRules& rules = {});

// The version check: fetch version_info.dat, compare, ask, then download and start the updater
// or restart the program with raised rights. Window-free: the progress panel is a TUpdateView.
#pragma once
#include <string>

class THttpClient;

// The result of a check, as the window keeps it in its modal result.
enum TUpdateResult {
  urNothing = 0,  // up to date, or the user declined
  urStarted = 1,  // the updater or an elevated copy was started: the caller ends the program
  urFailed = 3,   // the caller offers the web page
};

// The progress panel shown during the download; it follows the client's progress events.
class TUpdateView {
 public:
  virtual ~TUpdateView() = default;
  virtual void ShowPanel() = 0;  // progress at 0, shown and painted
  virtual void HidePanel() = 0;
};

// Messages and the question go through the Ui service. The updater is written under a temporary
// name and becomes "Kestrelframe_Update", executable, only when it is complete.
TUpdateResult CheckForUpdate(const std::string& currentVersion, const std::string& programFile, bool unattended,
                             THttpClient& http, TUpdateView& view);

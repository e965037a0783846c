// fmWebUpdate: the version check. Asks the update server for the newest version and, when asked
// to, downloads the updater beside the program and starts it; the window itself is the small
// progress panel shown during the download.
#pragma once
#include <QDialog>
#include <string>

#include "forms/webupdate/model/WebupdateCheck.h"
#include "platform/Http.h"

class QFrame;
class QLabel;
class QProgressBar;

class TfmWebUpdate : public QDialog, private TUpdateView {
  Q_OBJECT
 public:
  // programFile: the full name of the program, beside which the updater goes.
  explicit TfmWebUpdate(const std::string& programFile, QWidget* parent = nullptr);

  THttpClient IdHTTP1;
  QFrame* Panel1;
  QLabel *Label1, *Label2;
  QProgressBar* ProgressBar1;

  // The whole check against the program's currentVersion; the result (TUpdateResult) is also
  // kept as the window's result.
  int RunUpdateCheck(const std::string& currentVersion, bool unattended);
  void IdHTTP1WorkBegin(int64_t total);
  void IdHTTP1Work(int64_t done);

 private:
  void ShowPanel() override;
  void HidePanel() override;
  std::string programFile_;
  int64_t total_ = 0;  // announced size of the transfer under way
};

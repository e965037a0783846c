// fmWebUpdate: the version check. Asks the update server for the newest version and, when asked
// to, downloads the signed updater beside the program and starts it; the window itself is the small
// progress panel shown during the download, where Esc, closing it or "中止" cancels.
#pragma once
#include <QDialog>
#include <string>

#include "forms/webupdate/model/WebupdateCheck.h"
#include "platform/Http.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TfmWebUpdate : public QDialog, private TUpdateView {
  Q_OBJECT
 public:
  // programFile: the full name of the program, beside which the updater goes.
  explicit TfmWebUpdate(const std::string& programFile, QWidget* parent = nullptr);

  THttpClient IdHTTP1;
  TUpdateRules Rules;
  QFrame* Panel1;
  QLabel *Label1, *Label2;
  QProgressBar* ProgressBar1;
  QPushButton* BitBtnAbort;

  // The whole check against the program's currentVersion; the result (TUpdateResult) is also
  // kept as the window's result. The program's events go on meanwhile, but the window that owns
  // this one cannot be closed under it.
  int RunUpdateCheck(const std::string& currentVersion, bool unattended);
  void IdHTTP1WorkBegin(int64_t total);
  void IdHTTP1Work(int64_t done);
  void BitBtnAbortClick(QObject* Sender);

  void reject() override;  // Esc

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowPanel() override;
  void HidePanel() override;
  std::string programFile_;
  int64_t total_ = 0;  // announced size of the transfer under way
};

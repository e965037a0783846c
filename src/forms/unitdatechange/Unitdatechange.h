// fmDateChange: the shot-time change window. Moves the shot date of the JPEG photos of its list
// from one day to another in place; files dropped on it are changed at once.
#pragma once
#include "forms/common/BatchWindow.h"

class QCheckBox;
class QLineEdit;

class TfmDateChange : public TBatchWindow {
  Q_OBJECT
 public:
  explicit TfmDateChange(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label5;
  QLineEdit *EdYY1, *EdMM1, *EdDD1, *EdYY2, *EdMM2, *EdDD2;
  QCheckBox* cbRename;

  void BitBtnOKClick(QObject* Sender) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

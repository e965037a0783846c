// fmToSmall: the batch reduction window. Scales every picture of its list down to a chosen size
// limit in place, optionally stamping the shot date first; files dropped on it are reduced at once.
#pragma once
#include "forms/common/BatchWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class TfmToSmall : public TBatchWindow {
  Q_OBJECT
 public:
  explicit TfmToSmall(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  QLineEdit* Edit1;
  QLabel *Label1, *Label2;
  QCheckBox *CkBoxDate, *CkBoxTime;

  void FormShow() override;
  void BitBtnOKClick(QObject* Sender) override;
  // Enter in Edit1 chooses its limit.
  void Edit1KeyPress();
  // The limit the choice gives: the number starting the checked caption, else Edit1's (at least 16).
  int Limit() const;
};

// fmDateEnter: the modal window that edits the shot date and time of the current picture in six
// fields; OK gives the new text, and a double click on "撮影日付" recalls the last OK.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "forms/unitdateenter/model/UnitdateenterFields.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TClickLabel;

class TfmDateEnter : public QDialog {
  Q_OBJECT
 public:
  explicit TfmDateEnter(QWidget* parent = nullptr);

  // Shows shotDate in the fields modally; the text OK makes of them, nothing on Cancel.
  std::optional<std::string> Run(const TShotDateText& shotDate);

  TClickLabel* Label1;
  QLineEdit *EdYear, *EdMonth, *EdDay, *EdHour, *EdMini, *EdSec;
  QLabel *Label2, *Label3, *Label4, *Label5, *Label6;
  QPushButton *BitBtnOK, *BitBtn2;

  const TShotDateEntry& Entry() const { return entry_; }

  void FormShow();
  // Key = 0 when the key was used up.
  void EdKeyPress(QObject* Sender, char16_t& Key);
  void BitBtnOKClick(QObject* Sender);
  void Label1DblClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  // Reads the fields into the working text when validating, then shows the working text.
  void ShowDate(bool validate);
  TDateFields Typed() const;

  TShotDateEntry entry_;
  TShotDateText text_{};  // the text edited; written only by OK
};

// fmHelp: the user guide "Help.txt" shown in a read-only text box. The file is read once, when
// the window is made; without it the box shows "Memo1", and why when it cannot be read.
#pragma once
#include <QDialog>
#include <string>

class QPlainTextEdit;

class TfmHelp : public QDialog {
  Q_OBJECT
 public:
  // programFile: the full name of the program, beside which the guide lies.
  explicit TfmHelp(const std::string& programFile, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;

 private:
  void FormCreate(const std::string& programFile);
};

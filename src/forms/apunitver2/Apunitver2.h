// FormVer2: the program's version history in a read-only text box.
#pragma once
#include <QDialog>

class QPlainTextEdit;

class TFormVer2 : public QDialog {
  Q_OBJECT
 public:
  explicit TFormVer2(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
};

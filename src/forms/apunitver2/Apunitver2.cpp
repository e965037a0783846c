/*
 * Builds the fixed-size version dialog: a memo made by MakeMemo shows kVersionHistory as UTF-8
 * text, and the dialog is centred on the screen.
 */
#include "forms/apunitver2/Apunitver2.h"

#include <QPlainTextEdit>

#include "forms/apunit1/model/ApUnit1Version.h"
#include "platform/widgets/FormBuild.h"

TFormVer2::TFormVer2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("FormVer2");
  setWindowTitle(QStringLiteral("FormVer2"));
  setFixedSize(885, 629);
  Memo1 = MakeMemo(this, RGB(251, 228, 159), true);
  Memo1->setPlainText(QString::fromUtf8(kVersionHistory));
  CentreOnScreen(this);
}

/*
 * Builds the help window and fills its memo once, at construction, from the guide found for the
 * program file.
 */
#include "forms/unithelp/Unithelp.h"

#include <QPlainTextEdit>

#include "forms/unithelp/model/UnithelpText.h"
#include "platform/widgets/FormBuild.h"

TfmHelp::TfmHelp(const std::string& programFile, QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName("fmHelp");
  setWindowTitle(QStringLiteral("<TARN:Quillbarrow>の使い方"));
  resize(657, 608);
  Memo1 = MakeMemo(this, RGB(251, 231, 115), false);
  CentreOnScreen(this);
  FormCreate(programFile);
}

void TfmHelp::FormCreate(const std::string& programFile) {
  const std::string name = HelpFileName(programFile);
  // With no guide found, the memo keeps whatever MakeMemo put in it.
  if (name.empty()) return;
  std::string error;
  const auto text = ReadHelpText(name, &error);
  // A read failure shows the file name and the reason in place of the guide.
  Memo1->setPlainText(QString::fromStdString(text ? *text : HelpReadError(name, error)));
}

/*
 * Builds the date-change window: a row of current-date fields, a row of new-date fields, a label
 * of arrows between them and a rename check box. Enter in a field moves focus on through the event
 * filter. OK reads both rows and stops at the first validation error. Otherwise it runs
 * TDateChangeRun over the window's file list, with callbacks that advance progress and show each
 * preview.
 */
#include "forms/unitdatechange/Unitdatechange.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "forms/unitdatechange/model/UnitdatechangeRun.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"

TfmDateChange::TfmDateChange(QWidget* parent)
    : TBatchWindow(parent, "fmDateChange", "フォルダー内Jpeg画像の撮影日を変更",
                   "変更するファイルを\nドラッグ＆ドロップ\nできます.") {
  Label1 = MakeLabel(this, "現・日付", 12, 30);
  Label1->setObjectName("Label1");
  Label2 = MakeLabel(this, "新・日付", 12, 126);
  Label2->setObjectName("Label2");
  Label5 = MakeLabel(this, "", 84, 76);
  Label5->setObjectName("Label5");
  QFont arrows = Label5->font();
  arrows.setPixelSize(20);
  Label5->setFont(arrows);

  struct Field {
    QLineEdit** edit;
    const char* name;
    const char* text;
    int x, y, width, length;
    const char* unit;
  };
  // Each entry gives the member its field is stored in, its initial text, its place and width in
  // pixels, its maximum length and the unit label after it.
  const Field fields[] = {
      {&EdYY1, "EdYY1", "2008", 84, 26, 48, 4, "年"}, {&EdMM1, "EdMM1", " 9", 156, 26, 32, 2, "月"},
      {&EdDD1, "EdDD1", "25", 212, 26, 32, 2, "日"},  {&EdYY2, "EdYY2", "2010", 84, 122, 48, 4, "年"},
      {&EdMM2, "EdMM2", " 9", 156, 122, 32, 2, "月"}, {&EdDD2, "EdDD2", "25", 212, 122, 32, 2, "日"},
  };
  for (const Field& f : fields) {
    auto* e = new QLineEdit(QString::fromUtf8(f.text), this);
    e->setObjectName(f.name);
    e->setGeometry(f.x, f.y, f.width, 24);
    e->setMaxLength(f.length);
    e->setAcceptDrops(false);
    // Digits only: no input method in between.
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->installEventFilter(this);
    *f.edit = e;
    MakeLabel(this, f.unit, f.x + f.width + 4, f.y + 4);
  }

  // One arrow under the middle of each field of the first row, whatever the font's widths.
  const QFontMetrics fm(arrows);
  QString text;
  for (const QLineEdit* e : {EdYY1, EdMM1, EdDD1}) {
    // middle is where an arrow's left edge must fall inside Label5 to centre it on the field.
    // Blanks are added while one more still ends at or before that point, so the arrow starts at
    // most one blank short of it.
    const int middle = e->x() + e->width() / 2 - Label5->x() - fm.horizontalAdvance(QString("↓")) / 2;
    while (fm.horizontalAdvance(text + ' ') <= middle) text += ' ';
    text += QString("↓");
  }
  Label5->setText(text);
  Label5->adjustSize();

  cbRename = new QCheckBox("ファイル名を撮影時刻にリネームする.", this);
  cbRename->setObjectName("cbRename");
  cbRename->setGeometry(12, 176, 260, 22);
  cbRename->setChecked(true);
}

bool TfmDateChange::eventFilter(QObject* watched, QEvent* e) {
  // Enter in a date field goes on to the next control.
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      // Returning true keeps the field itself from seeing the key.
      return true;
    }
  }
  return TBatchWindow::eventFilter(watched, e);
}

void TfmDateChange::BitBtnOKClick(QObject*) {
  auto read = [](const QLineEdit* y, const QLineEdit* m, const QLineEdit* d) {
    return TDateFields{DateFieldNumber(y->text().toStdString()), DateFieldNumber(m->text().toStdString()),
                       DateFieldNumber(d->text().toStdString())};
  };
  const TDateFields oldDate = read(EdYY1, EdMM1, EdDD1), newDate = read(EdYY2, EdMM2, EdDD2);
  const std::string error = DateFieldsError(oldDate, newDate);
  if (!error.empty()) {
    TheUi().ShowMessage(error);
    // No run starts and no file is touched on an error.
    ModalResult = mrNone;
    return;
  }
  ShowRunning();
  TDateChangeRun run;
  // A false from StepTo stops the run at that entry.
  run.Step = [this](int position) { return StepTo(position); };
  run.Preview = [this](const TBitmap& preview) { ShowPreview(preview); };
  run.Run(FileList(), oldDate, newDate, cbRename->isChecked());
}

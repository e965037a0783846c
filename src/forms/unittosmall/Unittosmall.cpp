/*
 * Builds the batch reduction window and connects its controls to a TToSmallRun. The size group
 * holds three fixed choices and a captionless fourth button tied to a custom box. Two check boxes
 * ask for the shot date and time. Limit turns the checked choice into a number. BitBtnOKClick
 * disables the group, routes the run's Step and Preview callbacks to the window's StepTo and
 * ShowPreview, and runs the file list. FormShow enables the group again.
 */
#include "forms/unittosmall/Unittosmall.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "forms/unittosmall/model/UnittosmallRun.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"

TfmToSmall::TfmToSmall(QWidget* parent)
    : TBatchWindow(parent, "fmToSmall", "フォルダー内画像の一括縮小", "縮小するファイルを\nドラッグ＆ドロップ\nできます.") {
  GroupBox1 = new QGroupBox("変換後の最大サイズ", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 8, 260, 152);
  int y = 26;
  // Buttons are placed 30 pixels apart from y 26, so the fourth lands at 116.
  for (auto [button, name, caption] : {std::tuple{&RadioButton1, "RadioButton1", "1600×1600"},
                                        {&RadioButton2, "RadioButton2", "1200×1200"},
                                        {&RadioButton3, "RadioButton3", "800×800"},
                                        {&RadioButton4, "RadioButton4", ""}}) {
    *button = new QRadioButton(QString::fromUtf8(caption), GroupBox1);
    (*button)->setObjectName(name);
    (*button)->setGeometry(16, y, 150, 22);
    y += 30;
  }
  // The fourth button is narrowed to a bare circle so Edit1 at x 42 sits on the same line beside
  // it.
  RadioButton4->setGeometry(16, 116, 22, 22);
  // It has no visible caption, so the accessible name carries its meaning.
  RadioButton4->setAccessibleName("最大サイズを指定");
  RadioButton1->setChecked(true);
  Edit1 = new QLineEdit("160", GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(42, 114, 64, 24);
  Edit1->setAcceptDrops(false);
  Label1 = MakeLabel(GroupBox1, "（最小16）", 112, 118);
  Label1->setObjectName("Label1");
  // Pressing Enter in the box checks RadioButton4, which makes the typed number the limit.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Guard([this] { Edit1KeyPress(); }); });

  Label2 = MakeLabel(this, "画像右下に", 12, 172);
  Label2->setObjectName("Label2");
  CkBoxDate = new QCheckBox("撮影日を埋め込む", this);
  CkBoxDate->setObjectName("CkBoxDate");
  CkBoxDate->setGeometry(28, 194, 230, 22);
  CkBoxTime = new QCheckBox("時刻も埋め込む", this);
  CkBoxTime->setObjectName("CkBoxTime");
  CkBoxTime->setGeometry(28, 220, 230, 22);
}

void TfmToSmall::FormShow() {
  TBatchWindow::FormShow();
  GroupBox1->setEnabled(true);
}

void TfmToSmall::Edit1KeyPress() { RadioButton4->setChecked(true); }

int TfmToSmall::Limit() const {
  // A checked "1200×1200" gives 1200. With none of the three checked, a custom text of "10" gives
  // 16 and an empty text also gives 16.
  for (const QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
    if (b->isChecked()) return CaptionLimit(b->text().toStdString());
  return CustomToSmallLimit(Edit1->text().toStdString());
}

void TfmToSmall::BitBtnOKClick(QObject*) {
  // The group stays disabled after the run, so the limit cannot change mid-run; FormShow
  // re-enables it.
  GroupBox1->setEnabled(false);
  ShowRunning();
  TToSmallRun run;
  run.Step = [this](int position) { return StepTo(position); };
  run.Preview = [this](const TBitmap& preview) { ShowPreview(preview); };
  // Limit and both stamp options are read once, here, before the first file.
  run.Run(FileList(), {Limit(), CkBoxDate->isChecked(), CkBoxTime->isChecked()});
}

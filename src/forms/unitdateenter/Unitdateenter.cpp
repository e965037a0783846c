/*
 * Runs a modal dialog that edits a shot date text in six fields. Run copies the given text into
 * text_ and shows the dialog; the show event opens entry_ from text_ and fills the fields. Enter
 * in a field normalises all six and moves focus on. OK writes the normalised text back into text_
 * before the dialog closes with mrOk, and only then does Run return it. entry_ outlives each run,
 * so a double click on the label brings back the last OK's value.
 */
#include "forms/unitdateenter/Unitdateenter.h"

#include <cstring>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Ui.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

TfmDateEnter::TfmDateEnter(QWidget* parent) : QDialog(parent) {
  setObjectName("fmDateEnter");
  setWindowTitle("撮影日付の入力");
  setFixedSize(385, 109);
  QFont f = font();
  f.setPixelSize(14);
  setFont(f);

  Label1 = new TClickLabel("撮影日付", this);
  Label1->setObjectName("Label1");
  Label1->setAccessibleName("撮影日付");
  Label1->setAccessibleDescription("ダブルクリックで前回の日付");
  Label1->setCursor(Qt::PointingHandCursor);
  Label1->move(14, 10);
  Label1->adjustSize();
  connect(Label1, &TClickLabel::doubleClicked, this, [this] { Guard([this] { Label1DblClick(Label1); }); });

  // The fields in a fixed-pitch bold face, each followed by its unit.
  QFont fixed("ＭＳ ゴシック");
  fixed.setPixelSize(16);
  fixed.setBold(true);
  struct Field {
    QLineEdit** edit;
    const char* name;
    const char* accessible;
    int length, x, width;
    QLabel** unit;
    const char* unitText;
  } fields[] = {
      {&EdYear, "EdYear", "年", 4, 14, 56, &Label2, "年"},   {&EdMonth, "EdMonth", "月", 2, 94, 36, &Label3, "月"},
      {&EdDay, "EdDay", "日", 2, 154, 36, &Label4, "日"},     {&EdHour, "EdHour", "時", 2, 216, 36, &Label5, "："},
      {&EdMini, "EdMini", "分", 2, 270, 36, &Label6, "："},   {&EdSec, "EdSec", "秒", 2, 324, 36, nullptr, nullptr},
  };
  for (const Field& d : fields) {
    auto* e = new QLineEdit(this);
    e->setObjectName(d.name);
    e->setAccessibleName(d.accessible);
    e->setMaxLength(d.length);
    e->setFont(fixed);
    e->setAlignment(Qt::AlignCenter);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->setGeometry(d.x, 34, d.width, 26);
    e->installEventFilter(this);
    *d.edit = e;
    // d.unit is null only for EdSec, which has no label after it.
    if (d.unit) {
      *d.unit = MakeLabel(this, d.unitText, d.x + d.width + 2, 39);
      (*d.unit)->setAccessibleName(d.unitText);
    }
  }

  BitBtnOK = new QPushButton("OK", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setAccessibleName("OK");
  BitBtnOK->setGeometry(176, 72, 96, 28);
  BitBtn2 = new QPushButton("キャンセル", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAccessibleName("キャンセル");
  BitBtn2->setGeometry(278, 72, 96, 28);
  connect(BitBtnOK, &QPushButton::clicked, this, [this] {
    Guard([this] { BitBtnOKClick(BitBtnOK); });
    // done(mrOk) comes after the click handler, so text_ already holds the new text when Run reads
    // it.
    done(mrOk);
  });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

  CentreOnScreen(this);
}

void TfmDateEnter::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Guard([this] { FormShow(); });
}

// Escape and the close box both end with mrCancel, so Run returns nothing.
void TfmDateEnter::reject() { done(mrCancel); }

std::optional<std::string> TfmDateEnter::Run(const TShotDateText& shotDate) {
  std::memcpy(text_, shotDate, sizeof text_);
  // shotDate may fill all 32 characters, so the last one is forced to NUL.
  text_[sizeof text_ - 1] = '\0';
  if (TheUi().ShowModal(*this) != mrOk) return std::nullopt;
  return std::string(text_);
}

bool TfmDateEnter::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Return and Enter become '\r'; keys with no text become 0 and are left to the field.
    char16_t key = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? u'\r'
                   : k->text().isEmpty()                                     ? u'\0'
                                                                             : char16_t(k->text()[0].unicode());
    if (key != 0) {
      Guard([&] { EdKeyPress(watched, key); });
      // EdKeyPress clears key when it has used the key up, and the field then never sees it.
      if (key == 0) return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

TDateFields TfmDateEnter::Typed() const {
  return {S(EdYear), S(EdMonth), S(EdDay), S(EdHour), S(EdMini), S(EdSec)};
}

void TfmDateEnter::ShowDate(bool validate) {
  if (validate) entry_.Normalise(Typed());
  const TDateFields f = SplitShotDate(entry_.Working());
  EdYear->setText(Q(f.Year));
  EdMonth->setText(Q(f.Month));
  EdDay->setText(Q(f.Day));
  EdHour->setText(Q(f.Hour));
  EdMini->setText(Q(f.Mini));
  EdSec->setText(Q(f.Sec));
}

void TfmDateEnter::FormShow() {
  // Opening from text_ at every show makes the fields start from the text Run was given, not from
  // earlier edits.
  entry_.Open(text_);
  ShowDate(false);
  EdYear->setFocus();
}

void TfmDateEnter::EdKeyPress(QObject*, char16_t& Key) {
  if (Key != u'\r') return;
  // For example, a day of 31 typed with month 04 comes back as 30.
  ShowDate(true);
  focusNextChild();
  Key = 0;
}

void TfmDateEnter::BitBtnOKClick(QObject*) {
  BitBtnOK->setFocus();
  entry_.Ok(Typed(), text_);
  ShowDate(false);
}

void TfmDateEnter::Label1DblClick(QObject*) {
  // Before any OK, Recall fails and the fields are left as typed.
  if (entry_.Recall()) ShowDate(false);
}

/*
 * Builds the cut-size dialog in code: a quick-input group with twelve preset buttons and two
 * orientation radio buttons, two edit boxes whose captions wrap around them, a preview box, and
 * Clear, OK and Cancel. Run fills the boxes, shows the dialog modally and reads the numbers back,
 * clamped. Showing the dialog, a preset, an orientation swap, Clear and Cancel all end in
 * FormShow. FormShow rewrites both boxes in normal form and repaints the preview, which is drawn
 * only from the boxes' text.
 */
#include "forms/unitcut/Unitcut.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "forms/unitcut/model/UnitcutSize.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

namespace {
// Stored row by row: preset i goes to column i % 4 and row i / 4. The first four are 4:3, the next
// four 3:2 and the last four 16:9, matching the three ratio labels beside the rows.
const char* const kPresets[12] = {"1200x900", "800x600",  "640x480", "320x240", "1350x900", "1200x800",
                                  "600x400",  "300x200",  "1600x900", "1280x720", "640x360", "320x180"};
// Left edges of the four columns, each button 83 wide. For example, preset 5 ("1200x800") lands at
// x 263 in the second row (y 47).
constexpr int kColumns[4] = {176, 263, 349, 436};
constexpr int kRows[3] = {13, 47, 84};

// A caption whose blanks hold an edit box: the text before the first blank is drawn left of the
// box, the unit at its end right of it.
class TAroundLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void Around(const QWidget* box) {
    const QString t = text();
    unit_ = int(t.indexOf(QString::fromUtf8("ﾄﾞｯﾄ")));
    word_ = 0;
    while (word_ < unit_ && t[word_] != QChar(0x3000) && t[word_] != QChar(' ')) ++word_;
    const QFontMetrics fm(font());
    const int before = fm.horizontalAdvance(t.left(word_)), after = fm.horizontalAdvance(t.mid(unit_));
    gap_ = box->width() + 6;
    setGeometry(box->x() - 3 - before, y(), before + gap_ + after, height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // Baseline that centres the text vertically: half of the height plus the ascent less the
    // descent.
    const int base = (height() + fm.ascent() - fm.descent()) / 2;
    // Only the word and the unit are drawn, so the blank characters between them are never painted
    // over the edit box.
    p.drawText(0, base, text().left(word_));
    p.drawText(fm.horizontalAdvance(text().left(word_)) + gap_, base, text().mid(unit_));
  }

 private:
  // word_ is the length of the leading word, unit_ is where the unit starts, and gap_ is the room
  // left for the box.
  int word_ = 0, unit_ = 0, gap_ = 0;
};

}  // namespace

// The 16-pixel font is set on the dialog before any child is made, so the children are created
// with it.
TFormCut::TFormCut(QWidget* parent) : QDialog(parent) {
  setObjectName("FormCut");
  setWindowTitle("切り取りサイズ");
  setFixedSize(534, 245);
  QFont f = font();
  f.setPixelSize(16);
  setFont(f);

  GroupBox1 = new QGroupBox("クイック入力", this);
  GroupBox1->setGeometry(0, 0, 534, 118);
  RadioButton2 = new QRadioButton("たて", GroupBox1);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->move(43, 36);
  RadioButton2->adjustSize();
  RdBtnYoko = new QRadioButton("よこ", GroupBox1);
  RdBtnYoko->setObjectName("RdBtnYoko");
  RdBtnYoko->move(42, 72);
  RdBtnYoko->adjustSize();
  // This is checked before the toggled connections are made, so the initial state does not swap
  // the boxes.
  RdBtnYoko->setChecked(true);
  // A tall grey block stands beside "たて" and a wide one beside "よこ".
  for (auto [name, x, y, w, h] : {std::tuple{"Panel4", 20, 36, 14, 19}, {"Panel3", 16, 75, 23, 13}}) {
    auto* block = new QFrame(GroupBox1);
    block->setObjectName(name);
    block->setGeometry(x, y, w, h);
    block->setStyleSheet("background: gray");
  }
  MakeLabel(GroupBox1, "4：3", 124, 17);
  MakeLabel(GroupBox1, "3：2", 125, 51);
  MakeLabel(GroupBox1, "16:9", 124, 88);
  for (int i = 0; i < 12; ++i) {
    auto* b = new QToolButton(GroupBox1);
    b->setText(kPresets[i]);
    b->setAutoRaise(true);
    b->setGeometry(kColumns[i % 4], kRows[i / 4], 83, 26);
    // Each button is bound with itself, so BtnSizeClick can read the caption of the button that
    // was clicked.
    connect(b, &QToolButton::clicked, this, Handler(this, &TFormCut::BtnSizeClick, b));
    Presets[i] = b;
  }
  for (QRadioButton* r : {RadioButton2, RdBtnYoko})
    connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
      // toggled fires for the button turned off as well as the one turned on. Acting only on the
      // one turned on swaps the boxes once per change, not twice.
      if (on) Guard([&] { RdBtnTateYokoClick(r); });
    });

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setGeometry(20, 124, 73, 73);
  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };

  // Around depends on the blanks in these captions and on "ﾄﾞｯﾄ" marking the unit.
  auto* widthLabel = MakeLabel<TAroundLabel>(this, "幅　　 　　ﾄﾞｯﾄ", 117, 134);
  auto* heightLabel = MakeLabel<TAroundLabel>(this, "高さ　　 　ﾄﾞｯﾄ", 117, 166);
  Label1 = widthLabel;
  Label2 = heightLabel;
  // The six-character limit matches the width SizeText pads to and the largest number, 999999.
  for (auto [edit, name, y] : {std::tuple{&EditW, "EditW", 130}, {&EditH, "EditH", 162}}) {
    *edit = new QLineEdit(this);
    (*edit)->setObjectName(name);
    (*edit)->setGeometry(154, y, 68, 22);
    (*edit)->setMaxLength(kSizeBoxLength);
    (*edit)->setStyleSheet("background: #FFFFE0");
  }
  // Each caption's blanks hold the room of its edit box: the word stands just before the box
  // and the unit just after it, whatever the font's widths.
  widthLabel->Around(EditW);
  heightLabel->Around(EditH);
  // FormShow shows this label only while the "every cut" box is hidden.
  LbRatio = MakeLabel(this, "｝の比率になります。", 276, 148);
  LbRatio->setObjectName("LbRatio");
  cbxAnyTime = new QCheckBox("切り取り時、毎回指定する。", this);
  cbxAnyTime->setObjectName("cbxAnyTime");
  cbxAnyTime->move(292, 134);
  cbxAnyTime->adjustSize();

  BtnClear = new QPushButton("サイズを指定しない", this);
  BtnClear->setObjectName("BtnClear");
  BtnClear->setGeometry(116, 209, 160, 27);
  BitBtnOK = new QPushButton("OK", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setGeometry(304, 209, 107, 27);
  BitBtnOK->setDefault(true);
  BitBtnCancel = new QPushButton("キャンセル", this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(416, 209, 107, 27);
  // Clear empties both boxes and then closes with OK, so Run returns an entry with W and H both 0.
  connect(BtnClear, &QPushButton::clicked, this, [this] {
    Guard([this] { BtnClearClick(BtnClear); });
    done(mrOk);
  });
  // OK closes without FormShow, so Run reads the text exactly as it was typed, then clamps it.
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  // The numbers Cancel normalises are thrown away, because Run returns nothing unless the result
  // is mrOk.
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] {
    Guard([this] { BitBtnCancelClick(BitBtnCancel); });
    done(mrCancel);
  });
}

// Runs after the base class so that on every showing the numbers Run put in are normalised and the
// preview is drawn.
void TFormCut::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Guard([this] { FormShow(); });
}

// Escape and the close box give mrCancel like the Cancel button, but they skip BitBtnCancelClick.
void TFormCut::reject() { done(mrCancel); }

std::optional<TFormCut::TEntry> TFormCut::Run(const QString& title, int w, int h, std::optional<bool> anyTime) {
  setWindowTitle(title);
  EditW->setText(QString::number(w));
  EditH->setText(QString::number(h));
  // Without anyTime the box is hidden and unticked, so AnyTime comes back false and FormShow shows
  // LbRatio in its place.
  cbxAnyTime->setVisible(anyTime.has_value());
  cbxAnyTime->setChecked(anyTime.value_or(false));
  if (TheUi().ShowModal(*this) != mrOk) return std::nullopt;
  // The numbers are read again here, so text typed after the last FormShow is still limited to
  // 0..999999.
  return TEntry{ReadSizeNumber(EditW->text().toStdString()), ReadSizeNumber(EditH->text().toStdString()),
                cbxAnyTime->isChecked()};
}

void TFormCut::FormShow() {
  // "1280" becomes "  1280"; "-5", "abc" and "" all become 0 and are shown empty.
  EditW->setText(QString::fromStdString(SizeText(ReadSizeNumber(EditW->text().toStdString()))));
  EditH->setText(QString::fromStdString(SizeText(ReadSizeNumber(EditH->text().toStdString()))));
  LbRatio->setVisible(cbxAnyTime->isHidden());
  PaintBox1->Repaint();
}

// White ground, then a red outline of the fitted shape. When either number is 0 there is no shape,
// and a blue frame is drawn around the whole box instead.
void TFormCut::PaintBox1Paint() {
  TCanvas& c = PaintBox1->Canvas();
  const int bw = PaintBox1->Width(), bh = PaintBox1->Height();
  c.Brush.Style = bsSolid;
  c.Brush.Color = clWhite;
  c.FillRect({0, 0, bw, bh});
  const auto shape = PreviewShape(ReadSizeNumber(EditW->text().toStdString()),
                                  ReadSizeNumber(EditH->text().toStdString()), bw, bh);
  c.Brush.Color = shape ? clRed : clBlue;
  c.FrameRect(shape ? *shape : TRect{0, 0, bw, bh});
}

// Reached only for the radio button turned on, so the two boxes swap once per change of
// orientation.
void TFormCut::RdBtnTateYokoClick(QObject*) {
  const QString w = EditW->text();
  EditW->setText(EditH->text());
  EditH->setText(w);
  FormShow();
}

void TFormCut::BtnSizeClick(QObject* Sender) {
  const auto* b = qobject_cast<QToolButton*>(Sender);
  if (!b) return;
  auto [w, h] = SplitPresetCaption(b->text().toStdString());
  // Every preset caption is wider than tall, so with "たて" selected "1600x900" fills in 900 and
  // 1600.
  if (!RdBtnYoko->isChecked()) std::swap(w, h);
  EditW->setText(QString::fromStdString(w));
  EditH->setText(QString::fromStdString(h));
  FormShow();
}

// The boxes are left empty, so the preview falls back to the blue frame.
void TFormCut::BtnClearClick(QObject*) {
  EditW->clear();
  EditH->clear();
  FormShow();
}

void TFormCut::BitBtnCancelClick(QObject*) { FormShow(); }

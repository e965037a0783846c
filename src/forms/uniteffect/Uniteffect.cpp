/*
 * Builds and runs the tone-curve dialog: a preview on the left, and on the right a row for each of
 * R, G and B, each with a curve graph and five preset buttons. Below the rows are buttons that act
 * on all three curves, plus OK and Cancel. Curves holds the curves. Presets and drags change it
 * and redraw the affected graphs; a preset or a mouse release also rebuilds the preview from
 * target_ through Tables. Run sets target_ before the modal show, whose FormShow builds the
 * preview source from it. Run clears target_ afterwards and returns the tables only on OK.
 */
#include "forms/uniteffect/Uniteffect.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "designassist/Designassist.h"
#include "forms/common/FaceButtons.h"
#include "platform/Canvas.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

namespace {
constexpr int kClientWidth = 886, kClientHeight = 497;
constexpr int kPanelWidth = 329;
// Rows start at 28, 151 and 274, and the hint label sits at 397. The bottom buttons sit at 421 and
// 455, ending at 485 within the 497-pixel height.
constexpr int kRowTop = 28, kRowPitch = 123;
constexpr int kGraphWidth = 225, kGraphHeight = 119;
const char* const kChannelNames[3] = {"R", "G", "B"};
// Up colours of the rows' buttons, as 0x00RRGGBB.
constexpr uint32_t kRowColour[3] = {0xCCCCFF, 0xCCFFCC, 0xFFCCAA};

TSpeedButton* RowButton(QWidget* parent, const char* name, int channel, const char* caption, QRect at) {
  // The object name is the base name plus the channel letter, such as BtnCurveBrightG, and Tag
  // keeps the channel for TagOf.
  const QString full = QString("%1%2").arg(name, kChannelNames[channel]);
  auto* b = MakeButton<TSpeedButton>(parent, full.toUtf8().constData(), caption, "");
  b->setAccessibleName(QString("%1（%2）").arg(QString::fromUtf8(caption), kChannelNames[channel]));
  b->Tag = channel;
  b->setGeometry(at);
  return b;
}
}  // namespace

TfmEffect::TfmEffect(QWidget* parent) : QDialog(parent) {
  setObjectName("fmEffect");
  setWindowTitle("fmEffect");
  setFixedSize(kClientWidth, kClientHeight);

  PanelI = MakePanel(this, "PanelI", clGray);
  PanelI->setAccessibleName("プレビュー");
  // The preview panel takes the 557 pixels left of the 329-pixel curve panel.
  PanelI->setGeometry(0, 0, kClientWidth - kPanelWidth, kClientHeight);
  Image1 = new TPaintBox(PanelI);
  Image1->setObjectName("Image1");
  Image1->setAccessibleName("プレビュー画像");
  Image1->OnPaint = [this] {
    const TBitmap& p = Preview.Preview();
    // Nothing is drawn until Preview has made an image.
    if (!p.Empty()) Image1->Canvas().Draw(0, 0, p);
  };

  Panel1 = MakePanel(this, "Panel1", clSilver);
  Panel1->setAccessibleName("トーンカーブ");
  Panel1->setGeometry(kClientWidth - kPanelWidth, 0, kPanelWidth, kClientHeight);
  Label10 = MakeLabel(Panel1, "≪明るさ調整≫", 8, 6);
  Label10->setObjectName("Label10");
  Label10->setAccessibleName(Label10->text());
  CbxRGB = new QCheckBox("ＲＧＢ一括", Panel1);
  CbxRGB->setObjectName("CbxRGB");
  CbxRGB->setAccessibleName("ＲＧＢ一括");
  CbxRGB->setToolTip("青の列のボタンとどのドラッグも３色すべてに効く");
  CbxRGB->setAccessibleDescription(CbxRGB->toolTip());
  CbxRGB->setFocusPolicy(Qt::NoFocus);
  CbxRGB->setGeometry(150, 4, 120, 20);
  connect(CbxRGB, &QCheckBox::toggled, this, Handler(this, &TfmEffect::CbxRGBClick, CbxRGB));

  for (int c = 0; c < 3; ++c) BuildRow(c, kRowTop + c * kRowPitch);

  Label1 = MakeLabel(Panel1, "白点を上下にドラッグして調整出来ます。", 8, kRowTop + 3 * kRowPitch);
  Label1->setObjectName("Label1");
  Label1->setAccessibleName(Label1->text());
  const int bottom = kRowTop + 3 * kRowPitch + 24;
  BtnToOriginal = MakeButton<TSpeedButton>(Panel1, "BtnToOriginal", "元画像", "３色とも標準に戻す");
  BtnToOriginal->setGeometry(8, bottom, 120, 28);
  BtnCurveNega = MakeButton<TSpeedButton>(Panel1, "BtnCurveNega", "ネ ガ", "３色とも反転する");
  BtnCurveNega->setGeometry(136, bottom, 120, 28);
  connect(BtnToOriginal, &QToolButton::clicked, this, Handler(this, &TfmEffect::BtnToOriginalClick, BtnToOriginal));
  connect(BtnCurveNega, &QToolButton::clicked, this, Handler(this, &TfmEffect::BtnCurveNegaClick, BtnCurveNega));

  BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", "OK", "色あいを変えて閉じる");
  BitBtn1->setGeometry(8, bottom + 34, 120, 30);
  BitBtn1->setDefault(true);
  BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", "キャンセル", "");
  BitBtn2->setGeometry(136, bottom + 34, 120, 30);
  connect(BitBtn1, &QPushButton::clicked, this, Handler(this, &TfmEffect::BitBtn1Click, BitBtn1));
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // One base bitmap serves every button: row buttons take their channel's colour and the two
  // bottom buttons take colour 0.
  DrawButtonBase(buttonBase_);
  for (int c = 0; c < 3; ++c)
    for (TSpeedButton* b : {BtnCurveMemory[c], BtnCurveReMemo[c], BtnCurveBright[c], BtnCurveDark[c], BtnCurveNormal[c]})
      PaintSpeedButton(b, &buttonBase_, kRowColour[c]);
  PaintSpeedButton(BtnToOriginal, &buttonBase_, 0);
  PaintSpeedButton(BtnCurveNega, &buttonBase_, 0);
  // DrawGraphs draws each channel from First to Last inclusive, here from kCurveR to kCurveB.
  DrawGraphs({kCurveR, kCurveB});
  CentreOnScreen(this);
}

void TfmEffect::BuildRow(int c, int top) {
  TPaintBox* g = new TPaintBox(Panel1);
  g->setObjectName(QString("Image") + kChannelNames[c]);
  g->setAccessibleName(QString("%1のトーンカーブ").arg(kChannelNames[c]));
  g->setAccessibleDescription("白点を上下にドラッグして調整出来ます。");
  g->setGeometry(4, top, kGraphWidth, kGraphHeight);
  // Each graph repaints only its own channel.
  g->OnPaint = [this, c] { DrawGraphs({c, c}); };
  // The handlers pass the box itself as sender, which TagOf matches by identity to find its
  // channel.
  g->OnMouseDown = [this, g](Qt::MouseButton b, int x, int y) { ImageMouseDown(g, b, x, y); };
  g->OnMouseMove = [this, g](Qt::MouseButtons b, int x, int y) { ImageMouseMove(g, b, x, y); };
  g->OnMouseUp = [this, g](Qt::MouseButton b, int x, int y) { ImageMouseUp(g, b, x, y); };
  Images[c] = g;

  // With a 225-pixel graph, the buttons start at x 233 and are 92 wide. Ｍ and RM get 45 pixels
  // each, either side of a 2-pixel gap.
  const int left = 4 + kGraphWidth + 4, w = kPanelWidth - left - 4;
  BtnCurveMemory[c] = RowButton(Panel1, "BtnCurveMemory", c, "Ｍ", {left, top, w / 2 - 1, 24});
  BtnCurveReMemo[c] = RowButton(Panel1, "BtnCurveReMemo", c, "RM", {left + w / 2 + 1, top, w - w / 2 - 1, 24});
  BtnCurveBright[c] = RowButton(Panel1, "BtnCurveBright", c, "明るくする", {left, top + 28, w, 28});
  BtnCurveDark[c] = RowButton(Panel1, "BtnCurveDark", c, "暗くする", {left, top + 60, w, 28});
  BtnCurveNormal[c] = RowButton(Panel1, "BtnCurveNormal", c, "標準に戻す", {left, top + 92, w, 27});
  auto wire = [this](TSpeedButton* b, void (TfmEffect::*h)(QObject*)) {
    connect(b, &QToolButton::clicked, this, Handler(this, h, b));
  };
  wire(BtnCurveMemory[c], &TfmEffect::BtnCurveMemoryClick);
  wire(BtnCurveReMemo[c], &TfmEffect::BtnCurveReMemoClick);
  wire(BtnCurveBright[c], &TfmEffect::BtnCurveBrightClick);
  wire(BtnCurveDark[c], &TfmEffect::BtnCurveDarkClick);
  wire(BtnCurveNormal[c], &TfmEffect::BtnCurveNormalClick);
}

void TfmEffect::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Guard([this] { FormShow(); });
}

void TfmEffect::reject() { done(mrCancel); }

void TfmEffect::FormShow() {
  Preview.MakeSource(target_, PanelI->width(), PanelI->height());
  const int w = Preview.Source().Width(), h = Preview.Source().Height();
  // The preview box is sized to the source and centred in the panel.
  Image1->setGeometry((PanelI->width() - w) / 2, (PanelI->height() - h) / 2, w, h);
  // Curves.Original(), which the 元画像 button also calls, runs at each show before the first preview
  // is computed from the curves.
  Curves.Original();
  UpdatePreview();
  DrawGraphs({kCurveR, kCurveB});
}

TToneTables TfmEffect::Tables() const {
  return {Curves.Table(kCurveR), Curves.Table(kCurveG), Curves.Table(kCurveB)};
}

void TfmEffect::DrawGraphs(TChannelRange r) {
  for (int c = r.First; c <= r.Last; ++c) {
    TPaintBox* g = Images[c];
    // graph_ ends up holding the size of the last box drawn.
    graph_ = {g->Width(), g->Height()};
    DrawCurveGraph(g->Canvas(), graph_, c, Curves.Y[c]);
  }
}

void TfmEffect::UpdatePreview() {
  Preview.Update(target_, Tables());
  Image1->Repaint();
}

int TfmEffect::TagOf(QObject* Sender) const {
  if (const auto* b = qobject_cast<TSpeedButton*>(Sender)) return b->Tag;
  for (int c = 0; c < 3; ++c)
    if (Sender == Images[c]) return c;
  // A sender that is neither a row button nor a graph counts as channel 0.
  return 0;
}

TChannelRange TfmEffect::ChannelsOf(QObject* Sender) const { return CurveChannels(TagOf(Sender), CbxRGB->isChecked()); }

void TfmEffect::ImageMouseDown(QObject* Sender, Qt::MouseButton button, int X, int Y) {
  if (button != Qt::LeftButton) return;
  // The point is picked on the sender's own graph whatever CbxRGB says, and PointAt's result for X
  // is kept for the whole drag.
  const TPaintBox* g = Images[CurveChannels(TagOf(Sender), false).First];
  lastY_ = Y;
  dragIndex_ = TCurveGraph{g->Width(), g->Height()}.PointAt(X);
}

void TfmEffect::ImageMouseMove(QObject* Sender, Qt::MouseButtons buttons, int, int Y) {
  if (!buttons.testFlag(Qt::LeftButton)) return;
  const TChannelRange r = ChannelsOf(Sender);
  // The amount is lastY_ - Y, positive when moving up because screen y grows downward: a move from
  // 50 to 40 passes 10. lastY_ is updated afterwards, so each move passes only its own step.
  Curves.Raise(r, dragIndex_, lastY_ - Y);
  // Every curve that moved is redrawn, so that its table, too, follows it.
  DrawGraphs(r);
  lastY_ = Y;
}

void TfmEffect::ImageMouseUp(QObject*, Qt::MouseButton button, int, int) {
  // The preview is rebuilt once on release, not on every move.
  if (button == Qt::LeftButton) UpdatePreview();
}

void TfmEffect::CbxRGBClick(QObject*) {
  const bool separate = !CbxRGB->isChecked();
  // With the box checked, only the B row's buttons stay enabled, and their range then comes from
  // CurveChannels with the flag set.
  for (int c : {kCurveR, kCurveG})
    for (TSpeedButton* b : {BtnCurveMemory[c], BtnCurveReMemo[c], BtnCurveBright[c], BtnCurveDark[c], BtnCurveNormal[c]})
      b->setEnabled(separate);
}

void TfmEffect::AfterPreset(TChannelRange r) {
  DrawGraphs(r);
  UpdatePreview();
}

// Store changes no curve, so nothing is redrawn.
void TfmEffect::BtnCurveMemoryClick(QObject* Sender) { Curves.Store(ChannelsOf(Sender)); }

void TfmEffect::BtnCurveReMemoClick(QObject* Sender) {
  Curves.Recall(ChannelsOf(Sender));
  AfterPreset(ChannelsOf(Sender));
}

void TfmEffect::BtnCurveBrightClick(QObject* Sender) {
  Curves.Brighter(ChannelsOf(Sender));
  AfterPreset(ChannelsOf(Sender));
}

void TfmEffect::BtnCurveDarkClick(QObject* Sender) {
  Curves.Darker(ChannelsOf(Sender));
  AfterPreset(ChannelsOf(Sender));
}

void TfmEffect::BtnCurveNormalClick(QObject* Sender) {
  Curves.Normal(ChannelsOf(Sender));
  AfterPreset(ChannelsOf(Sender));
}

void TfmEffect::BtnToOriginalClick(QObject*) {
  Curves.Original();
  // Both of these act on all three curves regardless of CbxRGB.
  AfterPreset({kCurveR, kCurveB});
}

void TfmEffect::BtnCurveNegaClick(QObject*) {
  Curves.Negative();
  AfterPreset({kCurveR, kCurveB});
}

void TfmEffect::BitBtn1Click(QObject*) { done(mrOk); }

std::optional<TToneTables> TfmEffect::Run(const TCurveTarget& target) {
  target_ = target;
  const int result = TheUi().ShowModal(*this);
  // target_ is cleared once the dialog has closed; Tables reads only Curves.
  target_ = {};
  if (result != mrOk) return std::nullopt;
  return Tables();
}

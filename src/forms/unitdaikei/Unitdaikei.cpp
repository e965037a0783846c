/*
 * Runs the trapezoid cut window: a paint box that grows with the window beside a 176-pixel side
 * panel. Mouse events on the paint box and arrow keys caught on an off-screen edit box both edit
 * Corners; View maps the picture into the box and draws it with the corners. Run points picture_
 * at the caller's picture only while the dialog is modal, and OK straightens the quadrilateral
 * into result_, which Run then hands back. Showing or resizing the window asks Corners to check
 * its placement at the next paint.
 */
#include "forms/unitdaikei/Unitdaikei.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designassist/Designassist.h"
#include "forms/common/FaceButtons.h"
#include "platform/Canvas.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpeedButton.h"

namespace {
constexpr int kClientWidth = 884, kClientHeight = 601;
// The smallest window of 900 × 640 pixels holds this client area.
constexpr int kMinClientWidth = 884, kMinClientHeight = 601;
constexpr int kSideWidth = 176;
// The 0x00RRGGBB form that PaintSpeedButton takes.
constexpr uint32_t kCornerUp = 0xC0C0C0;    // silver
constexpr uint32_t kCornerHeld = 0x80FFFF;  // light cyan

// Where each corner button stands: as the corner it stands for.
constexpr TPoint kCornerButtonAt[4] = {{104, 8}, {134, 8}, {134, 38}, {104, 38}};
// The same corner order as TDaikeiQuad: top-left, top-right, bottom-right, bottom-left.
const char* const kCornerNames[4] = {"左上の角", "右上の角", "右下の角", "左下の角"};

// The design-time glyph of a corner button: a navy bracket in the corner it stands for, on
// white (the glyph's bottom-left pixel, which stays white, is its transparent colour).
void DrawCornerGlyph(TBitmap& g, int corner) {
  constexpr int kSize = 28, kBar = 6, kFrom = 3, kTo = kSize - 3;
  g.SetPixelFormat(pf24bit);
  g.Canvas().Brush = {clWhite, bsSolid};
  g.SetSize(kSize, kSize);
  g.Canvas().FillRect({0, 0, kSize, kSize});
  g.Canvas().Brush.Color = clNavy;
  // For corner 0: x = y = 3, so the bars are {3,3,25,9} and {3,3,9,25}, an L in the top-left. For
  // corner 2, x = y = 19, giving an L in the bottom-right.
  const bool left = corner == 0 || corner == 3, top = corner == 0 || corner == 1;
  const int x = left ? kFrom : kTo - kBar, y = top ? kFrom : kTo - kBar;
  g.Canvas().FillRect({kFrom, y, kTo, y + kBar});
  g.Canvas().FillRect({x, kFrom, x + kBar, kTo});
}

// The accessible name repeats the text it shows.
QLabel* SideLabel(QWidget* parent, const char* text, int x, int y) {
  QLabel* l = MakeLabel(parent, text, x, y);
  l->setAccessibleName(QString::fromUtf8(text));
  return l;
}

QFrame* SidePanel(QWidget* parent, const char* name, const char* accessible, QRect at) {
  QFrame* p = MakePanel(parent, name, clSilver);
  p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  p->setGeometry(at);
  p->setAccessibleName(QString::fromUtf8(accessible));
  return p;
}
}  // namespace

TfmDaikei::TfmDaikei(QWidget* parent) : QDialog(parent) {
  setObjectName("fmDaikei");
  setWindowTitle("<TARN:Quillbarrow> 台形切り出し");
  // Unlike the cut-size dialog, this window can be maximised; the layout gives all the extra room
  // to the paint box.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(kMinClientWidth, kMinClientHeight);
  resize(kClientWidth, kClientHeight);
  // No margins or spacing, so the paint box's width is the client width less 176.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setAccessibleName("台形の表示");
  PaintBox1->setAccessibleDescription("マウス左クリックで角を移動、左ドラッグで回転");
  PaintBox1->setCursor(Qt::CrossCursor);
  PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
  PaintBox1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseDown(b, x, y); };
  PaintBox1->OnMouseMove = [this](Qt::MouseButtons b, int x, int y) { PaintBox1MouseMove(b, x, y); };
  PaintBox1->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseUp(b, x, y); };
  row->addWidget(PaintBox1, 1);

  PanelSide = MakePanel(this, "PanelSide", clSilver);
  PanelSide->setAccessibleName("操作パネル");
  PanelSide->setFixedWidth(kSideWidth);
  row->addWidget(PanelSide);
  // The side panel must exist before it is filled, and the button faces come last because they
  // need every speed button built.
  BuildSidePanel();

  // Out of view, it only carries the keys to the corners.
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setAccessibleName("角を動かす矢印キー");
  // Placed left of the client area so it is never seen, yet it can hold the focus. The event
  // filter sees its key presses before the edit box does.
  Edit1->setGeometry(-99, 0, 20, 20);
  Edit1->installEventFilter(this);

  PaintButtonFaces();
}

void TfmDaikei::BuildSidePanel() {
  RgDispSize = new TRadioGroup("RgDispSize", "表示サイズ", {"大", "小"}, 2, PanelSide);
  RgDispSize->setGeometry(6, 6, 164, 48);
  RgDispSize->SetItemIndex(0);
  // A change of display size rebuilds the view like "全体を選択" and puts the corners back on the new
  // picture rectangle.
  RgDispSize->OnClick = [this] { BtnHOMEClick(RgDispSize); };

  GroupBox1 = new QGroupBox("切り出し範囲", PanelSide);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setAccessibleName("切り出し範囲");
  GroupBox1->setGeometry(6, 60, 164, 92);
  BtnHOME = MakeButton<TSpeedButton>(GroupBox1, "BtnHOME", "全体を選択", "切り出し範囲を全体にする");
  BtnHOME->setGeometry(8, 22, 148, 30);
  SbtnLarge = MakeButton<TSpeedButton>(GroupBox1, "SbtnLarge", "広く", "");
  SbtnLarge->setGeometry(8, 56, 72, 28);
  SbtnSmall = MakeButton<TSpeedButton>(GroupBox1, "SbtnSmall", "狭く", "");
  SbtnSmall->setGeometry(84, 56, 72, 28);
  connect(BtnHOME, &QToolButton::clicked, this, Handler(this, &TfmDaikei::BtnHOMEClick, BtnHOME));
  connect(SbtnLarge, &QToolButton::clicked, this, Handler(this, &TfmDaikei::SbtnLargeClick, SbtnLarge));
  connect(SbtnSmall, &QToolButton::clicked, this, Handler(this, &TfmDaikei::SbtnSmallClick, SbtnSmall));

  Panel2 = SidePanel(PanelSide, "Panel2", "対象の角", {6, 158, 164, 112});
  SideLabel(Panel2, "矢印キー", 10, 12);
  SideLabel(Panel2, "対象の角", 10, 32);
  SideLabel(Panel2, "マウス左クリックで", 10, 70);
  SideLabel(Panel2, "角(カド)を移動．", 10, 88);
  // Index i is corner i. Several buttons can be checked at once, and each checked corner moves
  // with the arrow keys.
  for (int i = 0; i < 4; ++i) {
    const QString name = QString("SpeedButton%1").arg(i);
    TSpeedButton* b = MakeButton<TSpeedButton>(Panel2, name.toUtf8().constData(), "", kCornerNames[i]);
    b->setAccessibleName(QString::fromUtf8(kCornerNames[i]));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setGeometry(kCornerButtonAt[i].X, kCornerButtonAt[i].Y, 26, 26);
    SpeedButtons[i] = b;
  }

  Panel3 = SidePanel(PanelSide, "Panel3", "回転角度", {6, 276, 164, 104});
  SideLabel(Panel3, "回転角度", 10, 8);
  // Every paint rewrites this with the bottom edge's angle.
  lbAngle = new QLabel("0", Panel3);
  lbAngle->setObjectName("lbAngle");
  lbAngle->setAccessibleDescription("回転角度");  // screen readers read the value, the caption describes it
  lbAngle->setAlignment(Qt::AlignCenter);
  lbAngle->setGeometry(8, 28, 148, 24);
  QFont bold = lbAngle->font();
  bold.setBold(true);
  bold.setPixelSize(18);
  lbAngle->setFont(bold);
  SetColour(lbAngle, clBlue, QPalette::WindowText);
  SideLabel(Panel3, "マウス左ドラッグで", 10, 60);
  SideLabel(Panel3, "切取りエリアを回転．", 10, 78);

  RgHosei = new TRadioGroup("RgHosei", "距離補正", {"無", "弱", "中", "強"}, 4, PanelSide);
  RgHosei->setGeometry(6, 386, 164, 48);
  // The index chosen here is passed as it stands to StraightenQuadInto.
  RgHosei->SetItemIndex(kStraightenWeak);

  BitBtn1 = MakeButton<QPushButton>(PanelSide, "BitBtn1", "OK", "正面画に変換して閉じる");
  BitBtn1->setGeometry(6, 446, 80, 32);
  BitBtn1->setDefault(true);
  BitBtn2 = MakeButton<QPushButton>(PanelSide, "BitBtn2", "キャンセル", "");
  BitBtn2->setGeometry(90, 446, 80, 32);
  connect(BitBtn1, &QPushButton::clicked, this, Handler(this, &TfmDaikei::BitBtn1Click, BitBtn1));
  // Cancel only closes, so result_ stays empty and Run returns nothing.
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfmDaikei::PaintButtonFaces() {
  DrawButtonBase(buttonBase_);
  // 0 keeps the painter's default up colour. The return value is ignored, so a button too small
  // for a face keeps its caption.
  for (TSpeedButton* b : {BtnHOME, SbtnLarge, SbtnSmall}) PaintSpeedButton(b, &buttonBase_, 0);
  TBitmap glyph;
  for (int i = 0; i < 4; ++i) {
    DrawCornerGlyph(glyph, i);
    // The glyph bitmap is reused, which works because DrawCornerGlyph refills the whole square
    // each time.
    PaintSpeedButton(SpeedButtons[i], &buttonBase_, kCornerUp, 0, 0, kCornerHeld, &glyph);
  }
}

void TfmDaikei::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Guard([this] { FormShow(); });
}

void TfmDaikei::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Guard([this] { FormResize(); });
}

// Returning true swallows the key; false lets Qt deliver it to the edit box and the dialog.
bool TfmDaikei::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Edit1 && e->type() == QEvent::KeyPress) {
    bool used = false;
    // used stays false unless Edit1KeyDown returns, so in that case the key passes on.
    Guard([&] { used = Edit1KeyDown(static_cast<QKeyEvent*>(e)->key()); });
    return used;
  }
  return QDialog::eventFilter(watched, e);
}

// The corners are kept if the picture has the same size as the last one; Settle decides at the
// paint.
void TfmDaikei::FormShow() {
  Corners.RequestReset();
  View.Invalidate();  // the picture may have changed since the last opening
  // The arrow keys work only while the hidden edit box has the focus.
  Edit1->setFocus();
  PaintBox1->Repaint();
}

void TfmDaikei::FormResize() { Corners.RequestReset(); }

// Black when there is no picture. Otherwise View.Prepare gives the picture rectangle for the box
// size ("大" is index 0, passed as true), Settle may put the corners on it, and only then are they
// drawn and the angle label updated.
void TfmDaikei::PaintBox1Paint() {
  TCanvas& c = PaintBox1->Canvas();
  if (!picture_ || picture_->Empty()) {
    c.Brush = {clBlack, bsSolid};
    c.FillRect({0, 0, PaintBox1->Width(), PaintBox1->Height()});
    return;
  }
  const TRect& r = View.Prepare(PaintBox1->Width(), PaintBox1->Height(), *picture_, RgDispSize->ItemIndex() != 1);
  Corners.Settle(picture_->Width(), picture_->Height(), r);
  View.Show(c, Corners.P);
  lbAngle->setText(QString::fromStdString(BottomEdgeAngle(Corners.P)));
}

void TfmDaikei::PaintBox1MouseDown(Qt::MouseButton button, int X, int Y) {
  // The tick lets MouseUp tell a click, released within 500 ms, from a slow press.
  Corners.MouseDown(button == Qt::LeftButton, X, Y, TheUi().TickCount());
  // The focus goes back to the hidden edit box so the arrow keys keep working after a click.
  Edit1->setFocus();
}

void TfmDaikei::PaintBox1MouseMove(Qt::MouseButtons buttons, int X, int Y) {
  // A repaint happens only when a drag has actually turned the corners.
  if (Corners.MouseMove(buttons.testFlag(Qt::LeftButton), X, Y)) PaintBox1->Repaint();
}

void TfmDaikei::PaintBox1MouseUp(Qt::MouseButton button, int X, int Y) {
  const int moved = Corners.MouseUp(button == Qt::LeftButton, X, Y, TheUi().TickCount());
  if (moved >= 0) {
    PaintBox1->Repaint();
    // The moved corner becomes the only checked corner button, so the arrow keys then nudge just
    // that corner.
    for (int i = 0; i < 4; ++i) SpeedButtons[i]->setChecked(i == moved);
  }
  Edit1->setFocus();
}

// This does nothing without a picture. Otherwise the corners go back on the corner pixels of the
// picture rectangle.
void TfmDaikei::BtnHOMEClick(QObject*) {
  if (!picture_ || picture_->Empty()) return;
  Corners.Reset(View.Prepare(PaintBox1->Width(), PaintBox1->Height(), *picture_, RgDispSize->ItemIndex() != 1));
  PaintBox1->Repaint();
}

void TfmDaikei::SbtnLargeClick(QObject*) {
  // Scales the corners by 10/9 about their mean: a corner 90 pixels from the centre moves to 100,
  // and "狭く" (× 0.9) brings it back.
  ZoomQuad(Corners.P, kZoomWider);
  PaintBox1->Repaint();
}

void TfmDaikei::SbtnSmallClick(QObject*) {
  ZoomQuad(Corners.P, kZoomNarrower);
  PaintBox1->Repaint();
}

// Keys reach this only through eventFilter on the hidden edit box.
bool TfmDaikei::Edit1KeyDown(int Key) {
  // Enter and Escape go on to the window's OK and Cancel buttons; nothing is typed into the box.
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape) return false;
  TArrowKey arrow;
  switch (Key) {
    case Qt::Key_Up: arrow = TArrowKey::Up; break;
    case Qt::Key_Down: arrow = TArrowKey::Down; break;
    case Qt::Key_Left: arrow = TArrowKey::Left; break;
    case Qt::Key_Right: arrow = TArrowKey::Right; break;
    // Any other key is swallowed so nothing is typed into the box, and it still causes a repaint.
    default:
      PaintBox1->Repaint();
      return true;
  }
  // With no corner button checked, no corner moves.
  std::array<bool, 4> targets{};
  for (int i = 0; i < 4; ++i) targets[i] = SpeedButtons[i]->isChecked();
  NudgeCorners(Corners.P, targets, arrow);
  PaintBox1->Repaint();
  return true;
}

void TfmDaikei::BitBtn1Click(QObject*) {
  if (!picture_) return;
  TBitmap out;
  bool straightened = false;
  {
    // The hourglass lasts only for the straightening, because it is scoped to this block.
    THourGlassCursor hourGlass;
    straightened = StraightenQuadInto(out, *picture_, Corners.P, View.PictureRect(), RgHosei->ItemIndex());
  }
  // On failure a warning says the range is too small and the window stays open.
  if (!straightened) {
    TheUi().MessageBox(mtWarning, mbOK, "切り出し範囲が小さすぎます。");
    return;
  }
  // result_ takes what was straightened, and closing with mrOk ends ShowModal inside Run.
  result_.emplace();
  result_->Swap(out);
  done(mrOk);
}

void TfmDaikei::reject() { done(mrCancel); }

// picture_ is valid only while ShowModal runs. It is cleared afterwards, so any later paint fills
// the box with black.
std::optional<TBitmap> TfmDaikei::Run(const TBitmap& picture) {
  picture_ = &picture;
  result_.reset();
  TheUi().ShowModal(*this);
  picture_ = nullptr;
  std::optional<TBitmap> result;
  // Swapping hands the result to the caller and leaves result_ empty for the next Run.
  result.swap(result_);
  return result;
}

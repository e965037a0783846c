// TForm1: construction, the layout of panels and the menus.
#include "forms/apunit1/ApUnit1.h"

#include "forms/apunit1/ApUnit1Private.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QPrinter>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "forms/apunit1/ApUnit1Glyphs.h"
#include "forms/apunit1/model/ApUnit1Version.h"
#include "forms/unitopening/Unitopening.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

namespace {
// The client area as designed; the window opens at it where the screen has room.
constexpr int kClientWidth = 1213, kClientHeight = 874;
// Used at 558: the right panel's minimum height is twice this, 2 × 68 = 136 pixels.
constexpr int kMinRowsHeight = 68;  // a row of the folder list

// A button showing a glyph only; screen readers know it by the command's name.
QToolButton* MakeGlyphButton(QWidget* parent, const char* name, TToolGlyph glyph, const char* spoken,
                             const char* hint) {
  // The caption is left empty so only the icon shows; the accessible name set next stands in for
  // the missing text.
  QToolButton* b = MakeButton(parent, name, "", hint);
  b->setAccessibleName(QString::fromUtf8(spoken));
  b->setIcon(ToolGlyph(glyph));
  // A 32-pixel icon in a 44-pixel square leaves 6 pixels on each side; with the tool bar's 1-pixel
  // top and bottom margins, 44 + 2 = 46 fits inside Panel2's fixed 53-pixel height.
  b->setIconSize(QSize(32, 32));
  b->setFixedSize(44, 44);
  b->setAutoRaise(true);
  return b;
}
}  // namespace

// The startup settings are moved in, not copied, and stay in Private for the form's lifetime.
TForm1::Private::Private(TStartup s) : Startup(std::move(s)) {}

TForm1::Private::~Private() = default;

// The build steps run in this order because later ones use widgets made by earlier ones.
// BuildMenus ties the undo and redo menu items to CmdUnDo and CmdReDo, which BuildLayout creates
// through BuildToolBar. FormCreate runs last, once every panel, menu and connection exists.
TForm1::TForm1(TStartup startup, QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<Private>(std::move(startup))) {
  setObjectName("Form1");
  setAcceptDrops(true);
  d->VersionText = VersionTextFrom(kVersionHistory);
  // The printer is owned by Private and lives as long as the form; Printer() hands out a reference
  // to it.
  d->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  BuildLayout();
  BuildMenus();
  BuildFolderList();
  BuildBatchMenus();
  BuildDaikeiCommands();  // its hidden item goes into the folder menu, after ToSmall
  BuildFolderOptions();
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TForm1::FocusWindowChanged);
  // Leaving the active state clears FocusInMessageBox, so the flag does not survive a switch to
  // another application.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) d->FocusInMessageBox = false;
  });
  FormCreate();
}

// Defaulted here rather than in the header because ApUnit1Private.h is included above: the
// unique_ptr to Private can only delete a complete type.
TForm1::~TForm1() = default;

// SettlePicture runs before the picture is handed out, so every caller of Work() sees it settled.
TWorkPicture& TForm1::Work() {
  SettlePicture();
  return d->WorkPicture;
}
// The const overload casts constness away to reuse the settling step, which may change
// d->WorkPicture.
const TWorkPicture& TForm1::Work() const { return const_cast<TForm1*>(this)->Work(); }
// A decode is in progress exactly while Loading is non-null.
bool TForm1::Decoding() const { return d->Loading != nullptr; }
const std::string& TForm1::ReadAheadName() const { return d->ReadAhead.FileName(); }
bool TForm1::ReadAheadReady() const { return d->ReadAhead.Ready(); }
const TCutSettings& TForm1::CutSettings() const { return d->Cut; }
const TViewState& TForm1::View() const { return d->View; }
const TThumbList& TForm1::Thumbs() const { return d->Thumbs; }
const std::string& TForm1::DataFolder() const { return d->DataFolder; }
const TBitmap& TForm1::StartPicture() const { return d->Image1; }
const TBitmap& TForm1::HourGlassPicture() const { return d->ImgHourGlass; }
QPrinter& TForm1::Printer() { return *d->Printer; }

void TForm1::BuildLayout() {
  // The window opens at the designed client size; FitToScreen later shrinks it to the screen's
  // available area.
  resize(kClientWidth, kClientHeight);
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  setCentralWidget(central);
  auto* rows = new QVBoxLayout(central);
  // With zero margins and spacing, the tool bar, the middle row and the bottom panel touch edge to
  // edge.
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  d->Panel2 = MakePanel(central, "Panel2", clSilver);
  d->Panel2->setFixedHeight(53);
  d->Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // BuildToolBar lays its buttons into Panel2, so Panel2 must exist first.
  BuildToolBar();
  rows->addWidget(d->Panel2);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  d->Panel3 = MakePanel(central, "Panel3", 16761024);
  // Panel3's children are placed by hand at x = 4 and 121 pixels wide, which leaves 4 pixels on
  // each side: 4 + 121 + 4 = 129.
  d->Panel3->setFixedWidth(129);
  middle->addWidget(d->Panel3);

  // The cut panel fills y 2 to 146, ending with CmdCutExec at 114 + 32. BtnHOME at 152, the
  // ellipse box at 182 to 202 and the effect buttons from 210 stack below it in that order.
  BuildCutPanel();
  d->BtnHOME = MakeButton<TSpeedButton>(d->Panel3, "BtnHOME", "[全体を選択]", "切り出し範囲を全体にする");
  d->BtnHOME->setGeometry(4, 152, 121, 24);
  connect(d->BtnHOME, &QToolButton::clicked, this, Handler(this, &TForm1::BtnHOMEClick, d->BtnHOME));

  d->CbxEllip = new QCheckBox("楕円領域", d->Panel3);
  d->CbxEllip->setObjectName("CbxEllip");
  d->CbxEllip->setGeometry(10, 182, 113, 20);
  // With click focus only, tabbing skips the check box.
  d->CbxEllip->setFocusPolicy(Qt::ClickFocus);
  connect(d->CbxEllip, &QCheckBox::toggled, this, Handler(this, &TForm1::CbxEllipClick, d->CbxEllip));
  BuildEffectPanel();
  BuildColorEffectCommand();

  // Created without a parent; it gets one when it is added to the splitter below.
  d->PaintBox1 = new TPaintBox;
  d->PaintBox1->setObjectName("PaintBox1");
  d->PaintBox1->setAccessibleName("画像");
  d->PaintBox1->setAccessibleDescription("左ドラッグで切り出し枠を描き、枠の中の右ドラッグで枠を動かします");
  d->PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The paint box only forwards its paint and mouse events to the form's handlers, with the button
  // and the position in its own pixels.
  d->PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
  d->PaintBox1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseDown(b, x, y); };
  d->PaintBox1->OnMouseMove = [this](Qt::MouseButtons b, int x, int y) { PaintBox1MouseMove(b, x, y); };
  d->PaintBox1->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseUp(b, x, y); };

  // The folder list's width is the user's, from 2 to 320 pixels, through the handle at its left
  // edge; a change of the window's size goes to the view. A handle narrower than 4 pixels gets a
  // wider grab area and jumps a pixel when taken.
  d->SplitterRight = new QSplitter(Qt::Horizontal, central);
  d->SplitterRight->setObjectName("SplitterRight");
  // Neither side of the splitter can be dragged down to nothing: the view keeps its minimum and
  // the folder list keeps 2 pixels.
  d->SplitterRight->setChildrenCollapsible(false);
  d->SplitterRight->setHandleWidth(4);
  d->SplitterRight->addWidget(d->PaintBox1);
  d->PnlRight = MakePanel(d->SplitterRight, "PnlRight", clSilver);
  // Lower than its rows when the window is: the list then shows fewer of them.
  d->PnlRight->setMinimumSize(2, 2 * kMinRowsHeight);
  d->PnlRight->setMaximumWidth(320);
  d->SplitterRight->addWidget(d->PnlRight);
  // All growth and shrinking of the splitter goes to the view; the folder list keeps the width the
  // user gave it.
  d->SplitterRight->setStretchFactor(0, 1);
  d->SplitterRight->setStretchFactor(1, 0);
  // Worked: 1213 − 129 (Panel3) − 4 (handle) − 246 (list) = 834 pixels for the view.
  d->SplitterRight->setSizes({kClientWidth - 129 - 4 - 246, 246});  // the view's share is only a start: it takes the rest
  // The splitter takes all spare width of the middle row, and the middle row takes all spare
  // height.
  middle->addWidget(d->SplitterRight, 1);
  rows->addLayout(middle, 1);

  d->PnlBottom = MakePanel(central, "PnlBottom", 16761024);
  d->PnlBottom->setFixedHeight(33);
  auto* bottom = new QHBoxLayout(d->PnlBottom);
  bottom->setContentsMargins(8, 2, 8, 2);
  d->lbPictureSize = new QLabel(d->PnlBottom);
  d->lbPictureSize->setObjectName("lbPictureSize");
  d->lbPictureSize->setAccessibleDescription("画像のサイズ、切り出し範囲、撮影日時");
  bottom->addWidget(d->lbPictureSize, 1);
  auto* homePage = new TClickLabel(d->PnlBottom);
  homePage->setObjectName("lbHomePage");
  homePage->setCursor(Qt::PointingHandCursor);
  connect(homePage, &TClickLabel::clicked, this, Handler(this, &TForm1::lbHomePageClick, homePage));
  d->lbHomePage = homePage;
  bottom->addWidget(d->lbHomePage);
  bottom->addSpacing(16);
  // Each colour label starts as its letter followed by 000, for example "R000", and is named LbR,
  // LbG, LbB or LbY.
  for (auto [label, name] : {std::pair{&d->LbR, "R"}, {&d->LbG, "G"}, {&d->LbB, "B"}, {&d->LbY, "Y"}}) {
    *label = new QLabel(QString(name) + "000", d->PnlBottom);
    (*label)->setObjectName(QString("Lb") + name);
    (*label)->setFont(QFont("ＭＳ ゴシック"));
    (*label)->setAccessibleDescription("マウスポインターの下の色");
    bottom->addWidget(*label);
  }
  rows->addWidget(d->PnlBottom);
}

void TForm1::FitToScreen() {
  // The command panel keeps every control in place; the view and the folder list give way.
  d->Panel3->setMinimumHeight(d->Panel3->childrenRect().bottom() + 4);
  const QRect room = screen()->availableGeometry();
  // Each side takes the smaller of the designed size and the screen's available room, for example
  // 874 high on a screen offering only 800 becomes 800. The window is then maximized from that
  // size.
  resize(std::min(kClientWidth, room.width()), std::min(kClientHeight, room.height()));
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::BuildToolBar() {
  auto* top = new QHBoxLayout(d->Panel2);
  top->setContentsMargins(4, 1, 4, 1);
  top->setSpacing(2);
  // The hints name Ctrl+Z and Ctrl+Alt+Z, but those shortcuts live on MenuUndo1 and MenuRedo1 in
  // BuildMenus, not on these buttons.
  d->CmdUnDo = MakeGlyphButton(d->Panel2, "CmdUnDo", TToolGlyph::Undo, "元に戻す", "元に戻す(Ctrl+Z)");
  d->CmdReDo = MakeGlyphButton(d->Panel2, "CmdReDo", TToolGlyph::Redo, "やり直し", "やり直し(Ctrl+Alt+Z)");
  d->BtnOpen1 = MakeGlyphButton(d->Panel2, "BtnOpen1", TToolGlyph::Open, "開く", "開く");
  d->BtnSave1 = MakeGlyphButton(d->Panel2, "BtnSave1", TToolGlyph::Save, "上書き保存", "上書き保存");
  d->BtnPrint1 = MakeGlyphButton(d->Panel2, "BtnPrint1", TToolGlyph::Print, "印刷", "印刷");
  top->addWidget(d->CmdUnDo);
  top->addWidget(d->CmdReDo);
  top->addSpacing(12);
  top->addWidget(d->BtnOpen1);
  top->addWidget(d->BtnSave1);
  top->addWidget(d->BtnPrint1);
  connect(d->CmdUnDo, &QToolButton::clicked, this, Handler(this, &TForm1::CmdUnDoClick, d->CmdUnDo));
  connect(d->CmdReDo, &QToolButton::clicked, this, Handler(this, &TForm1::CmdReDoClick, d->CmdReDo));
  connect(d->BtnOpen1, &QToolButton::clicked, this, Handler(this, &TForm1::Open1Click, d->BtnOpen1));
  connect(d->BtnSave1, &QToolButton::clicked, this, Handler(this, &TForm1::Save1Click, d->BtnSave1));
  connect(d->BtnPrint1, &QToolButton::clicked, this, Handler(this, &TForm1::Print1Click, d->BtnPrint1));
  top->addSpacing(12);
  // The whole-picture grid and the clipboard bar sit after the file buttons and before the
  // stretch.
  BuildWholePictureButtons(top);
  BuildClipboardBar(top);
  // The colour panel stays at the right end, whatever comes between.
  top->addStretch(1);
  d->PnlColorMon = MakePanel(d->Panel2, "PnlColorMon", clBlack);
  // The colour panel's 45 pixels fit inside the 53-pixel Panel2 like the 44-pixel tool buttons.
  d->PnlColorMon->setFixedSize(45, 45);
  d->PnlColorMon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  top->addWidget(d->PnlColorMon);
}

// Two rows of five under the vertical label "全体操作".
void TForm1::BuildWholePictureButtons(QHBoxLayout* bar) {
  d->LbAllOpe = new QLabel(d->Panel2);
  d->LbAllOpe->setObjectName("LbAllOpe");
  d->LbAllOpe->setStyleSheet("font-size: 10px");
  bar->addWidget(d->LbAllOpe);
  struct Button {
    TSpeedButton** button;
    const char *name, *caption, *hint;
    int tag;
    void (TForm1::*handler)(QObject*);
  };
  // The four size buttons share Cmd050mClick and differ only by Tag, the percentage 50, 72, 141 or
  // 200. The other entries have Tag 0, and the two turn buttons and the two margin buttons each
  // share a handler.
  const Button buttons[] = {
      {&d->Cmd050p, "Cmd050p", "縮小 50 %", "半分のサイズにします", 50, &TForm1::Cmd050mClick},
      {&d->Cmd072p, "Cmd072p", "縮小 72 %", "７２％のサイズにします", 72, &TForm1::Cmd050mClick},
      {&d->Cmd141p, "Cmd141p", "拡大 141 %", "１４１％のサイズにします", 141, &TForm1::Cmd050mClick},
      {&d->Cmd200p, "Cmd200p", "拡大 200 %", "倍のサイズにします", 200, &TForm1::Cmd050mClick},
      {&d->CmdMirror, "CmdMirror", "ミラー", "左右反転", 0, &TForm1::CmdMirrorClick},
      {&d->CmdRollLeft, "CmdRollLeft", "左回転", "左９０度回転", 0, &TForm1::CmdRollLeftClick},
      {&d->CmdRollRight, "CmdRollRight", "右回転", "右９０度回転", 0, &TForm1::CmdRollLeftClick},
      {&d->Cmd3Dfuti, "Cmd3Dfuti", "３Ｄ縁", "３Ｄの縁を付ける", 0, &TForm1::Cmd3DfutiClick},
      {&d->CmdYohaku, "CmdYohaku", "余 白", "余白を付加する", 0, &TForm1::CmdYohakuClick},
      {&d->CmdYohakuR, "CmdYohakuR", "右余白", "右側に余白を付加する", 0, &TForm1::CmdYohakuClick},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  for (int i = 0; i < int(std::size(buttons)); ++i) {
    const Button& e = buttons[i];
    TSpeedButton* b = *e.button = MakeButton<TSpeedButton>(d->Panel2, e.name, e.caption, e.hint);
    b->setFixedSize(84, 24);  // the widest caption, "拡大 141 %", fits its painted face
    b->Tag = e.tag;
    connect(b, &QToolButton::clicked, this, Handler(this, e.handler, b));
    // Row i / 5, column i % 5: CmdMirror (i = 4) ends the first row and CmdRollLeft (i = 5) starts
    // the second.
    grid->addWidget(b, i / 5, i % 5);
  }
  bar->addLayout(grid);
}

// One column under the ellipse box; two more buttons fit below it.
void TForm1::BuildEffectPanel() {
  struct Button {
    TSpeedButton** button;
    const char *name, *caption, *hint;
    void (TForm1::*handler)(QObject*);
  };
  const Button buttons[] = {
      {&d->CmdConttastUp, "CmdConttastUp", "コントラスト(＋)", "コントラストを強くする", &TForm1::CmdConttastUpDownClick},
      {&d->CmdConttastDown, "CmdConttastDown", "コントラスト暗↑", "特に暗い箇所のコントラストを強くする",
       &TForm1::CmdConttastUpDownClick},
      {&d->CmdMozaiku, "CmdMozaiku", "モザイク", "モザイク（+Shiftキーで荒くなります）", &TForm1::CmdMozaikuClick},
      {&d->BtnBokashi, "BtnBokashi", "ぼ か し", "", &TForm1::BtnBokashiClick},
      {&d->BtnSharp, "BtnSharp", "シャープ", "", &TForm1::BtnSharpClick},
      {&d->CmdMonoTone, "CmdMonoTone", "白黒（グレー）", "グレースケール", &TForm1::CmdColorNegClick},
      {&d->CmdColorBibun, "CmdColorBibun", "微　　分", "微分", &TForm1::CmdColorNegClick},
      {&d->CmdWhiteBlack, "CmdWhiteBlack", "白と黒だけ反転", "背景が黒の画面コピーを白背景にする時などに使って下さい",
       &TForm1::CmdColorNegClick},
      {&d->Cmd_WhiteBoard, "Cmd_WhiteBoard", "ﾎﾜｲﾄ･ﾎﾞｰﾄﾞ", "白板写真を鮮明にする", &TForm1::CmdColorNegClick},
      {&d->CmdColor1bit, "CmdColor1bit", "誤差拡散２値化", "白と黒に２値化", &TForm1::CmdColor1bitClick},
      {&d->CmdToppan1bit, "CmdToppan1bit", "凸版風の２値化", "白と黒に２値化", &TForm1::CmdToppan1bitClick},
  };
  // The first effect button sits at 210, just below the ellipse box that ends at 202.
  int y = 210;
  for (const Button& e : buttons) {
    TSpeedButton* b = *e.button = MakeButton<TSpeedButton>(d->Panel3, e.name, e.caption, e.hint);
    b->setGeometry(4, y, 121, 26);
    connect(b, &QToolButton::clicked, this, Handler(this, e.handler, b));
    // Each button is 26 high with a 2-pixel gap, so the tenth, CmdColor1bit, is at 210 + 9 × 28 =
    // 462.
    if (b != d->CmdToppan1bit) y += 28;
  }
  // The letterpress works but is not offered; hidden, it shares the error diffusion's place.
  d->CmdToppan1bit->hide();
}

void TForm1::BuildCutPanel() {
  auto* group = new QLabel("範囲、サイズ", d->Panel3);
  group->setGeometry(6, 2, 117, 18);
  d->BtnSrcCutSize = MakeButton<TSpeedButton>(d->Panel3, "BtnSrcCutSize", "切取サイズ比...", "切り出しサイズ入力");
  d->BtnSrcCutSize->setGeometry(4, 20, 121, 26);
  // The labels are clickable, right-aligned and 117 wide; each one's click handler is named by the
  // caller.
  auto sizeLabel = [this](const char* name, const char* description, int y, void (TForm1::*handler)(QObject*)) {
    auto* l = new TClickLabel(d->Panel3);
    l->setObjectName(name);
    l->setGeometry(4, y, 117, 17);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAccessibleDescription(description);
    connect(l, &TClickLabel::clicked, this, Handler(this, handler, l));
    return l;
  };
  // At 47, one pixel below BtnSrcCutSize, which ends at 20 + 26 = 46.
  d->lbSrcCutSize = sizeLabel("lbSrcCutSize", "切り取りサイズ比（クリックで解除）", 47, &TForm1::lbSrcCutSizeClick);
  d->BtnDstCutSize = MakeButton<TSpeedButton>(d->Panel3, "BtnDstCutSize", "切取後サイズ...", "切り出しサイズ入力");
  d->BtnDstCutSize->setGeometry(4, 66, 121, 26);
  // At 93, one pixel below BtnDstCutSize, which ends at 66 + 26 = 92.
  d->lbDstCutSize = sizeLabel("lbDstCutSize", "切り取り後のサイズ（クリックで解除）", 93, &TForm1::lbDstCutSizeClick);
  d->CmdCutExec = MakeButton<TSpeedButton>(d->Panel3, "CmdCutExec", "切取りの実行", "切り出しの実行(Enter)");
  d->CmdCutExec->setGeometry(4, 114, 121, 32);
  connect(d->BtnSrcCutSize, &QToolButton::clicked, this, Handler(this, &TForm1::BtnSrcCutSizeClick, d->BtnSrcCutSize));
  connect(d->BtnDstCutSize, &QToolButton::clicked, this, Handler(this, &TForm1::BtnDstCutSizeClick, d->BtnDstCutSize));
  connect(d->CmdCutExec, &QToolButton::clicked, this, Handler(this, &TForm1::CmdCutExecClick, d->CmdCutExec));
}

QAction* TForm1::MenuItem(QMenu* menu, const char* name, const char* caption, void (TForm1::*handler)(QObject*),
                          const QKeySequence& key) {
  // The action is owned by the form, not the menu. With a null menu it is created and connected
  // but placed nowhere, and the caller adds it where it belongs.
  auto* a = new QAction(QString::fromUtf8(caption), this);
  a->setObjectName(name);
  a->setShortcut(key);
  connect(a, &QAction::triggered, this, Handler(this, handler, a));
  if (menu) menu->addAction(a);
  return a;
}

void TForm1::BuildMenus() {
  d->File1 = menuBar()->addMenu("ファイル(&F)");
  d->File1->setObjectName("File1");
  // File1Click runs each time the menu is about to open, before its items are shown.
  connect(d->File1, &QMenu::aboutToShow, this, Handler(this, &TForm1::File1Click, d->File1));
  d->Open1 = MenuItem(d->File1, "Open1", "開く(&O)", &TForm1::Open1Click);
  d->Save1 = MenuItem(d->File1, "Save1", "上書き保存(&S)", &TForm1::Save1Click);
  d->SaveAs1 = MenuItem(d->File1, "SaveAs1", "名前を付けて保存(&A)", &TForm1::SaveAs1Click);
  d->File1->addSeparator();
  d->Print1 = MenuItem(d->File1, "Print1", "印刷(&P)", &TForm1::Print1Click);
  d->File1->addSeparator();
  d->N14 = d->File1->addMenu("開き直す");
  d->N14->setObjectName("N14");
  // Ten reopen places are made once, hidden and marked as free, all connected to fmenu0Click;
  // SyncReopenMenu later fills them from d->Reopen.
  for (int i = 0; i < 10; ++i) {
    d->ReopenItems[i] = d->N14->addAction("（空き）");
    d->ReopenItems[i]->setObjectName(QString("fmenu%1").arg(i));
    d->ReopenItems[i]->setVisible(false);
    connect(d->ReopenItems[i], &QAction::triggered, this, Handler(this, &TForm1::fmenu0Click, d->ReopenItems[i]));
  }
  d->fmenuC = MenuItem(d->N14, "fmenuC", "(履歴のクリア)", &TForm1::fmenuCClick);
  // The clear-history item stays hidden until SyncReopenMenu finds Reopen.ClearVisible set.
  d->fmenuC->setVisible(false);
  d->File1->addSeparator();
  d->Exit1 = MenuItem(d->File1, "Exit1", "終了(&X)", &TForm1::Exit1Click);

  d->Edit1 = menuBar()->addMenu("編集(&E)");
  d->Edit1->setObjectName("Edit1");
  connect(d->Edit1, &QMenu::aboutToShow, this, Handler(this, &TForm1::Edit1Click, d->Edit1));
  d->MenuUndo1 = MenuItem(d->Edit1, "MenuUndo1", "元に戻す", &TForm1::CmdUnDoClick);
  // The shortcut is set after MenuItem, so it replaces whatever key MenuItem gave; it matches the
  // hint on CmdUnDo.
  d->MenuUndo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  d->MenuRedo1 = MenuItem(d->Edit1, "MenuRedo1", "やり直し", &TForm1::CmdReDoClick);
  d->MenuRedo1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  // A disabled item's shortcut does not fire, so the items follow the buttons at every change,
  // not only when the menu opens.
  FollowEnabled(d->MenuUndo1, d->CmdUnDo);
  FollowEnabled(d->MenuRedo1, d->CmdReDo);
  BuildClipboardMenus();

  d->Insert1 = menuBar()->addMenu("挿入(&I)");
  d->Insert1->setObjectName("Insert1");
  d->DrawText = MenuItem(d->Insert1, "DrawText", "文字埋め込み", &TForm1::DrawTextClick);
  // ShotDate1 and ShotDate2 share ShotDateClick, on Ctrl+T and Ctrl+Alt+T.
  d->ShotDate1 = MenuItem(d->Insert1, "ShotDate1", "撮影日付の埋め込み", &TForm1::ShotDateClick);
  d->ShotDate1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  d->ShotDate2 = MenuItem(d->Insert1, "ShotDate2", "撮影日時の埋め込み", &TForm1::ShotDateClick);
  d->ShotDate2->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
  d->ShotDate1999 = MenuItem(d->Insert1, "ShotDate1999", "撮影日付の入力", &TForm1::ShotDateEnterClick);
  d->ShotDate1999->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

  d->Help1 = menuBar()->addMenu("ヘルプ(&H)");
  d->Help1->setObjectName("Help1");
  BuildHelpMenu();
}

void TForm1::SyncReopenMenu() {
  for (int i = 0; i < 10; ++i) {
    const TReopenItem& item = d->Reopen.Items[i];
    // A hidden item is still read by screen readers: as an unused place, not as a blank.
    d->ReopenItems[i]->setText(item.Visible ? QString::fromStdString(item.Caption).replace('&', "&&")
                                            : QString("（空き）"));
    d->ReopenItems[i]->setVisible(item.Visible);
    d->ReopenItems[i]->setEnabled(item.Enabled);
  }
  // The clear item follows the list's own flag, not whether any place is visible.
  d->fmenuC->setVisible(d->Reopen.ClearVisible);
}

void TForm1::AddToReopenList(const std::string& name) {
  // The menu is synced straight after Add, so the reopen places match the list before the File
  // menu next opens.
  d->Reopen.Add(name);
  SyncReopenMenu();
}

// close() sends the window a close event, so closing from the menu takes the same path as closing
// the window itself.
void TForm1::Exit1Click(QObject*) { close(); }

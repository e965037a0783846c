// TForm1: construction, the layout of panels and the menus.
#include "forms/apunit1/ApUnit1.h"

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
// A button showing a glyph only; screen readers know it by the command's name.
QToolButton* MakeGlyphButton(QWidget* parent, const char* name, TToolGlyph glyph, const char* spoken,
                             const char* hint) {
  QToolButton* b = MakeButton(parent, name, "", hint);
  b->setAccessibleName(QString::fromUtf8(spoken));
  b->setIcon(ToolGlyph(glyph));
  b->setIconSize(QSize(32, 32));
  b->setFixedSize(44, 44);
  b->setAutoRaise(true);
  return b;
}
}  // namespace

TForm1::TForm1(TStartup startup, QWidget* parent) : QMainWindow(parent), startup_(std::move(startup)) {
  setObjectName("Form1");
  setAcceptDrops(true);
  VersionText = VersionTextFrom(kVersionHistory);
  Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  BuildLayout();
  BuildMenus();
  BuildFolderList();
  BuildBatchMenus();
  BuildDaikeiCommands();  // its hidden item goes into the folder menu, after ToSmall
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TForm1::FocusWindowChanged);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) focusInMessageBox_ = false;
  });
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout() {
  setMinimumSize(1024, 720);
  resize(1213, 874);
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  setCentralWidget(central);
  auto* rows = new QVBoxLayout(central);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  Panel2 = MakePanel(central, "Panel2", clSilver);
  Panel2->setFixedHeight(53);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  BuildToolBar();
  rows->addWidget(Panel2);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  Panel3 = MakePanel(central, "Panel3", 16761024);
  Panel3->setFixedWidth(129);
  middle->addWidget(Panel3);

  BuildCutPanel();
  BtnHOME = MakeButton<TSpeedButton>(Panel3, "BtnHOME", "[全体を選択]", "切り出し範囲を全体にする");
  BtnHOME->setGeometry(4, 152, 121, 24);
  connect(BtnHOME, &QToolButton::clicked, this, Handler(this, &TForm1::BtnHOMEClick, BtnHOME));

  CbxEllip = new QCheckBox("楕円領域", Panel3);
  CbxEllip->setObjectName("CbxEllip");
  CbxEllip->setGeometry(10, 182, 113, 20);
  CbxEllip->setFocusPolicy(Qt::ClickFocus);
  connect(CbxEllip, &QCheckBox::toggled, this, Handler(this, &TForm1::CbxEllipClick, CbxEllip));
  BuildEffectPanel();
  BuildColorEffectCommand();

  PaintBox1 = new TPaintBox;
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
  PaintBox1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseDown(b, x, y); };
  PaintBox1->OnMouseMove = [this](Qt::MouseButtons b, int x, int y) { PaintBox1MouseMove(b, x, y); };
  PaintBox1->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { PaintBox1MouseUp(b, x, y); };

  // The folder list's width is the user's, from 2 to 320 pixels, through the handle at its left
  // edge; a change of the window's size goes to the view. A handle narrower than 4 pixels gets a
  // wider grab area and jumps a pixel when taken.
  SplitterRight = new QSplitter(Qt::Horizontal, central);
  SplitterRight->setObjectName("SplitterRight");
  SplitterRight->setChildrenCollapsible(false);
  SplitterRight->setHandleWidth(4);
  SplitterRight->addWidget(PaintBox1);
  PnlRight = MakePanel(SplitterRight, "PnlRight", clSilver);
  PnlRight->setMinimumWidth(2);
  PnlRight->setMaximumWidth(320);
  SplitterRight->addWidget(PnlRight);
  SplitterRight->setStretchFactor(0, 1);
  SplitterRight->setStretchFactor(1, 0);
  SplitterRight->setSizes({1213 - 129 - 4 - 246, 246});  // the view's share is only a start: it takes the rest
  middle->addWidget(SplitterRight, 1);
  rows->addLayout(middle, 1);

  PnlBottom = MakePanel(central, "PnlBottom", 16761024);
  PnlBottom->setFixedHeight(33);
  auto* bottom = new QHBoxLayout(PnlBottom);
  bottom->setContentsMargins(8, 2, 8, 2);
  lbPictureSize = new QLabel(PnlBottom);
  lbPictureSize->setObjectName("lbPictureSize");
  bottom->addWidget(lbPictureSize, 1);
  auto* homePage = new TClickLabel(PnlBottom);
  homePage->setObjectName("lbHomePage");
  homePage->setCursor(Qt::PointingHandCursor);
  connect(homePage, &TClickLabel::clicked, this, Handler(this, &TForm1::lbHomePageClick, homePage));
  lbHomePage = homePage;
  bottom->addWidget(lbHomePage);
  bottom->addSpacing(16);
  for (auto [label, name] : {std::pair{&LbR, "R"}, {&LbG, "G"}, {&LbB, "B"}, {&LbY, "Y"}}) {
    *label = new QLabel(QString(name) + "000", PnlBottom);
    (*label)->setObjectName(QString("Lb") + name);
    (*label)->setFont(QFont("ＭＳ ゴシック"));
    bottom->addWidget(*label);
  }
  rows->addWidget(PnlBottom);
}

void TForm1::BuildToolBar() {
  auto* top = new QHBoxLayout(Panel2);
  top->setContentsMargins(4, 1, 4, 1);
  top->setSpacing(2);
  CmdUnDo = MakeGlyphButton(Panel2, "CmdUnDo", TToolGlyph::Undo, "元に戻す", "元に戻す(Ctrl+Z)");
  CmdReDo = MakeGlyphButton(Panel2, "CmdReDo", TToolGlyph::Redo, "やり直し", "やり直し(Ctrl+Alt+Z)");
  BtnOpen1 = MakeGlyphButton(Panel2, "BtnOpen1", TToolGlyph::Open, "開く", "開く");
  BtnSave1 = MakeGlyphButton(Panel2, "BtnSave1", TToolGlyph::Save, "上書き保存", "上書き保存");
  BtnPrint1 = MakeGlyphButton(Panel2, "BtnPrint1", TToolGlyph::Print, "印刷", "印刷");
  top->addWidget(CmdUnDo);
  top->addWidget(CmdReDo);
  top->addSpacing(12);
  top->addWidget(BtnOpen1);
  top->addWidget(BtnSave1);
  top->addWidget(BtnPrint1);
  connect(CmdUnDo, &QToolButton::clicked, this, Handler(this, &TForm1::CmdUnDoClick, CmdUnDo));
  connect(CmdReDo, &QToolButton::clicked, this, Handler(this, &TForm1::CmdReDoClick, CmdReDo));
  connect(BtnOpen1, &QToolButton::clicked, this, Handler(this, &TForm1::Open1Click, BtnOpen1));
  connect(BtnSave1, &QToolButton::clicked, this, Handler(this, &TForm1::Save1Click, BtnSave1));
  connect(BtnPrint1, &QToolButton::clicked, this, Handler(this, &TForm1::Print1Click, BtnPrint1));
  top->addSpacing(12);
  BuildWholePictureButtons(top);
  BuildClipboardBar(top);
  // The colour panel stays at the right end, whatever comes between.
  top->addStretch(1);
  PnlColorMon = MakePanel(Panel2, "PnlColorMon", clBlack);
  PnlColorMon->setFixedSize(45, 45);
  PnlColorMon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  top->addWidget(PnlColorMon);
}

// Two rows of five under the vertical label "全体操作".
void TForm1::BuildWholePictureButtons(QHBoxLayout* bar) {
  LbAllOpe = new QLabel(Panel2);
  LbAllOpe->setObjectName("LbAllOpe");
  LbAllOpe->setStyleSheet("font-size: 10px");
  bar->addWidget(LbAllOpe);
  struct Button {
    TSpeedButton** button;
    const char *name, *caption, *hint;
    int tag;
    void (TForm1::*handler)(QObject*);
  };
  const Button buttons[] = {
      {&Cmd050p, "Cmd050p", "縮小 50 %", "半分のサイズにします", 50, &TForm1::Cmd050mClick},
      {&Cmd072p, "Cmd072p", "縮小 72 %", "７２％のサイズにします", 72, &TForm1::Cmd050mClick},
      {&Cmd141p, "Cmd141p", "拡大 141 %", "１４１％のサイズにします", 141, &TForm1::Cmd050mClick},
      {&Cmd200p, "Cmd200p", "拡大 200 %", "倍のサイズにします", 200, &TForm1::Cmd050mClick},
      {&CmdMirror, "CmdMirror", "ミラー", "左右反転", 0, &TForm1::CmdMirrorClick},
      {&CmdRollLeft, "CmdRollLeft", "左回転", "左９０度回転", 0, &TForm1::CmdRollLeftClick},
      {&CmdRollRight, "CmdRollRight", "右回転", "右９０度回転", 0, &TForm1::CmdRollLeftClick},
      {&Cmd3Dfuti, "Cmd3Dfuti", "３Ｄ縁", "３Ｄの縁を付ける", 0, &TForm1::Cmd3DfutiClick},
      {&CmdYohaku, "CmdYohaku", "余 白", "余白を付加する", 0, &TForm1::CmdYohakuClick},
      {&CmdYohakuR, "CmdYohakuR", "右余白", "右側に余白を付加する", 0, &TForm1::CmdYohakuClick},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  for (int i = 0; i < int(std::size(buttons)); ++i) {
    const Button& d = buttons[i];
    TSpeedButton* b = *d.button = MakeButton<TSpeedButton>(Panel2, d.name, d.caption, d.hint);
    b->setFixedSize(84, 24);  // the widest caption, "拡大 141 %", fits its painted face
    b->Tag = d.tag;
    connect(b, &QToolButton::clicked, this, Handler(this, d.handler, b));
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
      {&CmdConttastUp, "CmdConttastUp", "コントラスト(＋)", "コントラストを強くする", &TForm1::CmdConttastUpDownClick},
      {&CmdConttastDown, "CmdConttastDown", "コントラスト暗↑", "特に暗い箇所のコントラストを強くする",
       &TForm1::CmdConttastUpDownClick},
      {&CmdMozaiku, "CmdMozaiku", "モザイク", "モザイク（+Shiftキーで荒くなります）", &TForm1::CmdMozaikuClick},
      {&BtnBokashi, "BtnBokashi", "ぼ か し", "", &TForm1::BtnBokashiClick},
      {&BtnSharp, "BtnSharp", "シャープ", "", &TForm1::BtnSharpClick},
      {&CmdMonoTone, "CmdMonoTone", "白黒（グレー）", "グレースケール", &TForm1::CmdColorNegClick},
      {&CmdColorBibun, "CmdColorBibun", "微　　分", "微分", &TForm1::CmdColorNegClick},
      {&CmdWhiteBlack, "CmdWhiteBlack", "白と黒だけ反転", "背景が黒の画面コピーを白背景にする時などに使って下さい",
       &TForm1::CmdColorNegClick},
      {&Cmd_WhiteBoard, "Cmd_WhiteBoard", "ﾎﾜｲﾄ･ﾎﾞｰﾄﾞ", "白板写真を鮮明にする", &TForm1::CmdColorNegClick},
      {&CmdColor1bit, "CmdColor1bit", "誤差拡散２値化", "白と黒に２値化", &TForm1::CmdColor1bitClick},
      {&CmdToppan1bit, "CmdToppan1bit", "凸版風の２値化", "白と黒に２値化", &TForm1::CmdToppan1bitClick},
  };
  int y = 210;
  for (const Button& d : buttons) {
    TSpeedButton* b = *d.button = MakeButton<TSpeedButton>(Panel3, d.name, d.caption, d.hint);
    b->setGeometry(4, y, 121, 26);
    connect(b, &QToolButton::clicked, this, Handler(this, d.handler, b));
    if (b != CmdToppan1bit) y += 28;
  }
  // The letterpress works but is not offered; hidden, it shares the error diffusion's place.
  CmdToppan1bit->hide();
}

void TForm1::BuildCutPanel() {
  auto* group = new QLabel("範囲、サイズ", Panel3);
  group->setGeometry(6, 2, 117, 18);
  BtnSrcCutSize = MakeButton<TSpeedButton>(Panel3, "BtnSrcCutSize", "切取サイズ比...", "切り出しサイズ入力");
  BtnSrcCutSize->setGeometry(4, 20, 121, 26);
  auto sizeLabel = [this](const char* name, int y, void (TForm1::*handler)(QObject*)) {
    auto* l = new TClickLabel(Panel3);
    l->setObjectName(name);
    l->setGeometry(4, y, 117, 17);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(l, &TClickLabel::clicked, this, Handler(this, handler, l));
    return l;
  };
  lbSrcCutSize = sizeLabel("lbSrcCutSize", 47, &TForm1::lbSrcCutSizeClick);
  BtnDstCutSize = MakeButton<TSpeedButton>(Panel3, "BtnDstCutSize", "切取後サイズ...", "切り出しサイズ入力");
  BtnDstCutSize->setGeometry(4, 66, 121, 26);
  lbDstCutSize = sizeLabel("lbDstCutSize", 93, &TForm1::lbDstCutSizeClick);
  CmdCutExec = MakeButton<TSpeedButton>(Panel3, "CmdCutExec", "切取りの実行", "切り出しの実行(Enter)");
  CmdCutExec->setGeometry(4, 114, 121, 32);
  connect(BtnSrcCutSize, &QToolButton::clicked, this, Handler(this, &TForm1::BtnSrcCutSizeClick, BtnSrcCutSize));
  connect(BtnDstCutSize, &QToolButton::clicked, this, Handler(this, &TForm1::BtnDstCutSizeClick, BtnDstCutSize));
  connect(CmdCutExec, &QToolButton::clicked, this, Handler(this, &TForm1::CmdCutExecClick, CmdCutExec));
}

QAction* TForm1::MenuItem(QMenu* menu, const char* name, const char* caption, void (TForm1::*handler)(QObject*),
                          const QKeySequence& key) {
  auto* a = new QAction(QString::fromUtf8(caption), this);
  a->setObjectName(name);
  a->setShortcut(key);
  connect(a, &QAction::triggered, this, Handler(this, handler, a));
  if (menu) menu->addAction(a);
  return a;
}

void TForm1::BuildMenus() {
  File1 = menuBar()->addMenu("ファイル(&F)");
  File1->setObjectName("File1");
  connect(File1, &QMenu::aboutToShow, this, Handler(this, &TForm1::File1Click, File1));
  Open1 = MenuItem(File1, "Open1", "開く(&O)", &TForm1::Open1Click);
  Save1 = MenuItem(File1, "Save1", "上書き保存(&S)", &TForm1::Save1Click);
  SaveAs1 = MenuItem(File1, "SaveAs1", "名前を付けて保存(&A)", &TForm1::SaveAs1Click);
  File1->addSeparator();
  Print1 = MenuItem(File1, "Print1", "印刷(&P)", &TForm1::Print1Click);
  File1->addSeparator();
  N14 = File1->addMenu("開き直す");
  N14->setObjectName("N14");
  for (int i = 0; i < 10; ++i) {
    ReopenItems[i] = N14->addAction(QString());
    ReopenItems[i]->setObjectName(QString("fmenu%1").arg(i));
    ReopenItems[i]->setVisible(false);
    connect(ReopenItems[i], &QAction::triggered, this, Handler(this, &TForm1::fmenu0Click, ReopenItems[i]));
  }
  fmenuC = MenuItem(N14, "fmenuC", "(履歴のクリア)", &TForm1::fmenuCClick);
  fmenuC->setVisible(false);
  File1->addSeparator();
  Exit1 = MenuItem(File1, "Exit1", "終了(&X)", &TForm1::Exit1Click);

  Edit1 = menuBar()->addMenu("編集(&E)");
  Edit1->setObjectName("Edit1");
  connect(Edit1, &QMenu::aboutToShow, this, Handler(this, &TForm1::Edit1Click, Edit1));
  MenuUndo1 = MenuItem(Edit1, "MenuUndo1", "元に戻す", &TForm1::CmdUnDoClick);
  MenuUndo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  MenuRedo1 = MenuItem(Edit1, "MenuRedo1", "やり直し", &TForm1::CmdReDoClick);
  MenuRedo1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  // A disabled item's shortcut does not fire, so the items follow the buttons at every change,
  // not only when the menu opens.
  FollowEnabled(MenuUndo1, CmdUnDo);
  FollowEnabled(MenuRedo1, CmdReDo);
  BuildClipboardMenus();

  Insert1 = menuBar()->addMenu("挿入(&I)");
  Insert1->setObjectName("Insert1");
  DrawText = MenuItem(Insert1, "DrawText", "文字埋め込み", &TForm1::DrawTextClick);
  ShotDate1 = MenuItem(Insert1, "ShotDate1", "撮影日付の埋め込み", &TForm1::ShotDateClick);
  ShotDate1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  ShotDate2 = MenuItem(Insert1, "ShotDate2", "撮影日時の埋め込み", &TForm1::ShotDateClick);
  ShotDate2->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
  ShotDate1999 = MenuItem(Insert1, "ShotDate1999", "撮影日付の入力", &TForm1::ShotDateEnterClick);
  ShotDate1999->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

  Help1 = menuBar()->addMenu("ヘルプ(&H)");
  Help1->setObjectName("Help1");
  BuildHelpMenu();
}

void TForm1::SyncReopenMenu() {
  for (int i = 0; i < 10; ++i) {
    const TReopenItem& item = Reopen.Items[i];
    ReopenItems[i]->setText(QString::fromStdString(item.Caption).replace('&', "&&"));
    ReopenItems[i]->setVisible(item.Visible);
    ReopenItems[i]->setEnabled(item.Enabled);
  }
  fmenuC->setVisible(Reopen.ClearVisible);
}

void TForm1::AddToReopenList(const std::string& name) {
  Reopen.Add(name);
  SyncReopenMenu();
}

void TForm1::Exit1Click(QObject*) { close(); }

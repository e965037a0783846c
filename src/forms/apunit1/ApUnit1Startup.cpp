// TForm1: creation, first showing, activation and close; the button faces, the data folder and
// the settings.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <strings.h>

#include "designassist/Designassist.h"
#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1DataFolder.h"
#include "forms/apunit1/model/ApUnit1Pictures.h"
#include "forms/apunit1/model/ApUnit1Settings.h"
#include "forms/apunit1/model/ApUnit1Version.h"
#include "forms/common/FaceButtons.h"
#include "forms/unitcut/Unitcut.h"
#include "forms/unitopening/Unitopening.h"
#include "pictureio/Pictureio.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

namespace {
// An existing file is a picture to open even when its path begins like a switch ("/data/…", "/usr/…").
bool StartsWithSwitch(const std::string& arg, const char* sw) {
  return arg.size() >= 2 && strncasecmp(arg.c_str(), sw, 2) == 0 && !files::FileExists(arg);
}

bool IsMessageBox(const QWindow* w) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == w) return qobject_cast<QMessageBox*>(top) != nullptr;
  return false;
}
}  // namespace

void TForm1::PaintButtonFaces() {
  DrawButtonBase(ImgButtonBase);
  for (TSpeedButton* b : {BtnSrcCutSize, BtnDstCutSize}) PaintSpeedButton(b, &ImgButtonBase, 0xFFFFAA);
  PaintSpeedButton(CmdCutExec, &ImgButtonBase, 0xAAFFFF);
  for (TSpeedButton* b : {BtnHOME, CmdConttastUp, CmdConttastDown, CmdMozaiku, BtnBokashi, BtnSharp, CmdMonoTone,
                          Cmd_WhiteBoard, CmdColor1bit, CmdToppan1bit, CmdWhiteBlack, CmdColorBibun, CmdPaste0, CmdPaste1,
                          CmdPaste2, CmdPaste3, Cmd050p, Cmd072p, Cmd141p, Cmd200p, CmdRollRight, CmdRollLeft, CmdMirror,
                          Cmd3Dfuti, CmdYohaku, CmdYohakuR})
    PaintSpeedButton(b, &ImgButtonBase, 0);
}

bool TForm1::DownloadMode() const {
  return !startup_.Args.empty() && StartsWithSwitch(startup_.Args[0], "/D");
}

std::string TForm1::SettingsFileName() const { return DataFolder + ExeBaseName + ".INI"; }

void TForm1::FormCreate() {
  setWindowState(windowState() | Qt::WindowMaximized);
  // The data folder becomes the working folder below: a picture named relative to where the
  // program was started is named in full first.
  for (std::string& arg : startup_.Args)
    if (files::FileExists(arg)) arg = files::AbsoluteName(arg);
  if (DownloadMode()) return;

  // A folder of its own under the user's data home, else the program's folder.
  ExeBaseName = ExeBaseNameOf(startup_.ProgramFile);
  DataFolder = ChooseDataFolder(startup_.ProgramFile, DataHome());
  files::SetCurrentDir(DataFolder);
  Thumbs.InitThumbs();

  DrawStartPicture(Image1, VersionText);
  DrawHourGlass(ImgHourGlass);
  fmOpening = new TfmOpening(this);
  fmOpening->ShowPicture(Image1);
  PaintButtonFaces();

  UndoRunId = TheUi().TickCount();
  UndoRing.Open(DataFolder, UndoRunId);
  // A history file that cannot be written is reported from the window's own thread.
  UndoRing.OnWriteFailed = [this] {
    QMetaObject::invokeMethod(this, [this] { ReportUndoWriteFailures(); }, Qt::QueuedConnection);
  };
  ViewBitmap.SetPixelFormat(pf32bit);
  FormCut = new TFormCut(this);
  LoadSettings();
  TitlePrefix = TitlePrefixFor(VersionText);
  LbAllOpe->setText("全\n体\n操\n作");
  lbHomePage->setText(kMakerCredit);

  WorkBitmap.Assign(Image1);
  WorkBitmap.SetPixelFormat(pf32bit);
  FileList1->clear();
  Info.ShotDate[0] = '\0';

  if (!TheUi().Modifiers().Ctrl) {
    if (!startup_.Args.empty())
      FileNames.CurrentFileName = files::FileExists(startup_.Args[0]) ? startup_.Args[0] : std::string();
    // A picture that cannot be read is reported and forgotten, so that a later save cannot
    // write the start picture over it.
    bool loaded = false;
    const std::string& name = FileNames.CurrentFileName;
    if (files::FileExists(name)) Guard([&] { loaded = LoadWorkPicture(name); });
    if (loaded) {
      FileNames.SaveDialogFileName = FileNames.CurrentFileName;
      FillFileList(FileNames.CurrentFileName);
    } else {
      FileNames.CurrentFileName.clear();
    }
  }
  ShowPicture(true);
  CutRect = {0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  ResetUndo();
  PushUndo(false);
  CmdUnDo->setEnabled(false);
  BtnSrcCutSizeClick(nullptr);
  BtnDstCutSizeClick(nullptr);
  // The clipboard preview is redrawn whenever the program becomes the active application.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) Guard([this] { ClipboardPreviewRefresh(); });
  });
  // The folder list's thumbnails begin once the window has had time to show.
  QTimer::singleShot(500, Timer100, qOverload<>(&QTimer::start));
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm1::FormShow() {
  // A picture waiting on the clipboard becomes the picture to work on.
  if (ClipboardHasPicture()) Guard([this] { Paste1Click(nullptr); });
  if (fmOpening) {
    fmOpening->close();
    fmOpening->deleteLater();
    fmOpening = nullptr;
  }
}

void TForm1::FocusWindowChanged(QWindow* now) {
  if (!now) return;
  // The focus coming back from one of the program's own message boxes is no new activation:
  // the message of "/U" would otherwise come back forever.
  const bool backFromMessageBox = focusInMessageBox_;
  focusInMessageBox_ = IsMessageBox(now);
  if (now == windowHandle() && !backFromMessageBox) Guard([this] { FormActivate(); });
}

void TForm1::FormActivate() {
  if (startup_.Args.size() != 1) return;
  if (StartsWithSwitch(startup_.Args[0], "/D")) {
    QTimer::singleShot(0, this, [this] { close(); });
  } else if (StartsWithSwitch(startup_.Args[0], "/U")) {
    TheUi().MessageBox(mtPlain, mbOK, TitlePrefix + "：最新版に更新しました。");
  }
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (!closed_) {
    closed_ = true;
    Guard([this] { FormClose(); });
  }
  e->accept();
}

void TForm1::FormClose() {
  // In download mode nothing was read, so nothing is written either.
  if (DataFolder.empty()) return;
  AddToReopenList(FileNames.CurrentFileName);
  DeleteUndoFiles();
  SaveSettings();
}

void TForm1::LoadSettings() {
  const TSettings s = ReadSettings(SettingsFileName());
  FileNames.CurrentFolder = s.Path1;
  FileNames.CurrentFileName = s.Name1;
  BgColor = s.BgColor;
  SetColour(this, BgColor);
  Cut = s.Cut;
  for (int i = 0; i < 10; ++i) Reopen.Items[i].Caption = s.Reopen[i];
  AddToReopenList("");
}

void TForm1::SaveSettings() {
  TSettings s;
  s.Path1 = FileNames.CurrentFolder;
  s.Name1 = FileNames.CurrentFileName;
  s.BgColor = BgColor;
  s.Cut = Cut;
  for (int i = 0; i < 10; ++i) s.Reopen[i] = Reopen.Items[i].Caption;
  WriteSettings(SettingsFileName(), s);
}

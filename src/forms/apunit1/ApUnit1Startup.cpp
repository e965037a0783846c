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

#include <system_error>

#include "designassist/Designassist.h"
#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunit1/model/ApUnit1CommandLine.h"
#include "forms/apunit1/model/ApUnit1DataFolder.h"
#include "forms/apunit1/model/ApUnit1Pictures.h"
#include "forms/apunit1/model/ApUnit1Settings.h"
#include "forms/apunit1/model/ApUnit1Version.h"
#include "forms/common/FaceButtons.h"
#include "forms/unitcut/Unitcut.h"
#include "forms/unitopening/Unitopening.h"
#include "forms/webupdate/Webupdate.h"
#include "pictureio/Pictureio.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

namespace {
bool IsMessageBox(const QWindow* w) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == w) return qobject_cast<QMessageBox*>(top) != nullptr;
  return false;
}
}  // namespace

void TForm1::PaintButtonFaces() {
  DrawButtonBase(d->ImgButtonBase);
  for (TSpeedButton* b : {d->BtnSrcCutSize, d->BtnDstCutSize, d->CmdDaikeiCut, d->CmdColorEffect})
    PaintSpeedButton(b, &d->ImgButtonBase, 0xFFFFAA);
  PaintSpeedButton(d->CmdCutExec, &d->ImgButtonBase, 0xAAFFFF);
  for (TSpeedButton* b : {d->BtnHOME, d->CmdConttastUp, d->CmdConttastDown, d->CmdMozaiku, d->BtnBokashi, d->BtnSharp, d->CmdMonoTone,
                          d->Cmd_WhiteBoard, d->CmdColor1bit, d->CmdToppan1bit, d->CmdWhiteBlack, d->CmdColorBibun, d->CmdPaste0, d->CmdPaste1,
                          d->CmdPaste2, d->CmdPaste3, d->Cmd050p, d->Cmd072p, d->Cmd141p, d->Cmd200p, d->CmdRollRight, d->CmdRollLeft, d->CmdMirror,
                          d->Cmd3Dfuti, d->CmdYohaku, d->CmdYohakuR})
    PaintSpeedButton(b, &d->ImgButtonBase, 0);
}

bool TForm1::DownloadMode() const {
  return !d->Startup.Args.empty() && StartsWithSwitch(d->Startup.Args[0], "/D");
}

std::string TForm1::SettingsFileName() const { return d->DataFolder + d->ExeBaseName + ".INI"; }

void TForm1::FormCreate() {
  FitToScreen();
  // The data folder becomes the working folder below: a picture named relative to where the
  // program was started is named in full first.
  for (std::string& arg : d->Startup.Args)
    if (files::FileExists(arg)) arg = files::AbsoluteName(arg);
  // Made before every other window: the download mode needs it at once.
  d->fmWebUpdate = new TfmWebUpdate(d->Startup.ProgramFile, this);
  if (DownloadMode()) {
    d->fmWebUpdate->RunUpdateCheck(d->VersionText, true);
    return;
  }

  // The picture named first is decoded while the window is made (the name is taken below unless
  // Ctrl is held; otherwise its decode is thrown away).
  if (!d->Startup.Args.empty() && files::FileExists(d->Startup.Args[0])) {
    const QSize view = FirstLookBound();
    try {
      d->Preload = std::async(std::launch::async, [name = d->Startup.Args[0], view] {
        return std::make_unique<TPictureLoad>(name, view.width(), view.height());
      });
      d->PreloadName = d->Startup.Args[0];
    } catch (const std::system_error&) {
      // No thread to be had: decoded when it is opened.
    }
  }
  // A folder of its own under the user's data home, made for a new account.
  d->ExeBaseName = ExeBaseNameOf(d->Startup.ProgramFile);
  // Timing the start as a whole process needs an end right after the picture is painted.
  d->QuitAfterPaint = qEnvironmentVariableIsSet("KESTREL_QUIT_AFTER_FIRST_PAINT");
  std::string dataFolderProblem;
  d->DataFolder = ChooseDataFolder(d->Startup.ProgramFile, DataHome(), &dataFolderProblem);
  if (!dataFolderProblem.empty()) TheUi().MessageBox(mtWarning, mbOK, dataFolderProblem);
  files::SetCurrentDir(d->DataFolder);
  d->Thumbs.InitThumbs();

  DrawStartPicture(d->Image1, d->VersionText);
  DrawHourGlass(d->ImgHourGlass);
  d->fmOpening = new TfmOpening(this);
  d->fmOpening->ShowPicture(d->Image1);
  PaintButtonFaces();

  d->WorkPicture.OpenHistory(d->DataFolder, TheUi().TickCount());
  // A history file that cannot be written is reported from the window's own thread.
  d->WorkPicture.History().OnWriteFailed = [this] {
    QMetaObject::invokeMethod(this, [this] { ReportUndoWriteFailures(); }, Qt::QueuedConnection);
  };
  d->ViewBitmap.SetPixelFormat(pf32bit);
  d->FormCut = new TFormCut(this);
  LoadSettings();
  d->TitlePrefix = TitlePrefixFor(d->VersionText);
  d->LbAllOpe->setText("全\n体\n操\n作");
  d->lbHomePage->setText(kMakerCredit);

  ClearFileList();

  TLoadedPicture start;
  start.Bitmap.Assign(d->Image1);
  std::string name;
  if (!TheUi().Modifiers().Ctrl) {
    name = d->WorkPicture.Names().CurrentFileName;
    if (!d->Startup.Args.empty()) {
      name = files::FileExists(d->Startup.Args[0]) ? d->Startup.Args[0] : std::string();
      // A name that leads nowhere is said, not passed over with the start picture.
      if (const std::string problem = StartArgumentProblem(d->Startup.Args[0]); !problem.empty())
        TheUi().MessageBox(mtError, mbOK, problem);
    }
    // A picture that cannot be read is reported and forgotten, so that a later save cannot
    // write the start picture over it.
    bool opened = false;
    if (files::FileExists(name)) Guard([&] { opened = OpenPicture(name, TTakeWay::Started); });
    if (opened) {
      FillFileList(name);
      if (!d->Loading) StartReadAhead();
    } else {
      d->WorkPicture.RestoreNames(d->WorkPicture.Names().CurrentFolder, "");
      name.clear();
    }
  }
  // With Ctrl held the start picture keeps the name the settings gave.
  if (name.empty()) TakePicture(std::move(start), "", TTakeWay::Started);
  d->Preload = {};  // not taken: waited for and thrown away
  BtnSrcCutSizeClick(nullptr);
  BtnDstCutSizeClick(nullptr);
  // The clipboard preview is redrawn whenever the program becomes the active application.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) Guard([this] { ClipboardPreviewRefresh(); });
  });
  // The folder list's thumbnails begin once the window has had time to show.
  QTimer::singleShot(500, d->Timer100, qOverload<>(&QTimer::start));
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!d->Shown) {
    d->Shown = true;
    FormShow();
  }
}

void TForm1::FormShow() {
  // A picture waiting on the clipboard becomes the picture to work on.
  if (ClipboardHasPicture()) Guard([this] { Paste1Click(nullptr); });
  if (d->fmOpening) {
    d->fmOpening->close();
    d->fmOpening->deleteLater();
    d->fmOpening = nullptr;
  }
}

void TForm1::FocusWindowChanged(QWindow* now) {
  if (!now) return;
  // The focus coming back from one of the program's own message boxes is no new activation:
  // the message of "/U" would otherwise come back forever.
  const bool backFromMessageBox = d->FocusInMessageBox;
  d->FocusInMessageBox = IsMessageBox(now);
  if (now == windowHandle() && !backFromMessageBox) Guard([this] { FormActivate(); });
}

void TForm1::FormActivate() {
  if (d->Startup.Args.size() != 1) return;
  if (StartsWithSwitch(d->Startup.Args[0], "/D")) {
    QTimer::singleShot(0, this, [this] { close(); });
  } else if (StartsWithSwitch(d->Startup.Args[0], "/U")) {
    TheUi().MessageBox(mtPlain, mbOK, d->TitlePrefix + "：最新版に更新しました。");
  }
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (!d->Closed) {
    d->Closed = true;
    Guard([this] { FormClose(); });
  }
  e->accept();
}

void TForm1::FormClose() {
  // In download mode nothing was read, so nothing is written either.
  if (d->DataFolder.empty()) return;
  Guard([this] { SettlePicture(); });
  AddToReopenList(Work().Names().CurrentFileName);
  Work().History().DeleteFiles();
  SaveSettings();
}

void TForm1::LoadSettings() {
  const TSettings s = ReadSettings(SettingsFileName());
  d->WorkPicture.RestoreNames(s.Path1, s.Name1);
  d->BgColor = s.BgColor;
  SetColour(this, d->BgColor);
  d->Cut = s.Cut;
  d->ListPng->setChecked(s.ListPng);
  for (int i = 0; i < 10; ++i) d->Reopen.Items[i].Caption = s.Reopen[i];
  AddToReopenList("");
}

void TForm1::SaveSettings() {
  TSettings s;
  s.Path1 = Work().Names().CurrentFolder;
  s.Name1 = Work().Names().CurrentFileName;
  s.BgColor = d->BgColor;
  s.Cut = d->Cut;
  s.ListPng = d->ListPng->isChecked();
  for (int i = 0; i < 10; ++i) s.Reopen[i] = d->Reopen.Items[i].Caption;
  WriteSettings(SettingsFileName(), s);
}

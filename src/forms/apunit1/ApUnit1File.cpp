// TForm1: open, save, print, the reopen list and dropped files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>
#include <QUrl>

#include "forms/apunit1/ApUnit1.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/Printer.h"

namespace {
const char* const kOpenFilter =
    "イメージ (*.bmp;*.jpg;*.jpeg;*gif)|*.bmp;*.jpg;*.jpeg;*.gif|ビットマップ (*.bmp)|*.bmp|"
    "ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|ＧＩＦﾌｧｲﾙ(*.gif)|*.gif";
const char* const kSaveFilter = "ビットマップ (*.bmp)|*.bmp|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif";
}  // namespace

void TForm1::TakePicture() {
  ResetUndo();
  PushUndo(false);
  CmdUnDo->setEnabled(false);
  ShowPicture(true);
}

bool TForm1::LoadWorkPicture(const std::string& name) {
  // Decode into a temporary so that a file that yields nothing leaves the current picture.
  TBitmap picture;
  PictureInfo info;
  LoadPicture(picture, info, name);
  if (picture.Empty()) {
    TheUi().MessageBox(mtError, mbOK, name + "\nは画像として読み込めません。");
    return false;
  }
  WorkBitmap.Swap(picture);
  Info = info;
  return true;
}

void TForm1::File1Click(QObject*) {
  const bool any = !WorkBitmap.Empty();
  Save1->setEnabled(any);
  SaveAs1->setEnabled(any);
  Print1->setEnabled(any);
}

void TForm1::Open1Click(QObject*) {
  PaintBox1->setEnabled(false);
  TFileDialog d{"開く", FileNames.CurrentFolder, kOpenFilter, FileNames.OpenDialogFileName, "BMP", 1};
  const bool chosen = TheUi().OpenPictureDialog(d);
  QApplication::processEvents();
  THourGlassCursor hourGlass;
  struct Finish {
    TForm1* f;
    ~Finish() {
      QApplication::processEvents();
      f->PaintBox1->setEnabled(true);
    }
  } finish{this};
  if (chosen && LoadWorkPicture(d.FileName)) {
    FileNames.SaveDialogFileName = FileNames.OpenDialogFileName = d.FileName;
    FileNames.CurrentFileName = d.FileName;
    FileNames.CurrentFolder = files::ExtractFilePath(d.FileName);
    TakePicture();
    AddToReopenList(FileNames.CurrentFileName);
  }
  FillFileList(FileNames.CurrentFileName);
}

void TForm1::HandleDropFiles(const std::vector<std::string>& names) {
  raise();
  activateWindow();
  for (const std::string& dropped : names) {
    if (dropped.size() > 260 || !LoadWorkPicture(dropped)) continue;
    std::string name = dropped;
    if (!FileNames.CurrentFileName.empty() &&
        files::ExtractFilePath(FileNames.CurrentFileName) != files::ExtractFilePath(name) &&
        TheUi().MessageBox(mtConfirmation, mbYesNo, "フォルダーを切り替えますか？") == mrNo)
      name = files::ExtractFilePath(FileNames.CurrentFileName) + files::ExtractFileName(name);
    FileNames.SaveDialogFileName = name;
    FileNames.CurrentFileName = name;
    FileNames.CurrentFolder = files::ExtractFilePath(name);
    TakePicture();
    AddToReopenList(FileNames.CurrentFileName);
  }
  FillFileList(FileNames.CurrentFileName);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  std::vector<std::string> names;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) names.push_back(u.toLocalFile().toStdString());
  e->acceptProposedAction();
  Guard([&] { HandleDropFiles(names); });
}

void TForm1::Save1Click(QObject* Sender) {
  if (FileNames.CurrentFileName.empty()) {
    SaveAs1Click(Sender);
    return;
  }
  const bool fresh = !files::FileExists(FileNames.CurrentFileName);
  THourGlassCursor hourGlass;
  SaveWorkPicture(FileNames.CurrentFileName, fresh);
}

void TForm1::SaveWorkPicture(const std::string& name, bool asNewPicture) {
  // A declined overwrite or a read-only file returns here too, and the window then takes the
  // name as well; an error leaves every name as it was.
  SavePictureConfirmed(WorkBitmap, Info, name);
  FileNames.CurrentFileName = name;
  RefreshThumbOf(FileNames.CurrentFileName);
  if (!asNewPicture) return;
  // A picture saved under a new name starts its own history there.
  FileNames.CurrentFolder = files::ExtractFilePath(FileNames.CurrentFileName);
  FileNames.OpenDialogFileName = FileNames.SaveDialogFileName = FileNames.CurrentFileName;
  setWindowTitle(QString::fromStdString(TitlePrefix + FileNames.CurrentFileName));
  FillFileList(FileNames.CurrentFileName);
  TakePicture();
}

void TForm1::SaveAs1Click(QObject*) {
  ChangeToFolder(FileNames.CurrentFolder);
  const std::string ext = files::UpperCase(files::ExtractFileExt(FileNames.CurrentFileName));
  if (ext == ".BMP") FileNames.SaveFilterIndex = 1;
  else if (ext == ".JPG") FileNames.SaveFilterIndex = 2;
  const std::string offered = files::ChangeFileExt(FileNames.SaveDialogFileName, "");
  TFileDialog d{"", FileNames.CurrentFolder, kSaveFilter, offered, "BMP", FileNames.SaveFilterIndex};
  const bool chosen = TheUi().SaveDialog(d);
  QApplication::processEvents();
  THourGlassCursor hourGlass;
  if (!chosen) return;
  FileNames.SaveFilterIndex = d.FilterIndex;
  SaveWorkPicture(d.FileName, true);
}

void TForm1::Print1Click(QObject*) {
  if (!TheUi().PrintDialog(*Printer)) return;
  THourGlassCursor hourGlass;
  TPrintJob job(*Printer);
  const int64_t W = WorkBitmap.Width(), H = WorkBitmap.Height();
  const int64_t PW = job.PageWidth(), PH = job.PageHeight();
  if (W <= 0 || H <= 0) return;
  const TRect r = H * PW < W * PH ? TRect{0, 0, int(PW), int(H * PW / W)} : TRect{0, 0, int(W * PH / H), int(PH)};
  job.Canvas().StretchDraw(r, WorkBitmap);
}

void TForm1::fmenu0Click(QObject* Sender) {
  const auto* item = qobject_cast<QAction*>(Sender);
  if (!item) return;
  const auto it = std::find(ReopenItems.begin(), ReopenItems.end(), item);
  if (it == ReopenItems.end()) return;
  const std::string name = Reopen.Items[std::size_t(it - ReopenItems.begin())].Caption;
  if (!files::FileExists(name)) return;
  AddToReopenList(FileNames.CurrentFileName);
  THourGlassCursor hourGlass;
  if (!LoadWorkPicture(name)) return;
  FileNames.SaveDialogFileName = name;
  FileNames.CurrentFileName = name;
  FileNames.CurrentFolder = files::ExtractFilePath(name);
  TakePicture();
  FillFileList(FileNames.CurrentFileName);
}

void TForm1::fmenuCClick(QObject*) {
  Reopen.Clear();
  SyncReopenMenu();
}

void TForm1::ChangeToFolder(const std::string& folder) {
  if (!folder.empty() && !files::SetCurrentDir(folder)) files::SetCurrentDir("/");
}

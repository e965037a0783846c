// TForm1: open, save, print, the reopen list and dropped files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/LocalUrl.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/Printer.h"

namespace {
// Each filter is pairs of description and patterns separated by '|'; the open dialog is given
// index 1, the first pair, which lists every kind.
const char* const kOpenFilter =
    "イメージ (*.bmp;*.jpg;*.jpeg;*gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|ビットマップ (*.bmp)|*.bmp|"
    "ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|ＧＩＦﾌｧｲﾙ(*.gif)|*.gif|ＰＮＧﾌｧｲﾙ(*.png)|*.png";
// The indexes run 1 for BMP, 2 for JPEG, 3 for GIF and 4 for PNG; SaveAs1Click picks from them by
// the current file's extension.
const char* const kSaveFilter =
    "ビットマップ (*.bmp)|*.bmp|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif|PNGﾌｧｲﾙ(*.png)|*.png";
}  // namespace

// The picture read ahead is dropped before another becomes the working picture; the callers that
// want one read ahead call StartReadAhead afterwards.
void TForm1::TakePicture(TLoadedPicture picture, const std::string& name, TTakeWay way) {
  d->ReadAhead.Drop();
  Show(d->WorkPicture.Take(std::move(picture), name, way));
}

// The picture comes from one of three places: a picture read ahead under this name, a pending
// preload of the same name, or a new load bounded by the view's pixel size. Returns false only
// when the load is empty, after the error message.
bool TForm1::OpenPicture(const std::string& name, TTakeWay way) {
  Work();  // the picture before, whole: a list click keeps it one step back
  // Each call gets a new serial, so a decode finishing for an earlier call no longer matches and
  // is ignored by PictureDecoded.
  const uint64_t serial = ++d->LoadingSerial;
  auto decoded = [this, serial] {
    // Queued, so PictureDecoded runs later from the event loop, never inside the call that reports
    // the decode.
    QMetaObject::invokeMethod(
        this, [this, serial] { PictureDecoded(serial); }, Qt::QueuedConnection);
  };
  std::unique_ptr<TPictureLoad> load;
  std::optional<TAheadPicture> ahead = d->ReadAhead.Take(name);
  if (ahead) {
    // Painted first, taken into the history right after.
    load = std::make_unique<TPictureLoad>(name, std::move(ahead->Picture), std::move(ahead->Look));
    // The queued call settles this picture right after OpenPicture returns, once the reduced look
    // is shown.
    decoded();
  } else if (d->Preload.valid() && d->PreloadName == name) {
    load = d->Preload.get();  // a failure is thrown here, as a decode now would throw it
    load->SetFullIn(decoded);
  } else {
    d->ReadAhead.Drop();  // its memory goes before the new picture's comes
    const QSize view = FirstLookBound();
    load = std::make_unique<TPictureLoad>(name, view.width(), view.height(), decoded);
  }
  if (load->Empty()) {
    TheUi().MessageBox(mtError, mbOK, NoPictureText(name));
    return false;
  }
  // A full picture that did not come from the read-ahead is taken at once; a reduced first look
  // waits in d->Loading until SettlePicture.
  if (!load->Reduced() && !ahead) {
    TakePicture(load->Settle(), name, way);
    StartReadAhead();
    return true;
  }
  // Remembered in the size of the load, so that SettlePicture can restore it if taking the picture
  // leaves another frame.
  d->LoadingFrame = {0, 0, load->Width(), load->Height()};
  d->LoadingWay = way;
  d->Loading = std::move(load);
  Show({.Picture = true, .Size = true, .Frame = true, .FileName = true, .History = true, .Info = true});
  // The paint begins the full decode; a window that paints nothing now (minimised) begins it
  // here. At start-up the window's first paint follows its showing.
  if (isVisible())
    QTimer::singleShot(0, this, [this, serial] {
      // Does nothing if a later open bumped the serial or SettlePicture already emptied
      // d->Loading.
      if (d->Loading && d->LoadingSerial == serial) d->Loading->Begin();
    });
  return true;
}

// Returns device pixels: a view of 800 × 600 at a ratio of 1.5 gives 1200 × 900.
QSize TForm1::FirstLookBound() const {
  // Before the window is shown its view has no size yet: the screen bounds it.
  const QSize view = isVisible() ? d->PaintBox1->size() : screen()->availableGeometry().size();
  const qreal dpr = devicePixelRatioF();
  return {int(view.width() * dpr), int(view.height() * dpr)};
}

void TForm1::PictureDecoded(uint64_t serial) {
  if (d->Loading && d->LoadingSerial == serial) Guard([this] { SettlePicture(); });
}

void TForm1::SettlePicture() {
  if (!d->Loading) return;
  // Out of d first: from here on the view shows the working picture.
  const std::unique_ptr<TPictureLoad> load = std::move(d->Loading);
  TLoadedPicture picture;
  try {
    THourGlassCursor hourGlass;
    picture = load->Settle();
  } catch (...) {
    // Not taken, as a picture that cannot be read at all: at start-up the start picture shows.
    if (d->LoadingWay == TTakeWay::Started) {
      TLoadedPicture start;
      start.Bitmap.Assign(d->Image1);
      d->WorkPicture.RestoreNames(d->WorkPicture.Names().CurrentFolder, "");
      TakePicture(std::move(start), "", TTakeWay::Started);
      ClearFileList();
    } else {
      ShowPicture(false);
    }
    // The error goes on to the caller's Guard after the view has been put right.
    throw;
  }
  // Copied before TakePicture, which may change the working frame.
  const TRect frame = d->LoadingFrame;
  TakePicture(std::move(picture), load->FileName(), d->LoadingWay);
  if (frame != d->WorkPicture.Frame()) Show(d->WorkPicture.SetFrame(frame));
  StartReadAhead();
}

void TForm1::StartReadAhead() {
  // Reads ahead only while the current row is the working picture's entry; the entry's first
  // character is a marker, hence substr(1).
  const int row = d->FileList1->currentRow();
  if (row < 0 || std::size_t(row) >= d->Entries.size() ||
      d->Entries[std::size_t(row)].substr(1) != d->WorkPicture.Names().CurrentFileName)
    return;
  // The step is 1 after a click or PageDown and -1 after PageUp: from row 3 with PageUp, row 2 is
  // read ahead.
  const int next = row + d->ReadAheadStep;
  // Only entries starting with '@' are read; '#' entries are folders, as FileList1Click treats
  // them.
  if (next < 0 || std::size_t(next) >= d->Entries.size() || d->Entries[std::size_t(next)].rfind('@', 0) != 0) return;
  // After the history's copies of the pictures are written, which frees them: the picture read
  // ahead never adds to them.
  d->ReadAhead.Start(d->Entries[std::size_t(next)].substr(1), [&history = d->WorkPicture.History()] { history.Flush(); },
                     {d->PaintBox1->width(), d->PaintBox1->height(), devicePixelRatioF()});
}

// Shows the error itself; an empty result needs no further message from the caller.
std::optional<TLoadedPicture> TForm1::ReadPicture(const std::string& name) {
  std::optional<TLoadedPicture> picture = ReadPictureFile(name);
  if (!picture) TheUi().MessageBox(mtError, mbOK, NoPictureText(name));
  return picture;
}

void TForm1::File1Click(QObject*) {
  // Save, Save As and Print are enabled only while pixels are shown.
  const bool any = !ShownPixels().Empty();
  d->Save1->setEnabled(any);
  d->SaveAs1->setEnabled(any);
  d->Print1->setEnabled(any);
}

void TForm1::Open1Click(QObject*) {
  // Kept disabled through the dialog and the read; the Finish object's destructor re-enables it on
  // every way out of this method, after handling events still queued.
  d->PaintBox1->setEnabled(false);
  const TFileNames& names = Work().Names();
  TFileDialog dialog{"開く", names.CurrentFolder, kOpenFilter, names.OpenDialogFileName, "BMP", 1};
  const bool chosen = TheUi().OpenPictureDialog(dialog);
  QApplication::processEvents();
  THourGlassCursor hourGlass;
  struct Finish {
    TPaintBox* view;
    ~Finish() {
      QApplication::processEvents();
      view->setEnabled(true);
    }
  } finish{d->PaintBox1};
  if (chosen) {
    if (std::optional<TLoadedPicture> picture = ReadPicture(dialog.FileName)) {
      TakePicture(std::move(*picture), dialog.FileName, TTakeWay::Opened);
      AddToReopenList(names.CurrentFileName);
    }
  }
  // The list is refilled even when the dialog was cancelled.
  FillFileList(names.CurrentFileName);
}

// Each dropped file is one take, so the last one readable stays shown; the list is filled once, at
// the end.
void TForm1::HandleDropFiles(const std::vector<std::string>& names) {
  raise();
  activateWindow();
  for (const std::string& dropped : names) {
    // Names longer than 260 characters are skipped without a message.
    if (dropped.size() > 260) continue;
    std::optional<TLoadedPicture> picture = ReadPicture(dropped);
    if (!picture) continue;
    std::string name = dropped;
    const std::string& current = Work().Names().CurrentFileName;
    if (!current.empty() && files::ExtractFilePath(current) != files::ExtractFilePath(name) &&
        TheUi().MessageBox(mtConfirmation, mbYesNo, "フォルダーを切り替えますか？") == mrNo)
      name = files::ExtractFilePath(current) + files::ExtractFileName(name);
    TakePicture(std::move(*picture), name, TTakeWay::Dropped);
    AddToReopenList(name);
  }
  FillFileList(Work().Names().CurrentFileName);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  std::vector<std::string> names;
  // Only URLs that map to a local file are kept.
  for (const QUrl& u : e->mimeData()->urls())
    if (std::optional<std::string> path = LocalFileOfUri(u.toEncoded().toStdString())) names.push_back(std::move(*path));
  e->acceptProposedAction();
  Guard([&] { HandleDropFiles(names); });
}

void TForm1::Save1Click(QObject* Sender) {
  const std::string name = Work().Names().CurrentFileName;
  // A picture without a file name goes through Save As.
  if (name.empty()) {
    SaveAs1Click(Sender);
    return;
  }
  THourGlassCursor hourGlass;
  SaveWorkPicture(name, false);
}

void TForm1::SaveWorkPicture(const std::string& name, bool asNewPicture) {
  const TChange c = asNewPicture ? Work().SaveAs(name) : Work().Save();
  // The thumbnail is refreshed even when the name stays; the list is refilled only when the change
  // reports a new file name.
  RefreshThumbOf(name);
  if (!c.FileName) return;
  FillFileList(name);
  Show(c);
}

void TForm1::SaveAs1Click(QObject*) {
  const TFileNames& names = Work().Names();
  ChangeToFolder(names.CurrentFolder);
  const std::string ext = files::UpperCase(files::ExtractFileExt(names.CurrentFileName));
  // GIF and other extensions leave the index the user chose last.
  if (ext == ".BMP") d->SaveFilterIndex = 1;
  else if (ext == ".JPG") d->SaveFilterIndex = 2;
  else if (ext == ".PNG") d->SaveFilterIndex = 4;
  // Offered without an extension.
  const std::string offered = files::ChangeFileExt(names.SaveDialogFileName, "");
  TFileDialog dialog{"", names.CurrentFolder, kSaveFilter, offered, "BMP", d->SaveFilterIndex};
  const bool chosen = TheUi().SaveDialog(dialog);
  QApplication::processEvents();
  THourGlassCursor hourGlass;
  if (!chosen) return;
  d->SaveFilterIndex = dialog.FilterIndex;
  SaveWorkPicture(dialog.FileName, true);
}

void TForm1::Print1Click(QObject*) {
  if (!TheUi().PrintDialog(*d->Printer)) return;
  THourGlassCursor hourGlass;
  TPrintJob job(*d->Printer);
  const TBitmap& picture = Work().Bitmap();
  const int64_t W = picture.Width(), H = picture.Height();
  const int64_t PW = job.PageWidth(), PH = job.PageHeight();
  if (W <= 0 || H <= 0) return;
  // Fits the page while keeping the aspect ratio, from the top left: a 400 × 300 picture on a 4000
  // × 5000 page gives 1,200,000 < 2,000,000, so 4000 × 3000. The 64-bit products keep large sizes
  // from overflowing.
  const TRect r = H * PW < W * PH ? TRect{0, 0, int(PW), int(H * PW / W)} : TRect{0, 0, int(W * PH / H), int(PH)};
  job.Canvas().StretchDraw(r, picture);
}

void TForm1::fmenu0Click(QObject* Sender) {
  const auto* item = qobject_cast<QAction*>(Sender);
  if (!item) return;
  // The action's place among ReopenItems is its place in d->Reopen.Items.
  const auto it = std::find(d->ReopenItems.begin(), d->ReopenItems.end(), item);
  if (it == d->ReopenItems.end()) return;
  const std::string name = d->Reopen.Items[std::size_t(it - d->ReopenItems.begin())].Caption;
  if (!files::FileExists(name)) return;
  // The current picture goes into the reopen list before the read, even when the read then fails.
  AddToReopenList(Work().Names().CurrentFileName);
  THourGlassCursor hourGlass;
  std::optional<TLoadedPicture> picture = ReadPicture(name);
  if (!picture) return;
  TakePicture(std::move(*picture), name, TTakeWay::Reopened);
  FillFileList(name);
}

void TForm1::fmenuCClick(QObject*) {
  d->Reopen.Clear();
  SyncReopenMenu();
}

void TForm1::ChangeToFolder(const std::string& folder) {
  // An empty folder leaves the current directory as it is; a folder that cannot be entered leaves
  // the root as the current directory.
  if (!folder.empty() && !files::SetCurrentDir(folder)) files::SetCurrentDir("/");
}

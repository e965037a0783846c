// TForm1: the folder list beside the picture — its panel and rows with thumbnails, browsing,
// the up-folder and width commands, delete, and the renames after the shot date. The list's
// contents are model/ApUnit1Folder's, the thumbnails TThumbList's.
#include <QAbstractItemDelegate>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Glyphs.h"
#include "forms/apunit1/model/ApUnit1Folder.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/Ui.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/DoubleClick.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"

namespace {

constexpr int kRowHeight = 68;
constexpr TColor kListColour = 15716546;  // RGB 194, 208, 239
constexpr int kNarrowWidth = 248, kWideWidth = 428;

TColor ToTColor(const QColor& c) { return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

// Draws each row of the list through the form's FileList1DrawItem, on a bitmap of the row's
// size, as an owner-drawn list box of fixed rows draws on its canvas.
class TFileListDelegate : public QAbstractItemDelegate {
 public:
  explicit TFileListDelegate(TForm1& form) : QAbstractItemDelegate(form.FileList1), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int w = option.rect.width(), h = option.rect.height();
    if (w <= 0 || h <= 0) return;
    row_.Allocate(w, h, pf32bit);
    TCanvas& c = row_.Canvas();
    // The list's font and colour, as its canvas has them when a row is drawn.
    c.Font.Name = "ＭＳ ゴシック";
    c.Font.Height = -13;
    c.Font.Color = clBlack;
    c.Brush = {kListColour, bsSolid};
    c.FillRect({0, 0, w, h});
    const TOwnerDrawState state{option.state.testFlag(QStyle::State_Selected)};
    Guard([&] { form_.FileList1DrawItem(c, index.row(), {0, 0, w, h}, state); });
    painter->drawImage(option.rect.topLeft(),
                       QImage(row_.ScanLine(0), w, h, qsizetype(row_.Stride()), QImage::Format_RGB32));
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

 private:
  TForm1& form_;
  mutable TBitmap row_;
};

}  // namespace

void TForm1::BuildFolderList() {
  DrawFolderPicture(ImgFolder);
  auto* right = new QVBoxLayout(PnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);

  Panel1 = MakePanel(PnlRight, "Panel1", clTeal);
  Panel1->setFixedHeight(21);
  Panel1->setAccessibleName("同一フォルダ内の画像");
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(2, 0, 2, 0);
  bar->setSpacing(4);
  auto* width = new TClickLabel(" << ", Panel1);
  width->setObjectName("lbListWidth");
  width->setStyleSheet("color: rgb(128, 255, 128); font-weight: bold; text-decoration: underline");
  width->setCursor(Qt::PointingHandCursor);
  connect(width, &TClickLabel::clicked, this, Handler(this, &TForm1::lbListWidthClick, width));
  lbListWidth = width;
  auto* caption = new QLabel("同一フォルダ内の画像", Panel1);
  caption->setStyleSheet("color: white");
  caption->setAlignment(Qt::AlignCenter);
  caption->setAttribute(Qt::WA_TransparentForMouseEvents);  // the caption is the bar's own area
  OnDoubleClick(Panel1, [this] { Panel1DblClick(); });
  sBtnUpFolder = MakeButton(Panel1, "sBtnUpFolder", "", "一つ上のフォルダへ");
  sBtnUpFolder->setAccessibleName("一つ上のフォルダへ");
  sBtnUpFolder->setIcon(ToolGlyph(TToolGlyph::UpFolder));
  sBtnUpFolder->setIconSize(QSize(16, 16));
  sBtnUpFolder->setFixedSize(22, 19);
  sBtnUpFolder->setAutoRaise(true);
  connect(sBtnUpFolder, &QToolButton::clicked, this, Handler(this, &TForm1::sBtnUpFolderClick, sBtnUpFolder));
  bar->addWidget(lbListWidth);
  bar->addWidget(caption, 1);
  bar->addWidget(sBtnUpFolder);
  right->addWidget(Panel1);

  FileList1 = new QListWidget(PnlRight);
  FileList1->setObjectName("FileList1");
  SetColour(FileList1, kListColour, QPalette::Base);
  QFont listFont("ＭＳ ゴシック");
  listFont.setPixelSize(13);
  FileList1->setFont(listFont);
  FileList1->setUniformItemSizes(true);
  FileList1->setSelectionMode(QAbstractItemView::SingleSelection);
  FileList1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  FileList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FileList1->setItemDelegate(new TFileListDelegate(*this));
  right->addWidget(FileList1);
  right->addStretch(1);  // below the list's whole rows

  Panel4 = MakePanel(PnlRight, "Panel4", 16761024);
  Panel4->setFixedHeight(22);
  auto* bottom = new QHBoxLayout(Panel4);
  bottom->setContentsMargins(4, 0, 4, 0);
  lbFileSu = new QLabel(Panel4);
  lbFileSu->setObjectName("lbFileSu");
  lbFileSu->setFont(listFont);
  Label5 = new QLabel("PageUp/Downｷｰﾌｧｲﾙ切り替え.", Panel4);
  Label5->setObjectName("Label5");
  bottom->addWidget(lbFileSu);
  bottom->addSpacing(6);
  bottom->addWidget(Label5, 1);
  right->addWidget(Panel4);
  // Once every control exists, as the filter reads them all.
  FileList1->installEventFilter(this);              // its keys go through FileList1KeyDown
  FileList1->viewport()->installEventFilter(this);  // its clicks through FileList1Click
  PnlRight->installEventFilter(this);               // its height in whole rows

  auto separator = [](QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    return a;
  };
  PopupMenu1 = new QMenu(FileList1);
  PopupMenu1->setObjectName("PopupMenu1");
  DateRename1 = MenuItem(PopupMenu1, "DateRename1", "撮影日時にリネーム", &TForm1::DateRename1Click);
  Delete1 = MenuItem(PopupMenu1, "Delete1", "選択ﾌｧｲﾙを削除", &TForm1::Delete1Click);
  N11 = separator(PopupMenu1, "N11");
  N4 = MenuItem(PopupMenu1, "N4", "全て撮影日付にﾘﾈｰﾑ", &TForm1::AllRename1);
  N5 = separator(PopupMenu1, "N5");

  Folder1 = new QMenu("フォルダー・一括操作(&T)", this);
  Folder1->setObjectName("Folder1");
  menuBar()->insertMenu(Help1->menuAction(), Folder1);
  N10 = MenuItem(Folder1, "N10", "全て撮影日付にﾘﾈｰﾑ", &TForm1::AllRename1);

  Timer100 = new QTimer(this);
  Timer100->setObjectName("Timer100");
  Timer100->setInterval(100);
  connect(Timer100, &QTimer::timeout, this, [this] { Guard([this] { Timer100Timer(); }); });
}

bool TForm1::FolderListEvent(QObject* watched, QEvent* e) {
  if (watched == PnlRight && e->type() == QEvent::Resize) {
    // Whole rows only, as a list box of integral height; the panel shows below them.
    const int frame = 2 * FileList1->frameWidth();
    const int room = PnlRight->height() - Panel1->height() - Panel4->height() - frame;
    FileList1->setFixedHeight(std::max(room / kRowHeight, 1) * kRowHeight + frame);
    return false;
  }
  if (watched != FileList1->viewport()) return false;
  const auto* m = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (m->button() == Qt::RightButton) {
        // The popup acts on the current picture: the selection stays where it is.
        PopupMenu1->popup(m->globalPosition().toPoint());
        return true;
      }
      fileListPressRow_ = m->button() == Qt::LeftButton ? FileList1->indexAt(m->position().toPoint()).row() : -1;
      return false;
    case QEvent::MouseMove:
      // Dragging over the rows does not move the selection away from the row pressed.
      return m->buttons() != Qt::NoButton;
    case QEvent::MouseButtonDblClick:
      // Its press and release are those of the click before it, which opened the entry already.
      fileListPressRow_ = -1;
      return true;
    case QEvent::MouseButtonRelease: {
      const int pressed = std::exchange(fileListPressRow_, -1);
      if (m->button() == Qt::LeftButton && pressed >= 0 &&
          FileList1->indexAt(m->position().toPoint()).row() == pressed)
        Guard([this] { FileList1Click(FileList1); });
      return false;
    }
    default:
      return false;
  }
}

void TForm1::FillFileList(const std::string& name) {
  const std::vector<std::string> entries = FolderEntries(name);
  QStringList items;
  items.reserve(qsizetype(entries.size()));
  for (const std::string& e : entries) items.append(QString::fromStdString(e));
  FileList1->clear();
  FileList1->addItems(items);
  FileList1->setCurrentRow(EntryIndexOf(entries, name));
  {
    THourGlassCursor hourGlass;
    Thumbs.SyncThumbIndex(entries);
  }
  ShowFileCount();
}

void TForm1::RefreshThumbOf(const std::string& name) {
  const int row = Thumbs.RefreshThumbOf(name);
  if (QListWidgetItem* item = FileList1->item(row)) FileList1->viewport()->update(FileList1->visualItemRect(item));
}

void TForm1::ShowFileCount() {
  lbFileSu->setText(QString::asprintf("(%3d/%d)", FileList1->currentRow() + 1, FileList1->count()));
}

void TForm1::FileList1Click(QObject*) {
  const int row = FileList1->currentRow();
  if (row >= 0) {
    const std::string entry = FileList1->item(row)->text().toStdString();
    const std::string path = entry.substr(std::min<std::size_t>(1, entry.size()), 999);
    if (!entry.empty() && entry[0] == '#') {
      // Into the folder: the picture shown keeps showing, under its name in that folder.
      FileNames.CurrentFileName = path + "/" + files::ExtractFileName(FileNames.CurrentFileName);
      FileNames.CurrentFolder = files::ExtractFilePath(FileNames.CurrentFileName);
      FileNames.OpenDialogFileName = FileNames.SaveDialogFileName = FileNames.CurrentFileName;
      setWindowTitle(QString::fromStdString(TitlePrefix + FileNames.CurrentFileName));
      FillFileList(FileNames.CurrentFileName);
    } else {
      // One undo step leads back to the picture shown before.
      ResetUndo();
      PushUndo(false);
      CmdUnDo->setEnabled(false);
      ShowHourGlass();
      if (LoadWorkPicture(path)) {
        FileNames.SaveDialogFileName = FileNames.CurrentFileName = path;
        FileNames.CurrentFolder = files::ExtractFilePath(path);
        PushUndo(false);
        ShowPicture(true);
        AddToReopenList(path);
      } else {
        ShowPicture(false);  // away with the hour glass
      }
    }
  }
  ShowFileCount();
}

void TForm1::FileList1KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
    // One entry per key, as Up and Down would step; with nothing selected the first entry.
    const int row = FileList1->currentRow() < 0 ? 0 : FileList1->currentRow() + (Key == Qt::Key_PageUp ? -1 : 1);
    if (row >= 0 && row < FileList1->count()) {
      FileList1->setCurrentRow(row);
      FileList1Click(FileList1);
    }
    return;
  }
  FormKeyDown(Key, Shift);
}

void TForm1::FileList1DrawItem(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (State.Selected) {
    Canvas.Brush.Color = ToTColor(FileList1->palette().color(QPalette::Highlight));
    Canvas.FillRect(Rect);
  }
  Thumbs.DrawThumbItem(Canvas, Index, Rect, State, ImgFolder);
}

void TForm1::Timer100Timer() {
  const int last = FileList1->count() - 1;
  const QModelIndex top = FileList1->indexAt(QPoint(0, 0));
  const int focus = (top.isValid() ? top.row() : 0) + 5;
  Thumbs.ThumbFocusIndex = focus < last ? focus : last;
  std::vector<int> rows;
  Thumbs.MakeSomeThumbnails(&rows);
  // Only the rows that got a thumbnail are drawn again.
  for (const int row : rows)
    if (QListWidgetItem* item = FileList1->item(row)) FileList1->viewport()->update(FileList1->visualItemRect(item));
}

void TForm1::sBtnUpFolderClick(QObject*) {
  FileNames.CurrentFileName = UpFolderName(FileNames.CurrentFileName);
  FileNames.CurrentFolder = files::ExtractFilePath(FileNames.CurrentFileName);
  FileNames.OpenDialogFileName = FileNames.SaveDialogFileName = FileNames.CurrentFileName;
  setWindowTitle(QString::fromStdString(TitlePrefix + FileNames.CurrentFileName));
  FillFileList(FileNames.CurrentFileName);
}

void TForm1::lbListWidthClick(QObject*) {
  const bool narrow = lbListWidth->text().contains("<<");
  lbListWidth->setText(narrow ? " >> " : " << ");
  // The panel's maximum width limits the wide state; the view takes the rest.
  const QList<int> sizes = SplitterRight->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int w = std::min(narrow ? kWideWidth : kNarrowWidth, PnlRight->maximumWidth());
  SplitterRight->setSizes({total - w, w});
}

void TForm1::Panel1DblClick() {
  Thumbs.SaveThumbSheet(files::ExtractFilePath(startup_.ProgramFile), DataFolder);
}

void TForm1::Delete1Click(QObject*) {
  const std::string name = FileNames.CurrentFileName;
  if (name.empty()) return;
  if (TheUi().MessageBox(mtWarning, mbOKCancel, files::ExtractFileName(name) + "を削除します．\nよろしいですか？") !=
      mrOk)
    return;
  MoveToBackup(name);
  const int row = FileList1->currentRow();
  FillFileList(name);
  FileList1->setCurrentRow(RowAfterDelete(row, FileList1->count()));
  if (FileList1->currentRow() >= 0) FileList1Click(FileList1);
}

void TForm1::DateRename1Click(QObject*) {
  const std::string name = FileNames.CurrentFileName;
  if (PictureFormatOf(name) != PictureFormat::Jpeg) {
    TheUi().ShowMessage(name + "\nは写真ファイルではありません。");
    return;
  }
  // Only the EXIF shot date counts here, not the name or the file time.
  PictureInfo info;
  ReadExifInfo(info, name);
  const std::string shotDate = info.ShotDate;
  const std::string newName = ShotDateTarget(name, shotDate);
  if (newName.empty()) {
    TheUi().ShowMessage(name + "\nは撮影日時の記録がありません。");
    return;
  }
  if (TheUi().MessageBox(mtConfirmation, mbOKCancel,
                         "現：" + name + "\n新：" + newName + "\nリネームしてよろしいですか？") != mrOk)
    return;
  // Exactly the name confirmed: when it was taken meanwhile, or the folder refuses, the file
  // stays where it is and the user learns why.
  std::string why;
  if (newName != name && !files::RenameFile(name, newName, &why)) {
    TheUi().MessageBox(mtError, mbOK, "リネームできません。\n現：" + name + "\n新：" + newName + "\n" + why);
    return;
  }
  FileNames.CurrentFileName = newName;
  std::exception_ptr failure;
  try {
    SetFileTimeByShotDate(newName, shotDate);
  } catch (...) {
    failure = std::current_exception();
  }
  RefillAfterRename(false, failure);
}

void TForm1::AllRename1(QObject*) {
  if (TheUi().MessageBox(mtConfirmation, mbOKCancel,
                         "フォルダー内写真(*.jpg)ファイル名を全て撮影日付にリネームします．\nよろしいですか？") != mrOk)
    return;
  std::vector<std::string> entries;
  entries.reserve(std::size_t(FileList1->count()));
  for (int i = 0; i < FileList1->count(); ++i) entries.push_back(FileList1->item(i)->text().toStdString());
  std::exception_ptr failure;
  try {
    RenameAllToShotDate(entries, FileNames.CurrentFileName);
  } catch (...) {
    failure = std::current_exception();
  }
  RefillAfterRename(true, failure);
}

void TForm1::RefillAfterRename(bool dropThumbnails, std::exception_ptr failure) {
  if (dropThumbnails) {
    FileList1->clear();
    Thumbs.SyncThumbIndex({});
  }
  FillFileList(FileNames.CurrentFileName);
  if (FileList1->currentRow() >= 0) FileList1Click(FileList1);
  if (failure) std::rethrow_exception(failure);
}

// TForm1: the folder list beside the picture — its panel and rows with thumbnails, browsing,
// the up-folder and width commands, delete, the renames after the shot date, and whether PNG
// files are listed. The list's contents are model/ApUnit1Folder's, the thumbnails TThumbList's.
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
#include "forms/apunit1/ApUnit1Private.h"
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

// What a screen reader says for the row: the name with its kind, size and date, not the entry.
void SpeakRow(QListWidget* list, const TThumbList& thumbs, int row) {
  QListWidgetItem* item = list->item(row);
  if (item && std::size_t(row) < thumbs.ThumbIndex().size())
    item->setData(Qt::AccessibleTextRole, QString::fromStdString(ThumbItemSpoken(thumbs.ThumbIndex()[std::size_t(row)])));
}

// Draws each row of the list through the form's FileList1DrawItem, on a bitmap of the row's
// size, as an owner-drawn list box of fixed rows draws on its canvas.
class TFileListDelegate : public QAbstractItemDelegate {
 public:
  TFileListDelegate(TForm1& form, QObject* parent) : QAbstractItemDelegate(parent), form_(form) {}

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
  DrawFolderPicture(d->ImgFolder);
  auto* right = new QVBoxLayout(d->PnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);

  d->Panel1 = MakePanel(d->PnlRight, "Panel1", clTeal);
  d->Panel1->setFixedHeight(21);
  d->Panel1->setAccessibleName("同一フォルダ内の画像");
  auto* bar = new QHBoxLayout(d->Panel1);
  bar->setContentsMargins(2, 0, 2, 0);
  bar->setSpacing(4);
  auto* width = new TClickLabel(" << ", d->Panel1);
  width->setObjectName("lbListWidth");
  width->setStyleSheet("color: rgb(128, 255, 128); font-weight: bold; text-decoration: underline");
  width->setCursor(Qt::PointingHandCursor);
  connect(width, &TClickLabel::clicked, this, Handler(this, &TForm1::lbListWidthClick, width));
  d->lbListWidth = width;
  auto* caption = new QLabel("同一フォルダ内の画像", d->Panel1);
  caption->setStyleSheet("color: white");
  caption->setAlignment(Qt::AlignCenter);
  caption->setAttribute(Qt::WA_TransparentForMouseEvents);  // the caption is the bar's own area
  OnDoubleClick(d->Panel1, [this] { Panel1DblClick(); });
  d->sBtnUpFolder = MakeButton(d->Panel1, "sBtnUpFolder", "", "一つ上のフォルダへ");
  d->sBtnUpFolder->setAccessibleName("一つ上のフォルダへ");
  d->sBtnUpFolder->setIcon(ToolGlyph(TToolGlyph::UpFolder));
  d->sBtnUpFolder->setIconSize(QSize(16, 16));
  d->sBtnUpFolder->setFixedSize(22, 19);
  d->sBtnUpFolder->setAutoRaise(true);
  connect(d->sBtnUpFolder, &QToolButton::clicked, this, Handler(this, &TForm1::sBtnUpFolderClick, d->sBtnUpFolder));
  bar->addWidget(d->lbListWidth);
  bar->addWidget(caption, 1);
  bar->addWidget(d->sBtnUpFolder);
  right->addWidget(d->Panel1);

  d->FileList1 = new QListWidget(d->PnlRight);
  d->FileList1->setObjectName("FileList1");
  d->FileList1->setAccessibleName("同一フォルダ内の画像");
  SetColour(d->FileList1, kListColour, QPalette::Base);
  QFont listFont("ＭＳ ゴシック");
  listFont.setPixelSize(13);
  d->FileList1->setFont(listFont);
  d->FileList1->setUniformItemSizes(true);
  d->FileList1->setSelectionMode(QAbstractItemView::SingleSelection);
  d->FileList1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  d->FileList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  d->FileList1->setItemDelegate(new TFileListDelegate(*this, d->FileList1));
  right->addWidget(d->FileList1);
  right->addStretch(1);  // below the list's whole rows

  d->Panel4 = MakePanel(d->PnlRight, "Panel4", 16761024);
  d->Panel4->setFixedHeight(22);
  auto* bottom = new QHBoxLayout(d->Panel4);
  bottom->setContentsMargins(4, 0, 4, 0);
  d->lbFileSu = new QLabel(d->Panel4);
  d->lbFileSu->setObjectName("lbFileSu");
  d->lbFileSu->setAccessibleDescription("一覧の中の位置と数");
  d->lbFileSu->setFont(listFont);
  d->Label5 = new QLabel("PageUp/Downｷｰﾌｧｲﾙ切り替え.", d->Panel4);
  d->Label5->setObjectName("Label5");
  bottom->addWidget(d->lbFileSu);
  bottom->addSpacing(6);
  bottom->addWidget(d->Label5, 1);
  right->addWidget(d->Panel4);
  // Once every control exists, as the filter reads them all.
  d->FileList1->installEventFilter(this);              // its keys go through FileList1KeyDown
  d->FileList1->viewport()->installEventFilter(this);  // its clicks through FileList1Click
  d->PnlRight->installEventFilter(this);               // its height in whole rows

  auto separator = [](QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    return a;
  };
  d->PopupMenu1 = new QMenu(d->FileList1);
  d->PopupMenu1->setObjectName("PopupMenu1");
  d->PopupMenu1->setAccessibleName("フォルダー一覧のメニュー");
  d->DateRename1 = MenuItem(d->PopupMenu1, "DateRename1", "撮影日時にリネーム", &TForm1::DateRename1Click);
  d->Delete1 = MenuItem(d->PopupMenu1, "Delete1", "選択ﾌｧｲﾙを削除", &TForm1::Delete1Click);
  d->N11 = separator(d->PopupMenu1, "N11");
  d->N4 = MenuItem(d->PopupMenu1, "N4", "全て撮影日付にﾘﾈｰﾑ", &TForm1::AllRename1);
  d->N5 = separator(d->PopupMenu1, "N5");

  d->Folder1 = new QMenu("フォルダー・一括操作(&T)", this);
  d->Folder1->setObjectName("Folder1");
  menuBar()->insertMenu(d->Help1->menuAction(), d->Folder1);
  d->N10 = MenuItem(d->Folder1, "N10", "全て撮影日付にﾘﾈｰﾑ", &TForm1::AllRename1);

  d->Timer100 = new QTimer(this);
  d->Timer100->setObjectName("Timer100");
  d->Timer100->setInterval(100);
  connect(d->Timer100, &QTimer::timeout, this, [this] { Guard([this] { Timer100Timer(); }); });
}

bool TForm1::FolderListEvent(QObject* watched, QEvent* e) {
  if (watched == d->PnlRight && e->type() == QEvent::Resize) {
    // Whole rows only, as a list box of integral height; the panel shows below them.
    const int frame = 2 * d->FileList1->frameWidth();
    const int room = d->PnlRight->height() - d->Panel1->height() - d->Panel4->height() - frame;
    d->FileList1->setFixedHeight(std::max(room / kRowHeight, 1) * kRowHeight + frame);
    return false;
  }
  if (watched != d->FileList1->viewport()) return false;
  const auto* m = dynamic_cast<const QMouseEvent*>(e);
  if (!m) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (m->button() == Qt::RightButton) {
        // The popup acts on the current picture: the selection stays where it is.
        d->PopupMenu1->popup(m->globalPosition().toPoint());
        return true;
      }
      d->FileListPressRow = m->button() == Qt::LeftButton ? d->FileList1->indexAt(m->position().toPoint()).row() : -1;
      return false;
    case QEvent::MouseMove:
      // Dragging over the rows does not move the selection away from the row pressed.
      return m->buttons() != Qt::NoButton;
    case QEvent::MouseButtonDblClick:
      // Its press and release are those of the click before it, which opened the entry already.
      d->FileListPressRow = -1;
      return true;
    case QEvent::MouseButtonRelease: {
      const int pressed = std::exchange(d->FileListPressRow, -1);
      if (m->button() == Qt::LeftButton && pressed >= 0 &&
          d->FileList1->indexAt(m->position().toPoint()).row() == pressed) {
        d->ReadAheadStep = 1;
        Guard([this] { FileList1Click(d->FileList1); });
      }
      return false;
    }
    default:
      return false;
  }
}

void TForm1::BuildFolderOptions() {
  d->N12 = d->Folder1->addSeparator();
  d->N12->setObjectName("N12");
  d->ListPng = MenuItem(d->Folder1, "ListPng", "PNG も一覧に表示", &TForm1::ListPngClick);
  d->ListPng->setCheckable(true);
}

void TForm1::ListPngClick(QObject*) {
  // The list follows at once; the picture shown and its row stay.
  FillFileList(ShownName());
}

void TForm1::FillFileList(const std::string& name) {
  d->Entries = FolderEntries(name, d->ListPng->isChecked());
  const std::vector<std::string>& entries = d->Entries;
  QStringList items;
  items.reserve(qsizetype(entries.size()));
  for (const std::string& e : entries) items.append(QString::fromStdString(e));
  d->FileList1->clear();
  d->FileList1->addItems(items);
  d->FileList1->setCurrentRow(EntryIndexOf(entries, name));
  {
    THourGlassCursor hourGlass;
    d->Thumbs.SyncThumbIndex(entries);
  }
  for (int row = 0; row < d->FileList1->count(); ++row) SpeakRow(d->FileList1, d->Thumbs, row);
  ShowFileCount();
}

void TForm1::ClearFileList() {
  d->FileList1->clear();
  d->Entries.clear();
  d->Thumbs.SyncThumbIndex({});
}

void TForm1::RefreshThumbOf(const std::string& name) {
  const int row = d->Thumbs.RefreshThumbOf(name);
  SpeakRow(d->FileList1, d->Thumbs, row);
  if (QListWidgetItem* item = d->FileList1->item(row)) d->FileList1->viewport()->update(d->FileList1->visualItemRect(item));
}

void TForm1::ShowFileCount() {
  d->lbFileSu->setText(QString::asprintf("(%3d/%d)", d->FileList1->currentRow() + 1, d->FileList1->count()));
}

void TForm1::FileList1Click(QObject*) {
  const int row = d->FileList1->currentRow();
  if (row >= 0 && std::size_t(row) < d->Entries.size()) {
    const std::string entry = d->Entries[std::size_t(row)];
    const std::string path = entry.substr(std::min<std::size_t>(1, entry.size()), 999);
    if (!entry.empty() && entry[0] == '#') {
      d->ReadAhead.Drop();
      // Into the folder: the picture shown keeps showing, under its name in that folder.
      Show(Work().MoveTo(path + "/" + files::ExtractFileName(Work().Names().CurrentFileName)));
      FillFileList(Work().Names().CurrentFileName);
    } else {
      // One undo step leads back to the picture shown before.
      ShowHourGlass();
      if (OpenPicture(path, TTakeWay::ListClicked)) {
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
    const int row = d->FileList1->currentRow() < 0 ? 0 : d->FileList1->currentRow() + (Key == Qt::Key_PageUp ? -1 : 1);
    if (row >= 0 && row < d->FileList1->count()) {
      d->ReadAheadStep = Key == Qt::Key_PageUp ? -1 : 1;
      d->FileList1->setCurrentRow(row);
      FileList1Click(d->FileList1);
    }
    return;
  }
  FormKeyDown(Key, Shift);
}

void TForm1::FileList1DrawItem(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (State.Selected) {
    Canvas.Brush.Color = ToTColor(d->FileList1->palette().color(QPalette::Highlight));
    Canvas.FillRect(Rect);
  }
  d->Thumbs.DrawThumbItem(Canvas, Index, Rect, State, d->ImgFolder);
}

void TForm1::Timer100Timer() {
  const int last = d->FileList1->count() - 1;
  const QModelIndex top = d->FileList1->indexAt(QPoint(0, 0));
  const int focus = (top.isValid() ? top.row() : 0) + 5;
  d->Thumbs.ThumbFocusIndex = focus < last ? focus : last;
  std::vector<int> rows;
  d->Thumbs.MakeSomeThumbnails(&rows);
  // Only the rows that got a thumbnail are drawn again.
  for (const int row : rows) SpeakRow(d->FileList1, d->Thumbs, row);
  for (const int row : rows)
    if (QListWidgetItem* item = d->FileList1->item(row)) d->FileList1->viewport()->update(d->FileList1->visualItemRect(item));
}

void TForm1::sBtnUpFolderClick(QObject*) {
  d->ReadAhead.Drop();
  Show(Work().MoveTo(UpFolderName(Work().Names().CurrentFileName)));
  FillFileList(Work().Names().CurrentFileName);
}

void TForm1::lbListWidthClick(QObject*) {
  const bool narrow = d->lbListWidth->text().contains("<<");
  d->lbListWidth->setText(narrow ? " >> " : " << ");
  // The panel's maximum width limits the wide state; the view takes the rest.
  const QList<int> sizes = d->SplitterRight->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int w = std::min(narrow ? kWideWidth : kNarrowWidth, d->PnlRight->maximumWidth());
  d->SplitterRight->setSizes({total - w, w});
}

void TForm1::Panel1DblClick() {
  d->Thumbs.SaveThumbSheet(files::ExtractFilePath(d->Startup.ProgramFile), d->DataFolder);
}

void TForm1::Delete1Click(QObject*) {
  const std::string name = Work().Names().CurrentFileName;
  if (name.empty()) return;
  if (TheUi().MessageBox(mtWarning, mbOKCancel, files::ExtractFileName(name) + "を削除します．\nよろしいですか？") !=
      mrOk)
    return;
  // A refused delete leaves the picture, and an older backup, as they were.
  std::string why;
  if (!MoveToBackup(name, &why)) {
    TheUi().MessageBox(mtError, mbOK, "削除できません。\n" + name + "\n" + why);
    return;
  }
  const int row = d->FileList1->currentRow();
  FillFileList(name);
  d->FileList1->setCurrentRow(RowAfterDelete(row, d->FileList1->count()));
  if (d->FileList1->currentRow() >= 0) FileList1Click(d->FileList1);
}

void TForm1::DateRename1Click(QObject*) {
  const std::string name = Work().Names().CurrentFileName;
  if (PictureFormatOf(name) != PictureFormat::Jpeg) {
    TheUi().ShowMessage(name + "\nは写真ファイルではありません。");
    return;
  }
  // Only the EXIF shot date counts here, not the name or the file time.
  PictureInfo info;
  ReadExifInfo(info, name);
  const std::string shotDate = info.ShotDate;
  const std::vector<std::string> names = ShotDateNames(name, shotDate);
  if (names.empty()) {
    TheUi().ShowMessage(name + "\nは撮影日時の記録がありません。");
    return;
  }
  const std::string newName = ShotDateTarget(name, shotDate);
  if (newName.empty()) {
    TheUi().MessageBox(mtError, mbOK, "リネームできません。\n現：" + name + "\n" + ShotDateNamesTaken(names));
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
  Work().Renamed(newName);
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
  const std::vector<std::string> entries = d->Entries;
  std::string current = Work().Names().CurrentFileName;
  std::vector<TRenameFailure> failed;
  std::exception_ptr failure;
  try {
    RenameAllToShotDate(entries, current, failed);
  } catch (...) {
    failure = std::current_exception();
  }
  Work().Renamed(current);
  RefillAfterRename(true);
  if (!failed.empty()) TheUi().MessageBox(mtError, mbOK, RenameFailuresText(failed));
  if (failure) std::rethrow_exception(failure);
}

void TForm1::RefillAfterRename(bool dropThumbnails, std::exception_ptr failure) {
  if (dropThumbnails) ClearFileList();
  FillFileList(Work().Names().CurrentFileName);
  if (d->FileList1->currentRow() >= 0) FileList1Click(d->FileList1);
  if (failure) std::rethrow_exception(failure);
}

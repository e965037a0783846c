// TForm1: the clipboard, the memory slot and the pastes — copy and copy-and-erase, the pastes as a
// new picture, into the frame, beside the picture and through the soft patterns, the memory
// picture, and the two previews on the tool bar. The pixel work is imgtools'; the clipboard is
// reached only through platform/Clipboard.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <cstdio>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1Clipboard.h"
#include "imgtools/ImgtoolsPaste.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/QtBitmap.h"
#include "platform/Ui.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"
#include "platform/widgets/SpeedButton.h"

namespace {

constexpr int kPreviewSize = 48;

// A 48 × 48 preview: a picture fitted on silver, or, without one, "なし" on grey.
QPixmap Preview(const TBitmap* picture) {
  TBitmap p;
  p.SetPixelFormat(pf32bit);
  p.SetSize(kPreviewSize, kPreviewSize);
  if (picture) {
    FitPictureInBox(p, 0, 0, kPreviewSize, kPreviewSize, *picture);
  } else {
    TCanvas& c = p.Canvas();
    c.Brush.Color = RGB(128, 128, 128);
    c.FillRect({0, 0, kPreviewSize, kPreviewSize});
    c.TextOut(10, 16, "なし");
  }
  return QPixmap::fromImage(ToQImage(p));
}

TClickLabel* MakePreview(QWidget* parent, const char* name, const char* spoken, const char* hint) {
  auto* l = new TClickLabel(parent);
  l->setObjectName(name);
  l->setFixedSize(kPreviewSize, kPreviewSize);
  l->setScaledContents(true);
  l->setPixmap(Preview(nullptr));
  l->setToolTip(QString::fromUtf8(hint));
  l->setAccessibleName(QString::fromUtf8(spoken));
  l->setAccessibleDescription(l->toolTip());
  return l;
}

// The clipboard's picture, or false after telling the user there is none.
bool ClipboardPictureOrMessage(TBitmap& picture) {
  if (GetClipboardPicture(picture)) return true;
  TheUi().ShowMessage("クリップボードに画像はありません.");
  return false;
}

}  // namespace

void TForm1::BuildClipboardBar(QHBoxLayout* bar) {
  bar->addSpacing(8);
  ImageM = MakePreview(Panel2, "ImageM", "メモリー", "メモリーの画像（クリックで呼び出し）");
  ExchangeMem1 = new TClickLabel("⇔", Panel2);
  ExchangeMem1->setObjectName("ExchangeMem1");
  QFont bold = ExchangeMem1->font();
  bold.setBold(true);
  bold.setUnderline(true);
  ExchangeMem1->setFont(bold);
  ExchangeMem1->setCursor(Qt::PointingHandCursor);
  ExchangeMem1->setToolTip("メモリーとクリップボードの画像を入れ替えます");
  ExchangeMem1->setAccessibleName(ExchangeMem1->text());
  ExchangeMem1->setAccessibleDescription(ExchangeMem1->toolTip());
  ImageC = MakePreview(Panel2, "ImageC", "クリップボード",
                       "クリップボードの画像（クリックで画像と同じ大きさの切り出し範囲）");
  bar->addWidget(ImageM);
  bar->addWidget(ExchangeMem1);
  bar->addWidget(ImageC);
  connect(ImageM, &TClickLabel::clicked, this, Handler(this, &TForm1::MemoryRecallClick, ImageM));
  connect(ExchangeMem1, &TClickLabel::clicked, this, Handler(this, &TForm1::ExchangeMem1Click, ExchangeMem1));
  connect(ImageC, &TClickLabel::clicked, this, Handler(this, &TForm1::ImageCClick, ImageC));

  // The four pattern pastes in a row under their label.
  bar->addSpacing(8);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  LbTransparentPaste = new QLabel("透過貼り付け", Panel2);
  LbTransparentPaste->setObjectName("LbTransparentPaste");
  LbTransparentPaste->setStyleSheet("font-size: 11px");
  column->addWidget(LbTransparentPaste);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  struct Button {
    TSpeedButton** button;
    const char *name, *caption, *hint;
  } const buttons[] = {
      {&CmdPaste0, "CmdPaste0", "0", "透過貼り付け（全体を一様に）"},
      {&CmdPaste1, "CmdPaste1", "1", "透過貼り付け（縁をぼかした四角）"},
      {&CmdPaste2, "CmdPaste2", "2", "透過貼り付け（角を丸く）"},
      {&CmdPaste3, "CmdPaste3", "3", "透過貼り付け（楕円）"},
  };
  for (const Button& d : buttons) {
    TSpeedButton* b = *d.button = MakeButton<TSpeedButton>(Panel2, d.name, d.caption, d.hint);
    b->setFixedSize(28, 28);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, Handler(this, &TForm1::CmdPaste1Click, b));
    row->addWidget(b);
  }
  column->addLayout(row);
  bar->addLayout(column);
}

void TForm1::BuildClipboardMenus() {
  Edit1->addSeparator();
  CopyClear = MenuItem(Edit1, "CopyClear", "切り取りコピー、消去", &TForm1::Copy1Click, Qt::CTRL | Qt::Key_X);
  Copy1 = MenuItem(Edit1, "Copy1", "切り取りコピー", &TForm1::Copy1Click, Qt::CTRL | Qt::Key_C);
  Paste1 = MenuItem(Edit1, "Paste1", "貼り付け", &TForm1::Paste1Click, Qt::CTRL | Qt::Key_V);
  Paste2 = MenuItem(Edit1, "Paste2", "貼り付け・4角透過色", &TForm1::Paste1Click, Qt::CTRL | Qt::Key_B);
  Paste2->setToolTip("４角が同じ色ならこの色を透過色と扱います");
  Paste2->setStatusTip(Paste2->toolTip());
  Edit1->setToolTipsVisible(true);
  Edit1->addSeparator();
  MemorySave = MenuItem(Edit1, "MemorySave", "メモリー・保存", &TForm1::MemorySaveClick, Qt::CTRL | Qt::ALT | Qt::Key_C);
  MemoryRecall =
      MenuItem(Edit1, "MemoryRecall", "メモリー・呼出", &TForm1::MemoryRecallClick, Qt::CTRL | Qt::ALT | Qt::Key_V);
  Edit1->addSeparator();
  PasteRight1 = MenuItem(Edit1, "PasteRight1", "右に貼り付け", &TForm1::PasteRight1Click, Qt::CTRL | Qt::Key_R);
  PasteRight2 = MenuItem(Edit1, "PasteRight2", "右に貼り付け(等高)", &TForm1::PasteRight2Click);
  // The menu shows whether there is a picture to paste; once it is closed, Ctrl+V and Ctrl+B work
  // again (a disabled item's shortcut does not fire) and tell when there is none.
  connect(Edit1, &QMenu::aboutToHide, this, [this] {
    Paste1->setEnabled(true);
    Paste2->setEnabled(true);
  });

  // The view's pop-up menu opens where the right button is let go, also after a frame move.
  Paint1PopupMenu = new QMenu(PaintBox1);
  Paint1PopupMenu->setObjectName("Paint1PopupMenu");
  PAint1Copy = MenuItem(Paint1PopupMenu, "PAint1Copy", "コピー", &TForm1::Copy1Click);
  Paint1Past = MenuItem(Paint1PopupMenu, "Paint1Past", "貼り付け", &TForm1::Paste1Click);
  connect(Paint1PopupMenu, &QMenu::aboutToShow, this,
          Handler(this, &TForm1::Paint1PopupMenuPopup, Paint1PopupMenu));
  PaintBox1->OnMouseUp = [this, viewUp = PaintBox1->OnMouseUp](Qt::MouseButton b, int x, int y) {
    viewUp(b, x, y);
    if (b == Qt::RightButton) Paint1PopupMenu->popup(PaintBox1->mapToGlobal(QPoint(x, y)));
  };
}

void TForm1::Paint1PopupMenuPopup(QObject*) { Paint1Past->setEnabled(ClipboardHasPicture()); }

void TForm1::ShowClipboardPreview(const TBitmap* picture) { ImageC->setPixmap(Preview(picture)); }

void TForm1::ShowMemoryPreview() { ImageM->setPixmap(Preview(MemoryBitmap.get())); }

void TForm1::ClipboardPreviewRefresh() {
  TBitmap picture;
  ShowClipboardPreview(GetClipboardPicture(picture) ? &picture : nullptr);
}

void TForm1::Copy1Click(QObject* Sender) {
  THourGlassCursor hourGlass;
  TBitmap copy;
  CopyFramed(copy, WorkBitmap, CutRect);
  if (CbxEllip->isChecked()) FillOutsideEllipse(copy, 0x00FFFFFF);
  SetClipboardPicture(copy);
  CopyOriginRect = CopyOriginAfterCopy(CutRect, CopyOriginRect, WorkBitmap.Width(), WorkBitmap.Height());
  ShowClipboardPreview(&copy);
  if (Sender == CopyClear) {
    // Always the whole rectangle, also with the ellipse.
    EraseFrame(WorkBitmap, CutRect);
    PushUndo(false);
    ShowPicture(false);
  }
}

void TForm1::Paste1Click(QObject* Sender) {
  TBitmap picture;
  if (!ClipboardPictureOrMessage(picture)) return;
  WorkBitmap.SetPixelFormat(pf32bit);
  if (FrameIsWholePicture(CutRect, WorkBitmap.Width(), WorkBitmap.Height()) && !CbxEllip->isChecked()) {
    // A new picture, named in the folder of the last one and shot now.
    RunWholePicture(
        [&] {
          WorkBitmap.Swap(picture);
          // The list empties with its thumbnails and its count.
          FileList1->clear();
          Thumbs.SyncThumbIndex({});
          ShowFileCount();
          FileNames.CurrentFileName = files::ExtractFilePath(FileNames.CurrentFileName) + "New.jpg";
          std::snprintf(Info.ShotDate, sizeof Info.ShotDate, "%s", DateTimeToShotDate(TheUi().Now()).c_str());
        },
        true);
    return;
  }
  THourGlassCursor hourGlass;
  PasteIntoFrame(WorkBitmap, CutRect, CbxEllip->isChecked(), TheUi().Modifiers().Alt, Sender == Paste2, picture);
  PushUndo(false);
  ShowPicture(false);
}

void TForm1::PasteRight1Click(QObject*) { PasteBeside(PasteRight); }

void TForm1::PasteRight2Click(QObject*) { PasteBeside(PasteRightEqualHeight); }

void TForm1::PasteBeside(void (*paste)(TBitmap& bmp, TBitmap& pic)) {
  TBitmap picture;
  if (!ClipboardPictureOrMessage(picture)) return;
  RunWholePicture(
      [&] {
        if (WorkBitmap.Empty()) WorkBitmap.Swap(picture);
        else paste(WorkBitmap, picture);
      },
      true);
}

void TForm1::MemorySaveClick(QObject*) {
  if (!MemoryBitmap) MemoryBitmap = std::make_unique<TBitmap>();
  CopyFramed(*MemoryBitmap, WorkBitmap, CutRect);
  MemorySourceRect = CutRect;
  ShowMemoryPreview();
}

void TForm1::MemoryRecallClick(QObject*) {
  if (!MemoryBitmap) {
    TheUi().ShowMessage("メモリー(Ctrl+Alt+C)画像はありません.");
    return;
  }
  WorkBitmap.Assign(*MemoryBitmap);
  // The source frame belongs to the picture the memory was taken from: the frame becomes the
  // whole recalled picture, as after the other pastes of a whole picture.
  CutRect = {0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  PushUndo(false);
  ShowPicture(false);
}

void TForm1::ExchangeMem1Click(QObject*) {
  auto picture = std::make_unique<TBitmap>();
  if (!GetClipboardPicture(*picture)) return;
  std::unique_ptr<TBitmap> old = std::move(MemoryBitmap);
  const TRect oldSource = MemorySourceRect;
  MemoryBitmap = std::move(picture);
  MemorySourceRect = CopyOriginRect;
  ShowMemoryPreview();
  if (!old) return;
  SetClipboardPicture(*old);
  CopyOriginRect = oldSource;
  ShowClipboardPreview(old.get());
}

void TForm1::ImageCClick(QObject*) {
  TBitmap picture;
  const bool has = GetClipboardPicture(picture);
  ShowClipboardPreview(has ? &picture : nullptr);
  if (!has) return;
  CutRect = ClipboardPictureFrame(picture.Width(), picture.Height(), WorkBitmap.Width(), WorkBitmap.Height(),
                                  CopyOriginRect);
  RedrawFrame();
}

void TForm1::CmdPaste1Click(QObject* Sender) {
  TBitmap picture;
  if (!GetClipboardPicture(picture)) return;
  const int pattern = Sender == CmdPaste1 ? 1 : Sender == CmdPaste2 ? 2 : Sender == CmdPaste3 ? 3 : 0;
  THourGlassCursor hourGlass;
  // A frame of one pixel's width or height is refused: no change, no history step.
  if (!PatternPaste(WorkBitmap, CutRect, pattern, picture)) return;
  PushUndo(false);
  ShowPicture(false);
}

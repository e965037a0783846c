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
#include "forms/apunit1/ApUnit1Private.h"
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

// Both previews take this size twice: once as the size of the pixmap drawn in Preview and once as
// the fixed size of the label in MakePreview. The "なし" text sits at the fixed offset (10, 16),
// which suits this size.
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

// Each preview starts as the empty "なし" picture until the first refresh. Because the contents are
// scaled, any pixmap is stretched to the label's fixed size. The accessible description repeats
// the tool tip.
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
  // Paste1Click and PasteBeside use this check and show the message. CmdPaste1Click,
  // ExchangeMem1Click and ImageCClick read the clipboard directly and return silently when it has
  // no picture.
  if (GetClipboardPicture(picture)) return true;
  TheUi().ShowMessage("クリップボードに画像はありません.");
  return false;
}

}  // namespace

// The bar gets, in order, the memory preview, the exchange label, the clipboard preview and then
// the pattern column. Each label passes itself as sender to its handler.
void TForm1::BuildClipboardBar(QHBoxLayout* bar) {
  bar->addSpacing(8);
  d->ImageM = MakePreview(d->Panel2, "ImageM", "メモリー", "メモリーの画像（クリックで呼び出し）");
  d->ExchangeMem1 = new TClickLabel("⇔", d->Panel2);
  d->ExchangeMem1->setObjectName("ExchangeMem1");
  QFont bold = d->ExchangeMem1->font();
  bold.setBold(true);
  bold.setUnderline(true);
  d->ExchangeMem1->setFont(bold);
  d->ExchangeMem1->setCursor(Qt::PointingHandCursor);
  d->ExchangeMem1->setToolTip("メモリーとクリップボードの画像を入れ替えます");
  d->ExchangeMem1->setAccessibleName(d->ExchangeMem1->text());
  d->ExchangeMem1->setAccessibleDescription(d->ExchangeMem1->toolTip());
  d->ImageC = MakePreview(d->Panel2, "ImageC", "クリップボード",
                       "クリップボードの画像（クリックで画像と同じ大きさの切り出し範囲）");
  bar->addWidget(d->ImageM);
  bar->addWidget(d->ExchangeMem1);
  bar->addWidget(d->ImageC);
  connect(d->ImageM, &TClickLabel::clicked, this, Handler(this, &TForm1::MemoryRecallClick, d->ImageM));
  connect(d->ExchangeMem1, &TClickLabel::clicked, this, Handler(this, &TForm1::ExchangeMem1Click, d->ExchangeMem1));
  connect(d->ImageC, &TClickLabel::clicked, this, Handler(this, &TForm1::ImageCClick, d->ImageC));

  // The four pattern pastes in a row under their label.
  bar->addSpacing(8);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  d->LbTransparentPaste = new QLabel("透過貼り付け", d->Panel2);
  d->LbTransparentPaste->setObjectName("LbTransparentPaste");
  d->LbTransparentPaste->setStyleSheet("font-size: 11px");
  column->addWidget(d->LbTransparentPaste);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  // Each entry points at the member of d that will hold its button. The loop stores every new
  // button there, and CmdPaste1Click later tells the patterns apart by comparing its sender with
  // those members.
  struct Button {
    TSpeedButton** button;
    const char *name, *caption, *hint;
  } const buttons[] = {
      {&d->CmdPaste0, "CmdPaste0", "0", "透過貼り付け（全体を一様に）"},
      {&d->CmdPaste1, "CmdPaste1", "1", "透過貼り付け（縁をぼかした四角）"},
      {&d->CmdPaste2, "CmdPaste2", "2", "透過貼り付け（角を丸く）"},
      {&d->CmdPaste3, "CmdPaste3", "3", "透過貼り付け（楕円）"},
  };
  for (const Button& e : buttons) {
    TSpeedButton* b = *e.button = MakeButton<TSpeedButton>(d->Panel2, e.name, e.caption, e.hint);
    b->setFixedSize(28, 28);
    b->setAutoRaise(true);
    // All four buttons share one handler. CmdPaste1Click maps the sender to pattern 1, 2 or 3, and
    // any other sender, CmdPaste0 included, to pattern 0.
    connect(b, &QToolButton::clicked, this, Handler(this, &TForm1::CmdPaste1Click, b));
    row->addWidget(b);
  }
  column->addLayout(row);
  bar->addLayout(column);
}

void TForm1::BuildClipboardMenus() {
  d->Edit1->addSeparator();
  // CopyClear and Copy1 share Copy1Click. Only a sender equal to CopyClear also erases the frame
  // after the copy.
  d->CopyClear = MenuItem(d->Edit1, "CopyClear", "切り取りコピー、消去", &TForm1::Copy1Click, Qt::CTRL | Qt::Key_X);
  d->Copy1 = MenuItem(d->Edit1, "Copy1", "切り取りコピー", &TForm1::Copy1Click, Qt::CTRL | Qt::Key_C);
  d->Paste1 = MenuItem(d->Edit1, "Paste1", "貼り付け", &TForm1::Paste1Click, Qt::CTRL | Qt::Key_V);
  // Paste2 shares Paste1Click; its sender is what sets the corner-colour flag passed to
  // PasteIntoFrame.
  d->Paste2 = MenuItem(d->Edit1, "Paste2", "貼り付け・4角透過色", &TForm1::Paste1Click, Qt::CTRL | Qt::Key_B);
  d->Paste2->setToolTip("４角が同じ色ならこの色を透過色と扱います");
  d->Paste2->setStatusTip(d->Paste2->toolTip());
  d->Edit1->setToolTipsVisible(true);
  d->Edit1->addSeparator();
  d->MemorySave = MenuItem(d->Edit1, "MemorySave", "メモリー・保存", &TForm1::MemorySaveClick, Qt::CTRL | Qt::ALT | Qt::Key_C);
  d->MemoryRecall =
      MenuItem(d->Edit1, "MemoryRecall", "メモリー・呼出", &TForm1::MemoryRecallClick, Qt::CTRL | Qt::ALT | Qt::Key_V);
  d->Edit1->addSeparator();
  d->PasteRight1 = MenuItem(d->Edit1, "PasteRight1", "右に貼り付け", &TForm1::PasteRight1Click, Qt::CTRL | Qt::Key_R);
  d->PasteRight2 = MenuItem(d->Edit1, "PasteRight2", "右に貼り付け(等高)", &TForm1::PasteRight2Click);
  // The menu shows whether there is a picture to paste; once it is closed, Ctrl+V and Ctrl+B work
  // again (a disabled item's shortcut does not fire) and tell when there is none.
  connect(d->Edit1, &QMenu::aboutToHide, this, [this] {
    d->Paste1->setEnabled(true);
    d->Paste2->setEnabled(true);
  });

  // The view's pop-up menu opens where the right button is let go, also after a frame move.
  d->Paint1PopupMenu = new QMenu(d->PaintBox1);
  d->Paint1PopupMenu->setObjectName("Paint1PopupMenu");
  d->Paint1PopupMenu->setAccessibleName("画像のメニュー");
  d->PAint1Copy = MenuItem(d->Paint1PopupMenu, "PAint1Copy", "コピー", &TForm1::Copy1Click);
  d->Paint1Past = MenuItem(d->Paint1PopupMenu, "Paint1Past", "貼り付け", &TForm1::Paste1Click);
  connect(d->Paint1PopupMenu, &QMenu::aboutToShow, this,
          Handler(this, &TForm1::Paint1PopupMenuPopup, d->Paint1PopupMenu));
  // This wraps the mouse-up handler the paint box holds at this moment. The view's own release,
  // such as the end of a frame move, therefore runs first, and a right release then opens the menu
  // where the button was let go. Assigning OnMouseUp again later would drop the menu.
  d->PaintBox1->OnMouseUp = [this, viewUp = d->PaintBox1->OnMouseUp](Qt::MouseButton b, int x, int y) {
    viewUp(b, x, y);
    if (b == Qt::RightButton) d->Paint1PopupMenu->popup(d->PaintBox1->mapToGlobal(QPoint(x, y)));
  };
}

// Only the pop-up's paste item is greyed; the clipboard is asked afresh each time the menu opens.
void TForm1::Paint1PopupMenuPopup(QObject*) { d->Paint1Past->setEnabled(ClipboardHasPicture()); }

void TForm1::ShowClipboardPreview(const TBitmap* picture) { d->ImageC->setPixmap(Preview(picture)); }

void TForm1::ShowMemoryPreview() { d->ImageM->setPixmap(Preview(Work().Memory())); }

// The clipboard is read anew on each call, so the preview follows copies made by other programs.
void TForm1::ClipboardPreviewRefresh() {
  TBitmap picture;
  ShowClipboardPreview(GetClipboardPicture(picture) ? &picture : nullptr);
}

void TForm1::Copy1Click(QObject* Sender) {
  THourGlassCursor hourGlass;
  // The ellipse check box decides the shape of the copy. The preview is drawn from this same
  // bitmap, not read back from the clipboard.
  const TBitmap copy = Work().Copy(d->CbxEllip->isChecked());
  SetClipboardPicture(copy);
  ShowClipboardPreview(&copy);
  if (Sender == d->CopyClear) Show(Work().EraseFrame());
}

void TForm1::Paste1Click(QObject* Sender) {
  TBitmap picture;
  if (!ClipboardPictureOrMessage(picture)) return;
  const TBitmap& bmp = Work().Bitmap();
  // A frame covering the whole picture, with no ellipse, makes the clipboard's picture a new
  // picture. Any other frame, or the ellipse, pastes into the frame instead.
  if (FrameIsWholePicture(Work().Frame(), bmp.Width(), bmp.Height()) && !d->CbxEllip->isChecked()) {
    // A new picture, named in the folder of the last one and shot now; the list empties with
    // its thumbnails and its count.
    THourGlassCursor hourGlass;
    const TChange c = Work().TakeNew(std::move(picture), TheUi().Now());
    ClearFileList();
    ShowFileCount();
    Show(c);
    return;
  }
  THourGlassCursor hourGlass;
  // Alt is read at the moment of the paste, and its state is passed on as the outside flag.
  const bool ellipse = d->CbxEllip->isChecked(), outside = TheUi().Modifiers().Alt;
  const bool cornerKey = Sender == d->Paste2;
  // The frame stays where it was after the paste.
  Show(Work().ApplyWhole(
      [&](TBitmap& b, TRect& frame) { PasteIntoFrame(b, frame, ellipse, outside, cornerKey, picture); },
      TFrameAfter::Kept));
}

void TForm1::PasteRight1Click(QObject*) { PasteBeside(PasteRight); }

void TForm1::PasteRight2Click(QObject*) { PasteBeside(PasteRightEqualHeight); }

void TForm1::PasteBeside(void (*paste)(TBitmap& bmp, TBitmap& pic)) {
  TBitmap picture;
  if (!ClipboardPictureOrMessage(picture)) return;
  THourGlassCursor hourGlass;
  // With no working image, the clipboard's picture is swapped in as the picture itself. Otherwise
  // it is joined beside it. Either way the frame afterwards covers the whole result.
  Show(Work().ApplyWhole(
      [&](TBitmap& bmp, TRect&) {
        if (bmp.Empty())
          bmp.Swap(picture);
        else
          paste(bmp, picture);
      },
      TFrameAfter::Whole));
}

void TForm1::MemorySaveClick(QObject*) {
  Work().MemorySave();
  ShowMemoryPreview();
}

void TForm1::MemoryRecallClick(QObject*) {
  if (!Work().Memory()) {
    TheUi().ShowMessage("メモリー(Ctrl+Alt+C)画像はありません.");
    return;
  }
  Show(Work().MemoryRecall());
}

// Without a clipboard picture nothing changes and no message is shown. When the memory was empty,
// old is null: the clipboard keeps its picture, which is now in memory too. Otherwise the old
// memory picture goes to the clipboard.
void TForm1::ExchangeMem1Click(QObject*) {
  auto picture = std::make_unique<TBitmap>();
  if (!GetClipboardPicture(*picture)) return;
  const std::unique_ptr<TBitmap> old = Work().ExchangeMemory(std::move(picture));
  ShowMemoryPreview();
  if (!old) return;
  SetClipboardPicture(*old);
  ShowClipboardPreview(old.get());
}

void TForm1::ImageCClick(QObject*) {
  TBitmap picture;
  const bool has = GetClipboardPicture(picture);
  ShowClipboardPreview(has ? &picture : nullptr);
  if (!has) return;
  // Only the frame changes, to the clipboard picture's width and height. Show is not called, so
  // the caption and buttons stay as they are.
  Work().FrameClipboardPicture(picture.Width(), picture.Height());
  RedrawFrame();
}

void TForm1::CmdPaste1Click(QObject* Sender) {
  TBitmap picture;
  if (!GetClipboardPicture(picture)) return;
  // Any sender other than CmdPaste1 to CmdPaste3, CmdPaste0 included, gives pattern 0.
  const int pattern = Sender == d->CmdPaste1 ? 1 : Sender == d->CmdPaste2 ? 2 : Sender == d->CmdPaste3 ? 3 : 0;
  THourGlassCursor hourGlass;
  // A frame of one pixel's width or height is refused: no change, no history step.
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect& frame) { return PatternPaste(bmp, frame, pattern, picture); },
                         TFrameAfter::Kept));
}

// TForm1: the undo and redo commands, their buttons and menu items, and what the window shows
// after any command of the picture. The states themselves are TWorkPicture's.
#include <QAction>
#include <QToolButton>

#include <stdexcept>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "platform/Clipboard.h"
#include "platform/widgets/Guard.h"

void TForm1::Show(const TChange& c) {
  if (c.History) UpdateUndoButtons();
  if (c.Picture || c.Size) {
    ShowPicture(false);
  } else if (c.FileName) {
    setWindowTitle(QString::fromStdString(d->TitlePrefix + ShownName()));
    if (c.Frame || c.Info) RedrawFrame();
  } else if (c.Frame || c.Info) {
    RedrawFrame();
  }
}

void TForm1::UpdateUndoButtons() {
  // A picture being decoded from the list will have the one before it one step back.
  d->CmdUnDo->setEnabled(d->Loading ? d->LoadingWay == TTakeWay::ListClicked : d->WorkPicture.CanUndo());
  d->CmdReDo->setEnabled(!d->Loading && d->WorkPicture.CanRedo());
}

void TForm1::CmdUnDoClick(QObject*) {
  Show(Work().Undo());
  UpdateUndoButtons();
}

void TForm1::CmdReDoClick(QObject*) { Show(Work().Redo()); }

void TForm1::Edit1Click(QObject*) {
  d->MenuUndo1->setEnabled(d->CmdUnDo->isEnabled());
  d->MenuRedo1->setEnabled(d->CmdReDo->isEnabled());
  d->Paste1->setEnabled(ClipboardHasPicture());
  d->Paste2->setEnabled(d->Paste1->isEnabled());
}

void TForm1::ReportUndoWriteFailures() {
  // The state whose file failed is out of the history now; the buttons follow.
  UpdateUndoButtons();
  for (const std::string& reason : d->WorkPicture.History().TakeWriteFailures())
    ShowException(std::runtime_error(reason));
}

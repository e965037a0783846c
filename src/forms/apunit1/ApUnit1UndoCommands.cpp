// TForm1: the undo and redo commands, their buttons and menu items. The states themselves are
// kept by TUndoRing (model/ApUnit1UndoRing).
#include <QAction>
#include <QToolButton>

#include <stdexcept>

#include "forms/apunit1/ApUnit1.h"
#include "platform/Clipboard.h"
#include "platform/widgets/Guard.h"

void TForm1::UpdateUndoButtons() {
  CmdUnDo->setEnabled(UndoRing.CanUndo());
  CmdReDo->setEnabled(UndoRing.CanRedo());
}

void TForm1::ResetUndo() { UndoRing.Reset(); }

void TForm1::PushUndo(bool resetFrame) {
  const TRect whole{0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  UndoRing.Push(WorkBitmap, CutRect, FileNames.CurrentFileName, resetFrame ? whole : CutRect, Info);
  if (resetFrame) CutRect = whole;
  CmdUnDo->setEnabled(true);
  CmdReDo->setEnabled(false);
}

void TForm1::RestoreState(const TUndoRing::Slot& s) {
  FileNames.CurrentFileName = s.FileName;
  CutRect = s.CutRect;
  Info = s.Info;
  ShowPicture(false);
}

void TForm1::CmdUnDoClick(QObject*) {
  if (const TUndoRing::Slot* s = UndoRing.Undo(WorkBitmap)) RestoreState(*s);
  UpdateUndoButtons();
}

void TForm1::CmdReDoClick(QObject*) {
  if (const TUndoRing::Slot* s = UndoRing.Redo(WorkBitmap)) {
    RestoreState(*s);
    UpdateUndoButtons();
  }
}

void TForm1::Edit1Click(QObject*) {
  MenuUndo1->setEnabled(CmdUnDo->isEnabled());
  MenuRedo1->setEnabled(CmdReDo->isEnabled());
  Paste1->setEnabled(ClipboardHasPicture());
  Paste2->setEnabled(Paste1->isEnabled());
}

void TForm1::DeleteUndoFiles() { UndoRing.DeleteFiles(); }

void TForm1::ReportUndoWriteFailures() {
  // The state whose file failed is out of the history now; the buttons follow.
  UpdateUndoButtons();
  for (const std::string& reason : UndoRing.TakeWriteFailures()) ShowException(std::runtime_error(reason));
}

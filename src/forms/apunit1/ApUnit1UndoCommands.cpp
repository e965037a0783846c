// TForm1: the undo and redo history of the working image.
#include <QAction>
#include <QToolButton>

#include "forms/apunit1/ApUnit1.h"

void TForm1::UpdateUndoButtons() {
  CmdUnDo->setEnabled(History.CanUndo());
  CmdReDo->setEnabled(History.CanRedo());
}

void TForm1::ResetUndo() { History.Reset(); }

void TForm1::PushUndo(bool resetFrame) {
  const TRect whole{0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
  History.Push(WorkBitmap, CutRect, CurrentFileName, resetFrame ? whole : CutRect, Info);
  if (resetFrame) CutRect = whole;
  CmdUnDo->setEnabled(true);
  CmdReDo->setEnabled(false);
}

void TForm1::RestoreState(const TUndoHistory::Slot& s) {
  CurrentFileName = s.FileName;
  CutRect = s.CutRect;
  Info = s.Info;
  ShowPicture(false);
}

void TForm1::CmdUnDoClick(QObject*) {
  if (const TUndoHistory::Slot* s = History.Undo(WorkBitmap)) RestoreState(*s);
  UpdateUndoButtons();
}

void TForm1::CmdReDoClick(QObject*) {
  if (const TUndoHistory::Slot* s = History.Redo(WorkBitmap)) {
    RestoreState(*s);
    UpdateUndoButtons();
  }
}

void TForm1::Edit1Click(QObject*) {
  MenuUndo1->setEnabled(CmdUnDo->isEnabled());
  MenuRedo1->setEnabled(CmdReDo->isEnabled());
}

void TForm1::DeleteUndoFiles() { History.DeleteFiles(); }

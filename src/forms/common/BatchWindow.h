// What the two batch windows share: the list of folder entries they work on, the picture monitor,
// the red overwrite warning, the start, cancel and abort buttons with the progress bar, the idle
// and running looks, and files dropped onto the window.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TBitmap;
class TPaintBox;

class TBatchWindow : public QDialog {
  Q_OBJECT
 public:
  // Shows the window modally on the entries ("#" + folder or "@" + picture, full paths);
  // the modal result: mrOk after a run, mrAbort when Abort stopped it, mrCancel.
  int Run(std::vector<std::string> entries);
  // The entries the window works on: those of Run, or the files of a drop.
  const std::vector<std::string>& FileList() const { return fileList_; }

  QFrame* Panel1;      // the picture monitor
  TPaintBox* Image1;   // 160 x 160
  QLabel *Label3, *Label4;
  QPushButton *BitBtnOK, *BitBtnCancel, *BitBtnAbort;
  QProgressBar* ProgressBar1;

  // The list becomes the dropped files as picture entries and the run starts at once, as if OK
  // had been pressed but without closing the window afterwards (unless Abort stops the run).
  // Ignored while a run is going on. A drop calls it once the drop event is over.
  void DropFiles(const std::vector<std::string>& paths);
  // Hides the button: the run stops at its next entry.
  void BitBtnAbortClick(QObject* Sender);
  // The run: called by OK (the window then closes with OK, or with Abort when Abort stopped it)
  // and by a drop.
  virtual void BitBtnOKClick(QObject* Sender) = 0;
  // OK and Cancel shown, progress bar and Abort hidden.
  virtual void FormShow();

 protected:
  TBatchWindow(QWidget* parent, const char* name, const char* caption, const char* dropHint);

  // The running look: progress bar and Abort shown, OK and Cancel hidden, maximum = entries.
  void ShowRunning();
  // Shows the entry's position, lets pending events run once; false once Abort was pressed.
  bool StepTo(int position);
  // Fills the monitor blue and draws the picture centred in it, shown at once.
  void ShowPreview(const TBitmap& preview);

  // What the window closes with when the handler of the pressed button ends: set by OK and
  // Abort, cleared by a run that refuses to start.
  int ModalResult = 0;

  void showEvent(QShowEvent* e) override;
  void reject() override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  std::vector<std::string> fileList_;
  // Runs the handler; then closes with ModalResult when a button has set one.
  void RunHandler(QObject* Sender);
  bool running_ = false;
};

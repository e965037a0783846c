/*
 * Base dialog of the batch windows. It builds a fixed layout and routes OK and drops through
 * RunHandler, which sets running_ around the subclass's BitBtnOKClick. During a run, StepTo pumps
 * events, so Abort can hide itself and the run sees that on its next step. running_ also makes
 * reject and new drops do nothing until the run returns. ModalResult, set by the buttons, decides
 * whether the window closes afterwards.
 */
#include "forms/common/BatchWindow.h"

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Ui.h"
#include "platform/widgets/FormBuild.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/PaintBox.h"

namespace {
// Side of the square picture monitor, used for its geometry and for centring previews.
constexpr int kMonitorSide = 160;

// The local files among the dragged addresses.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  // Null data, data without addresses, and addresses that are not local files all give no path.
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}
}  // namespace

TBatchWindow::TBatchWindow(QWidget* parent, const char* name, const char* caption, const char* dropHint)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(name);
  setWindowTitle(QString::fromUtf8(caption));
  setAcceptDrops(true);
  setFixedSize(480, 326);
  QFont f = font();
  f.setPixelSize(13);
  setFont(f);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(280, 8, 192, 246);
  auto* title = new QLabel("画像モニター", Panel1);
  title->setGeometry(0, 4, 192, 16);
  title->setAlignment(Qt::AlignCenter);
  Image1 = new TPaintBox(Panel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(16, 22, kMonitorSide, kMonitorSide);
  Label4 = new QLabel(QString::fromUtf8(dropHint), Panel1);
  Label4->setObjectName("Label4");
  Label4->setGeometry(0, 186, 192, 54);
  Label4->setAlignment(Qt::AlignCenter);

  Label3 = new QLabel("ファイルは上書きされます、必要な場合はコピーを取っておいて下さい。", this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(8, 262, 464, 18);
  SetColour(Label3, clRed, QPalette::WindowText);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 290, 250, 24);
  ProgressBar1->setTextVisible(false);
  BitBtnOK = new QPushButton("変換開始", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setGeometry(264, 288, 100, 28);
  BitBtnCancel = new QPushButton("キャンセル", this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(372, 288, 100, 28);
  // Abort sits exactly on Cancel; FormShow and ShowRunning keep only one of the two shown.
  BitBtnAbort = new QPushButton("中止", this);
  BitBtnAbort->setObjectName("BitBtnAbort");
  BitBtnAbort->setGeometry(372, 288, 100, 28);
  // Enter in an edit box is the box's own key, never a start of the run.
  for (QPushButton* b : {BitBtnOK, BitBtnCancel, BitBtnAbort}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // mrOk is set before the run, so a run that refuses to start can clear it and keep the window
  // open.
  connect(BitBtnOK, &QPushButton::clicked, this, [this] {
    ModalResult = mrOk;
    RunHandler(BitBtnOK);
  });
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // During a run, hiding Abort makes StepTo return false, and RunHandler then closes with mrAbort.
  connect(BitBtnAbort, &QPushButton::clicked, this, [this] {
    ModalResult = mrAbort;
    Guard([this] { BitBtnAbortClick(BitBtnAbort); });
    // Outside a run (after a drop-started run the button stays shown) it closes the window at once.
    if (!running_) done(mrAbort);
  });
  FormShow();
}

void TBatchWindow::RunHandler(QObject* Sender) {
  running_ = true;
  Guard([&] { BitBtnOKClick(Sender); });
  running_ = false;
  // A drop-started run leaves mrNone here unless Abort set mrAbort, so the window stays open.
  if (ModalResult != mrNone) done(ModalResult);
}

void TBatchWindow::FormShow() {
  ProgressBar1->hide();
  BitBtnAbort->hide();
  BitBtnOK->show();
  BitBtnCancel->show();
}

void TBatchWindow::ShowRunning() {
  ProgressBar1->show();
  BitBtnAbort->show();
  BitBtnOK->hide();
  BitBtnCancel->hide();
  // At least 1, so an empty list still gives the bar a valid range.
  ProgressBar1->setRange(0, std::max<int>(static_cast<int>(fileList_.size()), 1));
  ProgressBar1->setValue(0);
}

bool TBatchWindow::StepTo(int position) {
  ProgressBar1->setValue(position);
  // Lets a pending Abort click run mid-loop; that click hides the button, which is what this
  // reports.
  QApplication::processEvents();
  return !BitBtnAbort->isHidden();
}

void TBatchWindow::ShowPreview(const TBitmap& preview) {
  TCanvas& c = Image1->Canvas();
  c.Brush.Style = bsSolid;
  c.Brush.Color = clBlue;
  c.FillRect({0, 0, kMonitorSide, kMonitorSide});
  // A preview larger than the monitor gets a negative offset.
  c.Draw((kMonitorSide - preview.Width()) / 2, (kMonitorSide - preview.Height()) / 2, preview);
  Image1->repaint();
}

void TBatchWindow::DropFiles(const std::vector<std::string>& paths) {
  // A queued drop can arrive during processEvents inside a run; this check keeps it from starting
  // a nested run.
  if (running_ || paths.empty()) return;
  fileList_.clear();
  // The "@" prefix marks a picture entry, the same form Run receives.
  for (const std::string& p : paths) fileList_.push_back("@" + p);
  ModalResult = mrNone;
  RunHandler(nullptr);
}

void TBatchWindow::BitBtnAbortClick(QObject*) { BitBtnAbort->hide(); }

int TBatchWindow::Run(std::vector<std::string> entries) {
  fileList_ = std::move(entries);
  return TheUi().ShowModal(*this);
}

void TBatchWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A show event from the window system, not from the program, keeps the position and ModalResult
  // as they are.
  if (e->spontaneous()) return;
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  ModalResult = mrNone;
  Guard([this] { FormShow(); });
}

void TBatchWindow::reject() {
  // Closing the window during a run would leave the run working behind a hidden window.
  if (running_) return;
  done(mrCancel);
}

void TBatchWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!running_ && !LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void TBatchWindow::dropEvent(QDropEvent* e) {
  const std::vector<std::string> paths = LocalFiles(e->mimeData());
  if (paths.empty()) return;
  e->acceptProposedAction();
  // The run starts once the drop is over, so the program the files came from is not kept waiting.
  QMetaObject::invokeMethod(this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}
